#pragma once
// The node's session log MORVANTE.<node>, appended to the BBS's log file at
// exit. The log is a value of the visit; the records and screens below the
// session reach it through the kit's log hook, whose context the session
// binds.
#include <cstdio>
#include <memory>
#include <string>

struct SessionLog {
  struct CloseFile {
    void operator()(FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<FILE, CloseFile> file;
  bool open = false;
  // A log that cannot be written is told once per visit, not at every line.
  bool writeFailureTold = false;
  // INDENTSPACE's spaces, which start every line.
  std::string indent;
};

// Opens the node's log; every line it takes starts with indent.
void open_session_log(SessionLog& log, const char* indent);
// Writes indent, text, "." and a line end; nothing while the log is not open.
void write_log_line(SessionLog& log, const char* text);
// The same to the log the kit's log hook leads to; nothing when no hook is
// bound.
void log_line(const char* text);
// At exit: writes the exit line, appends the session log to the BBS's log
// file and deletes it. Nothing when the log is not open.
void close_session_log(SessionLog& log);
// Forgets the log, unappended.
void discard_session_log(SessionLog& log);
