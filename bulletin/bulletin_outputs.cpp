#include "bulletin/bulletin_outputs.h"

#include <sys/stat.h>
#include <unistd.h>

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
  // The lock is taken before the file is emptied, so a bulletin that another
  // process holds is never cut short under it.
  const ShareOpenResult opened = share_open(path, ShareAccess::ExclusiveUpdate);
  if (opened.status != ShareStatus::Opened) return OutputStream();
  struct stat info;
  const bool usable = fstat(opened.fd, &info) == 0 && !S_ISDIR(info.st_mode) &&
                      (!S_ISREG(info.st_mode) || ftruncate(opened.fd, 0) == 0);
  FILE* stream = usable ? fdopen(opened.fd, "wb") : nullptr;
  if (stream == nullptr) ::close(opened.fd);
  return OutputStream(stream);
}

namespace {

struct NamedOutput {
  const char* name;
  OutputStream* output;
};

void named_outputs(const BulletinConfig& config, BulletinOutputs& outputs,
                   NamedOutput (&list)[3]) {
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
