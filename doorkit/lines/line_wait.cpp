/*
 * Keeps one descriptor number and one flag for the whole process; nothing here locks, polls or
 * closes them.
 */
#include "doorkit/lines/line_wait.h"

namespace {

int console_fd = -1;
bool console_woke = false;

}  // namespace

void set_console_wait_fd(int fd) { console_fd = fd; }

int kit_console_wait_fd() { return console_fd; }

void kit_console_woke() { console_woke = true; }

bool take_console_woke() {
  const bool woke = console_woke;
  console_woke = false;
  return woke;
}
