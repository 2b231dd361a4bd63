#include "doorkit/lines/terminal_mode.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace {

constexpr int SAVED_TERMINAL_SLOTS = 8;

struct SavedTerminal {
  int fd;
  dev_t device;
  termios settings;
  // Set last when saving and cleared first when restoring, so a signal
  // handler only ever sees complete entries.
  volatile sig_atomic_t in_use;
};

SavedTerminal saved_terminals[SAVED_TERMINAL_SLOTS];
bool exit_handler_registered = false;

void restore_at_exit() { terminal_restore_all(); }

dev_t device_of(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return 0;
  return info.st_rdev;
}

// The entry of fd's device: fds 0 and 1 are often the same terminal, and
// saving it twice would save the raw settings over the ones found.
SavedTerminal* find_saved(dev_t device) {
  for (SavedTerminal& entry : saved_terminals) {
    if (entry.in_use && entry.device == device) return &entry;
  }
  return nullptr;
}

SavedTerminal* free_slot() {
  for (SavedTerminal& entry : saved_terminals) {
    if (!entry.in_use) return &entry;
  }
  return nullptr;
}

}  // namespace

bool terminal_save(int fd) {
  if (!isatty(fd)) return false;
  dev_t device = device_of(fd);
  if (find_saved(device)) return true;
  SavedTerminal* entry = free_slot();
  if (!entry) return false;
  if (tcgetattr(fd, &entry->settings) != 0) return false;
  entry->fd = fd;
  entry->device = device;
  entry->in_use = 1;
  if (!exit_handler_registered) {
    exit_handler_registered = true;
    atexit(restore_at_exit);
  }
  return true;
}

bool terminal_make_raw(int fd) {
  if (!terminal_save(fd)) return false;
  termios raw{};
  if (tcgetattr(fd, &raw) != 0) return false;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &raw) == 0;
}

// TCSANOW: waiting for output to drain could hang on a caller who stopped
// reading, and these run on the way out.
void terminal_restore(int fd) {
  SavedTerminal* entry = find_saved(device_of(fd));
  if (!entry) return;
  entry->in_use = 0;
  tcsetattr(fd, TCSANOW, &entry->settings);
}

void terminal_restore_all() {
  for (SavedTerminal& entry : saved_terminals) {
    if (!entry.in_use) continue;
    entry.in_use = 0;
    tcsetattr(entry.fd, TCSANOW, &entry.settings);
  }
}
