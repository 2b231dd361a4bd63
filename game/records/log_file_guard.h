#pragma once
// The BBS's log file (LogFileName) must not be one of the door's own files:
// appending the session logs to MORVANTE.DAT, say, would put a phantom
// caller into the month's records. Such a name is refused with a line on
// the sysop's console and the visit is logged to DOOR.LOG instead.

// Whether path (as LogFileName gives it, taken in the door's directory when
// relative) is one of the door's files: a data file, the lock or rollover
// file, any node's session log, a screen file or the configuration file.
// The same file after links (device and inode), or, where it does not exist
// yet, the same name in the door's directory without regard to case.
bool is_door_file(const char* log_file_name);

// Checks door_info().log_file_name and falls back to DOOR.LOG when refused
// (no log file at all when DOOR.LOG too is one of the door's files).
void guard_log_file_name();
