#pragma once
// A record file's whole records in slot order, read many to a call: a scan
// of a MORVANTE.DAT of 100,000 callers costs a few hundred reads, not a read
// and a size check per record. Reads go on to the end of the file as it is
// then, so records another node appends during the scan are still seen.
#include <cstdint>

#include "shared/file_sharing.h"
#include "shared/player_record.h"

class RecordBlocks {
 public:
  enum class Next : uint8_t {
    Record,  // out holds the record of slot
    End,     // the file ends here (a trailing part of a record is no record)
    Failed,  // a read failed: error() tells why; nothing is known past here
  };

  explicit RecordBlocks(const SharedFile& file) : file_(file) {}
  RecordBlocks(const RecordBlocks&) = delete;
  RecordBlocks& operator=(const RecordBlocks&) = delete;

  Next next(PlayerRecord& out, uint32_t& slot);
  // The slot after the last record handed out.
  uint32_t end_slot() const { return slot_; }
  // The errno of the failed read, 0 when none failed.
  int error() const { return error_; }

 private:
  static constexpr long RECORDS_PER_READ = 334;  // just under 64 KiB
  bool fill();

  const SharedFile& file_;
  uint8_t block_[RECORDS_PER_READ * PLAYER_RECORD_SIZE];
  long held_ = 0;      // whole records in block_
  long used_ = 0;      // of those, handed out
  uint32_t slot_ = 0;  // of the next record
  int error_ = 0;
};
