#pragma once
// The files the bulletin creator reads (its configuration, the score files):
// only regular files are opened, and a FIFO, a device or a directory in their
// place is refused without blocking, as a missing file would be.
#include <cstdio>

// Whether path names a regular file, links followed. Looked up without
// opening anything, so a device is never opened and a FIFO never waited on.
bool names_regular_file(const char* path);

// path opened for reading as a binary stream when it is a regular file;
// nullptr otherwise (missing, unreadable, or another kind of file).
FILE* open_regular_input(const char* path);
