// Entry of the bulletin creator.
#include <cstdio>
#include <cstring>

#include "bulletin/bulletin_run.h"
#include "shared/version.h"

// The version is answered only when "--version" is the sole argument; any other command line
// starts a bulletin run.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", program_version_line("morboard"));
    return 0;
  }
  Console console = console_for(stdout);
  return run_bulletin_creator(argc, argv, console);
}
