#pragma once
// The sysop's console program (morvante --sysop [NODE]): attaches to the
// door running on a node through its endpoint in the folder the door works
// in (DoorDir of the configuration, else the configuration file's folder,
// else the current one), shows the caller's screen and the status line, and
// sends the sysop's keys.
#include "doorkit/codecs/command_line.h"

// Runs until the door ends or the sysop leaves (Alt-X). Exit code 0 after a
// session watched, 1 when no door could be reached or the door refused.
int run_sysop_console(const CommandLine& command_line, const char* endpoint_prefix);
