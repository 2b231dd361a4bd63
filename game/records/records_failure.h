#pragma once
// The fatal path of the data files: the log line, one line on the sysop's
// console (standard error, which hosts keep) naming the file and the
// system's reason, one line to the caller, then the door ends with
// errorlevel 12 and no hang-up. Returns only when an exit is already running
// (a save from the before-exit step), and the caller then stops its work.
//
#include "shared/file_sharing.h"

struct DataFileFailure;

// name is the data file's bare name; error the errno of the failed call.
void end_door_for_data_file(const char* log_text, const char* name, int error);
// The same after open_data_file failed, for the reason it gave.
void end_door_for_unopened_file(const char* log_text, const char* name,
                                const DataFileFailure& failure);
// A file whose read, length or lock failed (SharedFile::error) ends the door
// the same way, before anything is written: a short read with an error is
// never taken for the end of the data. The file is closed first, as the
// exit saves again and must not find this door holding it. True when it did.
bool end_door_if_failed(SharedFile& file, const char* log_text, const char* name);
// Whether an open_data_file failed for a reason that ends the door: neither "the file does not
// exist" nor "another node held it for the whole wait", which the list files and screens take as no
// data.
bool open_failure_is_fatal(const DataFileFailure& failure);
