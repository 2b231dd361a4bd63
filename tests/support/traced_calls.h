#pragma once
// Running a built program under strace and reading back the calls it made:
// the fault-injection tests kill or fail the program at one chosen call.
// Header-only.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

inline constexpr const char* STRACE = "/usr/bin/strace";
// Shell words that turn off a sanitizer build's leak check in the programs a
// shell line then starts: the leak check cannot run under ptrace, and ends
// a traced program with exit code 1 of its own.
inline constexpr const char* NO_LEAK_CHECK =
    "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"; ";

// Whether strace is there and may trace here (a container may forbid ptrace).
inline bool strace_can_trace() {
  if (access(STRACE, X_OK) != 0) return false;
  const std::string probe =
      std::string(STRACE) + " -o /dev/null -e trace=none /bin/true >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// One traced system call: its name and the text of the call without its result.
struct TracedCall {
  std::string name;
  std::string call;
};

inline std::vector<TracedCall> read_trace(const std::string& text) {
  std::vector<TracedCall> calls;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t start = line.find_first_not_of("0123456789 ");
    if (start == std::string::npos || line.compare(start, 3, "+++") == 0) continue;
    if (line.find(" resumed>") != std::string::npos) continue;
    const size_t paren = line.find('(', start);
    if (paren == std::string::npos) continue;
    // The call ends at the last ")" that the result (" = ...", padded) follows.
    size_t end = line.size();
    for (size_t close = line.rfind(')'); close != std::string::npos && close > paren;
         close = line.rfind(')', close - 1)) {
      const size_t next = line.find_first_not_of(' ', close + 1);
      if (next != std::string::npos && line[next] == '=') {
        end = close + 1;
        break;
      }
    }
    calls.push_back({line.substr(start, paren - start), line.substr(start, end - start)});
  }
  return calls;
}

// A call as it is known before it runs: its text up to the first argument
// that the call fills in (a structure or a buffer address), which a call
// killed on entry never shows.
inline std::string call_head(const std::string& call) {
  const size_t filled = std::min({call.find('{'), call.find("0x"), call.find("<unfinished")});
  std::string head = call.substr(0, filled);
  while (!head.empty() && head.back() == ' ') head.pop_back();
  return head;
}
