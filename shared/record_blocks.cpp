#include "shared/record_blocks.h"

#include <cerrno>
#include <cstring>

#include "shared/file_system_calls.h"

namespace {

constexpr long RECORD_BYTES = long(PLAYER_RECORD_SIZE);
// Slots are reckoned at 32-bit offsets, as the data file's always were: the
// scan ends where the next block would pass them.
constexpr int64_t OFFSET_LIMIT = int64_t(UINT32_MAX);

}  // namespace

RecordBlocks::Next RecordBlocks::next(PlayerRecord& out, uint32_t& slot) {
  if (used_ == held_ && !fill()) return error_ != 0 ? Next::Failed : Next::End;
  RecordBytes bytes;
  std::memcpy(bytes, block_ + used_ * RECORD_BYTES, sizeof bytes);
  decode_player_record(bytes, out);
  ++used_;
  slot = slot_++;
  return Next::Record;
}

// The next block from the slot on; false at the end of the file or on a
// failed read. Only a read that returns 0 is the end: a failure is kept.
bool RecordBlocks::fill() {
  if (error_ != 0) return false;
  const int64_t offset = int64_t(slot_) * RECORD_BYTES;
  long wanted = RECORDS_PER_READ * RECORD_BYTES;
  if (offset + wanted > OFFSET_LIMIT)
    wanted = long(OFFSET_LIMIT - offset) / RECORD_BYTES * RECORD_BYTES;
  long done = 0;
  while (done < wanted) {
    const ssize_t n = file_system_calls().pread(file_.fd(), block_ + done, size_t(wanted - done),
                                                off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      return false;
    }
    if (n == 0) break;
    done += long(n);
  }
  held_ = done / RECORD_BYTES;
  used_ = 0;
  return held_ > 0;
}
