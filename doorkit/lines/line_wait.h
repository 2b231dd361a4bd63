#pragma once
// The one descriptor the line's waits poll beside the caller's and the
// signals' (the sysop console's endpoint, -1 when there is none), and the
// note that a wait saw it readable. The console sets and reads them from
// above; the lines only poll.

// What the waits poll; -1 polls nothing.
void set_console_wait_fd(int fd);
int kit_console_wait_fd();
// A wait saw that descriptor readable.
void kit_console_woke();
// Whether a wait saw it readable since the last call; clears the note.
bool take_console_woke();
