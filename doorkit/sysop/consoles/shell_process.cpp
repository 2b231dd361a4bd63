/*
 * Lends the program's own terminal to a child shell and blocks until it ends: the found mode is
 * restored first and raw mode set again last, even when fork fails.
 */
#include "doorkit/sysop/consoles/shell_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "doorkit/lines/terminal_mode.h"

namespace {

void write_text(const char* text) {
  size_t size = std::strlen(text);
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    size -= size_t(n);
  }
}

}  // namespace

void run_shell_on_this_terminal(const char* note) {
  terminal_restore(STDIN_FILENO);
  write_text("\x1b[0m\x1b[2J\x1b[H");
  write_text(note);
  const char* shell = std::getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  const pid_t child = fork();
  if (child == 0) {
    // An ignored signal stays ignored across exec, so without these resets the shell could inherit
    // a disposition under which Ctrl-C does nothing.
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    execl(shell, shell, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  terminal_make_raw(STDIN_FILENO);
}
