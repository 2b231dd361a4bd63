// The node's own log of one visit. Lines collect in MORVANTE.<node> while the
// caller plays and reach the BBS's shared log file all together at exit, so
// log lines of different nodes never mix.
#include "game/records/session_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "doorkit/door/door.h"
#include "game/records/log_file_guard.h"
#include "game/records/records.h"
#include "shared/file_sharing.h"
#include "shared/regular_file_stream.h"

namespace {

constexpr size_t NAME_CAPACITY = 16;
constexpr size_t LINE_CAPACITY = 1024;
// The whole visit goes to the shared log file in one write while it is held,
// so another node's block can never land in the middle of it.
constexpr size_t APPEND_BUFFER_SIZE = 64 * 1024;

using TextFile = std::unique_ptr<FILE, SessionLog::CloseFile>;

void session_log_name(char (&name)[NAME_CAPACITY]) {
  std::snprintf(name, sizeof name, "MORVANTE.%d", int(door_info().node_number));
}

constexpr const char* ENTRY_LINE = "%sMORVANTE - %s Entered At %02d:%02d:%02d on %02d-%02d-%02d.\n";
constexpr const char* EXIT_LINE = "%sMORVANTE - %s  Exited At %02d:%02d:%02d on %02d-%02d-%02d.\n";

std::string session_log_path() {
  char name[NAME_CAPACITY];
  session_log_name(name);
  return door_file_path(name);
}

// One console line (standard error) for a log the door could not write: the
// visit goes on, but its lines are not lost without a word.
void tell_log_failure(const char* what, const std::string& path, int error) {
  const std::string line =
      std::string("MORVANTE: ") + what + ": " + path + ": " + share_error_text(error) + "\n";
  door_console(line.c_str());
}

// A full disk or a failing network append shows only at the flush.
void flush_session_log(SessionLog& log) {
  errno = 0;
  if (std::fflush(log.file.get()) == 0 && !std::ferror(log.file.get())) return;
  const int error = errno != 0 ? errno : EIO;
  std::clearerr(log.file.get());
  if (log.writeFailureTold) return;
  log.writeFailureTold = true;
  tell_log_failure("Cannot write the session log", session_log_path(), error);
}

void write_visit_line(SessionLog& log, const char* format) {
  const LocalDateTime now = door_clock().local_time();
  std::fprintf(log.file.get(), format, log.indent.c_str(), door_info().user_name, now.hour,
               now.minute, now.second, now.month, now.day, now.year);
  flush_session_log(log);
}

// What the caller's terminal said when the kit asked it its character set;
// nothing when the sysop or the host settled it.
const char* charset_answer_text() {
  switch (door_info().charset_source) {
    case CharsetSource::Answer:
      return door_info().utf8_enabled ? "Caller's terminal answered the character set probe: UTF-8"
                                      : "Caller's terminal answered the character set probe: CP437";
    case CharsetSource::UnclearAnswer:
      return "Caller's terminal gave an unclear answer to the character set probe: CP437";
    case CharsetSource::NoAnswer:
      return "Caller's terminal did not answer the character set probe: CP437";
    default:
      return nullptr;
  }
}

// 0, or the errno of the read of the session log that failed.
int copy_log_to(FILE* log, FILE* out) {
  std::rewind(log);
  char line[LINE_CAPACITY];
  errno = 0;
  while (std::fgets(line, sizeof line, log)) std::fputs(line, out);
  return std::ferror(log) ? (errno != 0 ? errno : EIO) : 0;
}

void append_to_bbs_log(FILE* log) {
  if (door_info().log_file_name[0] == '\0') return;  // refused, and DOOR.LOG with it
  const std::string path = door_file_path(door_info().log_file_name);
  // Declared before the file, so that it outlives the file's close.
  const std::unique_ptr<char[]> appendBuffer(new char[APPEND_BUFFER_SIZE]);
  DataFileFailure failure;
  TextFile out(
      open_text_file(door_info().log_file_name, "at", DATA_FILE_PATIENCE_SECONDS, failure));
  if (!out) {
    if (failure.held) {
      door_console(("MORVANTE: Cannot append the visit to the log: " + path +
                    ": still held by another node at the end of the wait\n")
                       .c_str());
    } else {
      tell_log_failure("Cannot append the visit to the log", path, failure.error);
    }
    return;
  }
  std::setvbuf(out.get(), appendBuffer.get(), _IOFBF, APPEND_BUFFER_SIZE);
  const int read_error = copy_log_to(log, out.get());
  if (read_error != 0)
    tell_log_failure("Cannot read the session log", session_log_path(), read_error);
  // The one write happens at the flush, under the lock; fclose would hide
  // its failure.
  errno = 0;
  if (std::fflush(out.get()) != 0 || std::ferror(out.get())) {
    tell_log_failure("Cannot append the visit to the log", path, errno != 0 ? errno : EIO);
  }
}

}  // namespace

void open_session_log(SessionLog& log, const char* indent) {
  discard_session_log(log);
  log.indent = indent;
  guard_log_file_name();
  char name[NAME_CAPACITY];
  session_log_name(name);
  log.file.reset(open_regular_for_update(door_file_path(name).c_str()));
  if (!log.file) {
    // No bell: standard error is kept in the host's log, where it is debris.
    tell_log_failure("Temporary Logfile Open Error", session_log_path(), errno);
    return;
  }
  log.open = true;
  log.writeFailureTold = false;
  write_visit_line(log, ENTRY_LINE);
  if (const char* text = charset_answer_text()) write_log_line(log, text);
  if (door_info().glyph_stand_ins)
    write_log_line(log, "Caller's line shows C0 bytes as controls: suits drawn as letters");
}

void write_log_line(SessionLog& log, const char* text) {
  if (!log.open) return;
  std::fprintf(log.file.get(), "%s%s.\n", log.indent.c_str(), text);
  flush_session_log(log);
}

void log_line(const char* text) {
  const DoorHooks& hooks = door_settings().hooks;
  if (hooks.log_line) hooks.log_line(hooks.context, text);
}

void close_session_log(SessionLog& log) {
  if (!log.open) return;
  log.open = false;
  write_visit_line(log, EXIT_LINE);
  append_to_bbs_log(log.file.get());
  log.file.reset();
  std::remove(session_log_path().c_str());
}

void discard_session_log(SessionLog& log) {
  log.file.reset();
  log.open = false;
}
