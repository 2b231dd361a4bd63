#include "bulletin/bulletin_outputs.h"

#include <utility>

#include "shared/file_sharing.h"

OutputStream& OutputStream::operator=(OutputStream&& other) noexcept {
  if (this != &other) {
    close();
    stream_ = std::exchange(other.stream_, nullptr);
  }
  return *this;
}

bool OutputStream::close() {
  if (stream_ == nullptr) return true;
  const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  return written && closed;
}

OutputStream create_exclusive_output(const char* path) {
  // Opened for writing, the stream holds the file denying read and write, and
  // empties it only once that lock is held: a bulletin that another process
  // has open is never cut short under it.
  const ShareStreamResult opened = share_fopen(path, "wb");
  return OutputStream(opened.status == ShareStatus::Opened ? opened.stream : nullptr);
}

namespace {

struct NamedOutput {
  const char* name;
  OutputStream* output;
};

void named_outputs(const BulletinConfig& config, BulletinOutputs& outputs, NamedOutput (&list)[3]) {
  list[0] = {config.ansi_file, &outputs.ansi};
  list[1] = {config.plain_file, &outputs.plain};
  list[2] = {config.rip_file, &outputs.rip};
}

}  // namespace

const char* open_bulletin_outputs(const BulletinConfig& config, BulletinOutputs& outputs) {
  NamedOutput list[3];
  named_outputs(config, outputs, list);
  for (const NamedOutput& item : list) {
    if (is_none(item.name)) continue;
    *item.output = create_exclusive_output(item.name);
    if (!item.output->is_open()) return item.name;
  }
  return nullptr;
}

const char* close_bulletin_outputs(const BulletinConfig& config, BulletinOutputs& outputs) {
  NamedOutput list[3];
  named_outputs(config, outputs, list);
  const char* failed = nullptr;
  for (const NamedOutput& item : list) {
    if (!item.output->close() && failed == nullptr) failed = item.name;
  }
  return failed;
}
