#pragma once
// Streams on the files both programs read or create (configuration, drop and
// screen files, the session log, morboard's configuration and inputs), opened
// only when they are regular files and without waiting to find out: a FIFO
// or a device in their place would hold a plain fopen for ever.
#include <cstdio>

// fopen(path, "rb"), or nullptr with errno set; a directory, FIFO or device
// fails with NOT_A_REGULAR_FILE (shared/file_sharing.h).
std::FILE* open_regular_for_reading(const char* path);
// fopen(path, "w+") the same way: created when missing, emptied only once
// it is known to be a regular file.
std::FILE* open_regular_for_update(const char* path);
