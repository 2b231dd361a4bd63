// Entry of the bulletin creator.
#include <cstdio>

#include "bulletin/bulletin_run.h"
#include "bulletin/morboard_usage.h"

int main(int argc, char** argv) {
  if (answer_morboard_option(argc, argv, stdout)) return 0;
  Console console = console_for(stdout);
  return run_bulletin_creator(argc, argv, console);
}
