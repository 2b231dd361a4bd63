// The signals a door gets from its BBS: SIGHUP when the caller hangs up,
// SIGTERM (and SIGKILL) when the BBS wants the node back. They only set a
// flag; the kit ends the door from its service loop through door_exit, so
// the before-exit hook runs in ordinary code. Handlers are installed
// without SA_RESTART and also write to a pipe the line waits on, so a wait
// in poll() wakes at once, even when the signal came just before it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "doorkit/lines/line_openers.h"
#include "doorkit/lines/node_endpoint.h"
#include "doorkit/lines/terminal_mode.h"

namespace {

volatile sig_atomic_t pending_signal = 0;
int wake_pipe[2] = {-1, -1};
bool installed = false;

const int kEndingSignals[] = {SIGHUP, SIGTERM, SIGINT};
// Signals that end the process at once: the terminal is put back first.
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int FATAL_COUNT = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
struct sigaction previous_fatal[FATAL_COUNT];

void on_ending_signal(int signal_number) {
  int saved_errno = errno;
  pending_signal = signal_number;
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    ssize_t ignored = write(wake_pipe[1], &byte, 1);
    (void)ignored;
  }
  errno = saved_errno;
}

// Restores the terminals, then hands the signal to whoever had it before
// (the default action, or a sanitizer's report). A fault from an
// instruction comes back by itself when the handler returns.
void on_fatal_signal(int signal_number, siginfo_t* info, void*) {
  terminal_restore_all();
  remove_node_endpoint_now();
  for (int i = 0; i < FATAL_COUNT; ++i) {
    if (kFatalSignals[i] == signal_number) sigaction(signal_number, &previous_fatal[i], nullptr);
  }
  bool from_instruction =
      info && info->si_code > 0 && signal_number != SIGABRT && signal_number != SIGQUIT;
  if (!from_instruction) raise(signal_number);
}

void open_wake_pipe() {
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
}

void install_ending_handlers() {
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: poll() must return with EINTR
  for (int signal_number : kEndingSignals) sigaction(signal_number, &action, nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void install_fatal_handlers() {
  struct sigaction action {};
  action.sa_sigaction = on_fatal_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  for (int i = 0; i < FATAL_COUNT; ++i) sigaction(kFatalSignals[i], &action, &previous_fatal[i]);
}

}  // namespace

void install_door_signal_handlers() {
  if (installed) return;
  installed = true;
  open_wake_pipe();
  install_ending_handlers();
  install_fatal_handlers();
}

int pending_door_signal() { return pending_signal; }

void clear_door_signal() {
  pending_signal = 0;
  if (wake_pipe[0] < 0) return;
  char buffer[64];
  while (read(wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

int door_signal_wake_fd() { return wake_pipe[0]; }
