#pragma once
// The start-up's question to a caller whose terminal is not known to show ANSI.

// Asks the caller to switch to ANSI; N ends the door. Returns whether the
// caller switched.
bool check_ansi();
