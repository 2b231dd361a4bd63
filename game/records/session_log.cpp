// The node's own log of one visit. Lines collect in MORVANTE.<node> while the
// caller plays and reach the BBS's shared log file all together at exit, so
// log lines of different nodes never mix.
#include "game/records/session_log.h"

#include <cstdio>
#include <memory>

#include "doorkit/door.h"
#include "game/records/log_file_guard.h"
#include "game/records/records.h"
#include "game/state/game_config.h"
#include "shared/regular_file_stream.h"

namespace {

constexpr size_t NAME_CAPACITY = 16;
constexpr size_t LINE_CAPACITY = 1024;
// The whole visit goes to the shared log file in one write while it is held,
// so another node's block can never land in the middle of it.
constexpr size_t APPEND_BUFFER_SIZE = 64 * 1024;

struct CloseFile {
  void operator()(FILE* f) const { std::fclose(f); }
};
using TextFile = std::unique_ptr<FILE, CloseFile>;

TextFile sessionLog;
bool logOpen = false;
char appendBuffer[APPEND_BUFFER_SIZE];

void session_log_name(char (&name)[NAME_CAPACITY]) {
  std::snprintf(name, sizeof name, "MORVANTE.%d", int(door_info().node_number));
}

constexpr const char* ENTRY_LINE = "%sMORVANTE - %s Entered At %02d:%02d:%02d on %02d-%02d-%02d.\n";
constexpr const char* EXIT_LINE = "%sMORVANTE - %s  Exited At %02d:%02d:%02d on %02d-%02d-%02d.\n";

void write_visit_line(const char* format) {
  const LocalDateTime now = door_clock().local_time();
  std::fprintf(sessionLog.get(), format, gameConfig.indent, door_info().user_name, now.hour,
               now.minute, now.second, now.month, now.day, now.year);
  std::fflush(sessionLog.get());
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

void copy_log_to(FILE* out) {
  std::rewind(sessionLog.get());
  char line[LINE_CAPACITY];
  while (std::fgets(line, sizeof line, sessionLog.get())) std::fputs(line, out);
}

void append_to_bbs_log() {
  if (door_info().log_file_name[0] == '\0') return;  // refused, and DOOR.LOG with it
  TextFile out(open_text_file(door_info().log_file_name, "at", DATA_FILE_PATIENCE_SECONDS));
  if (!out) return;  // the visit's lines are lost; nobody is told
  std::setvbuf(out.get(), appendBuffer, _IOFBF, sizeof appendBuffer);
  copy_log_to(out.get());
}

}  // namespace

void open_session_log() {
  discard_session_log();
  guard_log_file_name();
  char name[NAME_CAPACITY];
  session_log_name(name);
  sessionLog.reset(open_regular_for_update(door_file_path(name).c_str()));
  if (!sessionLog) {
    char message[64];
    std::snprintf(message, sizeof message, "\a\aTemporary Logfile Open Error:  %s\a", name);
    door_console(message);
    return;
  }
  logOpen = true;
  write_visit_line(ENTRY_LINE);
  if (const char* text = charset_answer_text()) log_line(text);
  if (door_info().glyph_stand_ins)
    log_line("Caller's line shows C0 bytes as controls: suits drawn as letters");
}

void log_line(const char* text) {
  if (!logOpen) return;
  std::fprintf(sessionLog.get(), "%s%s.\n", gameConfig.indent, text);
  std::fflush(sessionLog.get());
}

void close_session_log() {
  if (!logOpen) return;
  logOpen = false;
  write_visit_line(EXIT_LINE);
  append_to_bbs_log();
  sessionLog.reset();
  char name[NAME_CAPACITY];
  session_log_name(name);
  std::remove(door_file_path(name).c_str());
}

void discard_session_log() {
  sessionLog.reset();
  logOpen = false;
}
