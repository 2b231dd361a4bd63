#pragma once
// The node's session log MORVANTE.<node>, appended to the BBS's log file at
// exit.

void open_session_log();
// Writes indent, text, "." and a line end; nothing while no log is open.
void log_line(const char* text);
// At exit: writes the exit line, appends the session log to the BBS's log
// file and deletes it. Nothing when no log is open.
void close_session_log();
// Forgets a log left open by an earlier session of this process, unappended.
void discard_session_log();
