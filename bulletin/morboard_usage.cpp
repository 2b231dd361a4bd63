/*
 * Holds the usage text and answers the help and version options, looking only at the first
 * argument and leaving anything else to the caller.
 */
#include "bulletin/morboard_usage.h"

#include <cstring>

#include "shared/version.h"

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this source file.
const char* const MORBOARD_USAGE_TEXT =
    "Usage: morboard [CONFIG]\n"
    "  CONFIG         the configuration file (MORBOARD.CFG in the current directory\n"
    "                 when none is given)\n"
    "  -h, --help     show this text\n"
    "      --version  show the version\n"
    "Run it in the door's folder: it reads the score files there and writes the\n"
    "bulletins that CONFIG names. Exit code 0 after a complete run, 1 when the\n"
    "configuration or a bulletin cannot be opened or written, or when a bulletin\n"
    "would write over one of the game's files.\n";

bool answer_morboard_option(int argc, char** argv, FILE* out) {
  // A missing argument counts as no option, so strcmp is never given a null pointer.
  if (argc < 2 || argv[1] == nullptr) return false;
  const char* first = argv[1];
  if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
    std::fputs(MORBOARD_USAGE_TEXT, out);
    return true;
  }
  if (std::strcmp(first, "--version") == 0) {
    std::fprintf(out, "%s\n", program_version_line("morboard"));
    return true;
  }
  return false;
}
