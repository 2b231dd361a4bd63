#pragma once
// Opening a file the door reads (configuration, drop file, screen file) or
// its own session log only
// when it is a regular file, and without waiting to find out: a FIFO or a
// device in its place would hold a plain fopen for ever.
#include <cstdio>

// fopen(path, "rb"), or nullptr with errno set; a directory, FIFO or device
// fails with NOT_A_REGULAR_FILE (shared/file_sharing.h).
std::FILE* open_regular_for_reading(const char* path);
// fopen(path, "w+") the same way: created when missing, emptied only once
// it is known to be a regular file.
std::FILE* open_regular_for_update(const char* path);
