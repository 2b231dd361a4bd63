#pragma once
// The sysop's shell on the terminal of standard input and output: the
// terminal put back to how it was found, $SHELL (else /bin/sh) run and waited
// for, then raw mode again. Used by the console and by a local-mode door.

// Shows note (may be empty) on the cleared terminal first.
void run_shell_on_this_terminal(const char* note);
