// Entry of the bulletin creator.
#include <cstdio>

#include "bulletin/bulletin_run.h"

int main(int argc, char** argv) {
  Console console = console_for(stdout);
  return run_bulletin_creator(argc, argv, console);
}
