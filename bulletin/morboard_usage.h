#pragma once
// What morboard answers to --help and --version instead of a bulletin run.
#include <cstdio>

// The program's name and version as its console title shows it.
constexpr const char* MORBOARD_VERSION_TEXT =
    "MORBOARD, Morvante's Solitaire External Bulletin Creator v1.00";

// The usage text of --help and -h: the command line, the options, the exit codes.
extern const char* const MORBOARD_USAGE_TEXT;

// --help or -h as the first argument prints the usage, --version the
// version line of both programs (version and architecture), to out; true when one of them was
// answered (exit code 0). Any other first argument is the configuration file's name.
bool answer_morboard_option(int argc, char** argv, FILE* out);
