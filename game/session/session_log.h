#pragma once
// The node's session log MORVANTE.<node>, appended to the BBS's log file at
// exit, and the game's hooks that the kit calls.

void open_session_log();
// Writes indent, text, "." and a line end; nothing while no log is open.
void log_line(const char* text);
void page_sysop_and_log();
void on_before_chat();
void on_after_chat();
void on_kit_message(const char* text);
void on_before_exit();
