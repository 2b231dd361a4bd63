#pragma once
// The fatal path of the data files: the log line, then the door ends with
// errorlevel 12 and no hang-up. Returns only when an exit is already running
// (a save from the before-exit step), and the caller then stops its work.
void end_door_for_data_file(const char* log_text);
