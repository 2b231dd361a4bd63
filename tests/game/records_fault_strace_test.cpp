// The built door, started as a BBS starts it, with one file call of a visit
// made to fail by strace (an I/O error, a full disk, a file server gone), then
// one ordinary visit. For every call either the visit went as if nothing had
// failed, or it ended with errorlevel 12 and a reason on standard error and
// left every data file whole; and after the next visit the five data files
// are what two undisturbed visits leave.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shared/data_file_names.h"
#include "shared/player_record.h"
#include "tests/game/records_fixture.h"
#include "tests/support/door_process.h"
#include "tests/support/record_bytes.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/traced_calls.h"

namespace {

namespace fs = std::filesystem;

const std::string program = std::string(MORVANTE_BINARY_DIR) + "/bin/morvante";
constexpr const char* FIVE_FILES[] = {USER_DATA_FILE, ALL_TIME_FILE, MONTHLY_TOP_FILE,
                                      LAST_MONTH_FILE, SINGLE_GAME_FILE};
// The node's session log (door32.sys below names node 2) and the BBS's log.
constexpr const char* SESSION_LOG = "MORVANTE.2";
constexpr const char* BBS_LOG = "DOOR.LOG";
// Every file of the door folder the visit works on; strace injects only into
// calls on these (-P), so the caller's line and the screens are left alone.
constexpr const char* WATCHED[] = {
    USER_DATA_FILE,     ALL_TIME_FILE,      MONTHLY_TOP_FILE, LAST_MONTH_FILE, SINGLE_GAME_FILE,
    ROLLOVER_MARK_FILE, "MORVANTE.ROL.new", CALLER_LOCK_FILE, SESSION_LOG,     BBS_LOG};
constexpr const char* TRACED =
    "trace=openat,fcntl,fstat,newfstatat,statx,pread64,pwrite64,read,write,lseek,link,rename,"
    "unlink,ftruncate,fsync,fdatasync,utimensat,fadvise64,fstatfs";
constexpr int START_MS = 15000;
constexpr int STEP_MS = 8000;

// What a visit does once it is at the main menu.
enum class Visit { Save, ScoreLists };

struct Scenario {
  const char* story;
  int days_since_last_write;  // 40: this visit rolls the month over
  Visit visit;
};

const Scenario SCENARIOS[] = {
    {"a save", 0, Visit::Save},
    {"a month rollover", 40, Visit::Save},
    {"a score-list read", 0, Visit::ScoreLists},
};

using Files = std::map<std::string, std::string>;

// The month so far: the caller has 400 points, the all-time best is 9,000,
// the top list is full; nothing of an earlier run is left.
void lay_out(const ScratchDir& dir, const Scenario& scenario) {
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("MORVANTE.", 0) == 0 && name != "MORVANTE.CFG") fs::remove(e.path());
  }
  for (const char* name : FIVE_FILES) fs::remove(dir.file(name));
  fs::remove(dir.file(BBS_LOG));
  dir.write(USER_DATA_FILE, encode_records({record_of("Ann", 10), record_of("Fault Caller", 400),
                                            record_of("Bob", 50)}));
  std::vector<PlayerRecord> top;
  for (int i = 0; i < 11; ++i) {
    const uint32_t points = uint32_t(2000 - i * 150);
    top.push_back(i == 9 ? record_of("Fault Caller", 400)
                         : record_of(("Player " + std::to_string(i)).c_str(), points));
  }
  dir.write(MONTHLY_TOP_FILE, encode_records(top));
  dir.write(LAST_MONTH_FILE, encode_records({record_of("Old Leader", 5000)}));
  dir.write(ALL_TIME_FILE, encode_records({record_of("Best Ever", 9000)}));
  dir.write(SINGLE_GAME_FILE, encode_records({record_of("Ann", 300), record_of("Bob", 120)}));
  set_written_days_ago(dir.file(USER_DATA_FILE), scenario.days_since_last_write);
}

Files files_of(const ScratchDir& dir) {
  Files out;
  for (const char* name : FIVE_FILES) {
    out[name] = fs::exists(dir.file(name)) ? dir.read(name) : "(none)";
  }
  return out;
}

void set_up_door_folder(const ScratchDir& dir) {
  for (const auto& e : fs::directory_iterator(fs::path(MORVANTE_SOURCE_DIR) / "screens")) {
    if (e.is_regular_file()) fs::copy_file(e.path(), dir.file(e.path().filename()));
  }
  dir.write("MORVANTE.CFG", "SystemName Fault Test BBS\r\nInactivityTimeout 60\r\n");
  dir.write(
      "door32.sys",
      "0\r\n-1\r\n38400\r\nTest BBS\r\n7\r\nFault Caller\r\nFaulty\r\n50\r\n45\r\n1\r\n2\r\n");
}

struct VisitResult {
  int errorlevel;
  std::string err;   // what the door wrote to standard error
  std::string seen;  // what the caller saw
};

// The errorlevel of a visit that ends with the caller hanging up: the exit
// saves as always, without the farewell's pause.
constexpr int HUNG_UP = 1;

// One visit: past the opening screen, the menu's work, then a hang-up. With
// strace_args, the door runs under strace with them. Its standard error goes
// to a file of its own (a shell redirects it), apart from the caller's line.
VisitResult visit(const ScratchDir& dir, Visit what, const std::vector<std::string>& strace_args) {
  const std::string err_path = dir.file("stderr.txt");
  fs::remove(err_path);
  std::vector<std::string> args = {
      "-c", std::string(NO_LEAK_CHECK) + "exec \"$0\" \"$@\" 2>\"" + err_path + "\""};
  if (!strace_args.empty()) {
    args.push_back(STRACE);
    args.insert(args.end(), strace_args.begin(), strace_args.end());
  }
  args.insert(args.end(), {program, "-d", dir.file("door32.sys")});
  DoorProcess door;
  if (!door.start_on_pty("/bin/sh", args, dir.path())) return {-2, "", ""};
  // A door that ends early (errorlevel 12) ends the line too, and the waits
  // return at once.
  if (door.wait_for("Press any key", START_MS)) {
    door.send("\r");
    if (door.wait_for("Main Menu", STEP_MS) && what == Visit::ScoreLists) {
      door.send("V");
      if (door.wait_for("top", STEP_MS)) door.send("S");
    }
  }
  door.close_line();
  const int errorlevel = door.wait_exit(START_MS);
  return {errorlevel, read_whole_file(err_path), door.seen()};
}

std::vector<std::string> watch_args(const ScratchDir& dir) {
  std::vector<std::string> args = {"-f", "-qq", "-e", TRACED};
  for (const char* name : WATCHED) args.insert(args.end(), {"-P", dir.file(name)});
  return args;
}

// One injected visit: the call (by its name and its ordinal among the calls
// of that name on the watched files) and the errors to give it.
struct FaultCase {
  std::string story;
  std::vector<std::string> injections;  // strace -e inject=... values
  std::string call;                     // the call meant, its folder written DIR
};

struct Outcome {
  FaultCase fault;
  int errorlevel = 0;
  std::string err;
  std::string seen;  // the caller's screen, for a failure's message
  Files after_fault;
  Files after_next;
  std::string injected_call;  // the call strace marked INJECTED, DIR for the folder
  bool log_kept = false;      // the BBS log holds the visit's lines
};

std::string with_dir_as_word(std::string text, const std::string& dir) {
  for (size_t at; (at = text.find(dir)) != std::string::npos;) text.replace(at, dir.size(), "DIR");
  return text;
}

// EIO anywhere; ENOSPC where something is written or made; ENOTCONN where a
// lost file server shows first: the open, the lock, the look at the file and
// the read. Descriptor flags and seeks never reach the disk.
bool applies(const TracedCall& call, const std::string& error) {
  if (call.name == "lseek" ||
      (call.name == "fcntl" && call.call.find("F_OFD_SETLK") == std::string::npos)) {
    return false;
  }
  if (error == "ENOSPC") {
    static const std::set<std::string> writing = {"openat", "pwrite64", "write", "ftruncate",
                                                  "link",   "rename",   "fsync"};
    return writing.count(call.name) != 0;
  }
  if (error == "ENOTCONN") {
    static const std::set<std::string> first = {"openat", "fcntl", "newfstatat", "pread64"};
    return first.count(call.name) != 0;
  }
  return true;
}

std::vector<FaultCase> cases_of(const std::vector<TracedCall>& calls, const std::string& dir) {
  std::vector<FaultCase> cases;
  std::map<std::string, int> ordinal;
  std::string previous;
  for (const TracedCall& call : calls) {
    const int n = ++ordinal[call.name];
    // A run of the same call (the log-file guard's looks at one name) is
    // tried at its first.
    const bool repeated = call_head(call.call) == previous;
    previous = call_head(call.call);
    if (repeated) continue;
    for (const char* error : {"EIO", "ENOSPC", "ENOTCONN"}) {
      if (!applies(call, error)) continue;
      const std::string inject =
          "inject=" + call.name + ":error=" + error + ":when=" + std::to_string(n);
      cases.push_back({std::string(error) + " at " + with_dir_as_word(call.call, dir),
                       {inject},
                       with_dir_as_word(call.call, dir)});
    }
  }
  return cases;
}

// The injected visit, then an undisturbed one, in a folder of its own.
Outcome run_case(const ScratchDir& dir, const Scenario& scenario, const FaultCase& fault) {
  Outcome out;
  out.fault = fault;
  lay_out(dir, scenario);
  const std::string trace = dir.file("fault.trace");
  std::vector<std::string> args = watch_args(dir);
  args.insert(args.end(), {"-o", trace});
  for (const std::string& inject : fault.injections) args.insert(args.end(), {"-e", inject});
  const VisitResult faulted = visit(dir, scenario.visit, args);
  out.errorlevel = faulted.errorlevel;
  out.err = faulted.err;
  out.seen = faulted.seen;
  out.after_fault = files_of(dir);
  const std::string log = read_whole_file(dir.file(BBS_LOG));
  out.log_kept =
      log.find("Entered At") != std::string::npos && log.find("Exited At") != std::string::npos;
  {
    const std::string text = read_whole_file(trace);
    const size_t at = text.find("(INJECTED)");
    if (at != std::string::npos) {
      const size_t begin = text.rfind('\n', at) + 1;
      const std::vector<TracedCall> one = read_trace(text.substr(begin, at - begin));
      if (!one.empty()) out.injected_call = with_dir_as_word(one.front().call, dir.path());
    }
  }
  out.after_next = visit(dir, Visit::Save, {}).errorlevel == HUNG_UP ? files_of(dir) : Files{};
  return out;
}

// Runs every case on a few workers, each in a door folder of its own.
std::vector<Outcome> run_all(const Scenario& scenario, const std::vector<FaultCase>& cases) {
  std::vector<Outcome> outcomes(cases.size());
  std::atomic<size_t> next{0};
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 6u);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      ScratchDir dir("morvante-fault");
      set_up_door_folder(dir);
      for (size_t i; (i = next++) < cases.size();) outcomes[i] = run_case(dir, scenario, cases[i]);
    });
  }
  for (std::thread& t : threads) t.join();
  return outcomes;
}

class RecordsFaultStrace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!strace_can_trace()) GTEST_SKIP() << "strace is missing or may not trace here";
  }
};

// A call as strace shows it on entry and on exit alike: a read's or write's
// buffer is shown only once it is filled, so those go by their name alone;
// descriptor numbers depend on what the door inherited, so they go too.
std::string call_key(const std::string& call) {
  std::string key = call_head(call);
  if (key.rfind("read", 0) == 0 || key.rfind("pread64", 0) == 0 || key.rfind("write", 0) == 0 ||
      key.rfind("pwrite64", 0) == 0) {
    key = key.substr(0, key.find('('));
  }
  const size_t paren = key.find('(');
  size_t digits = paren + 1;
  while (paren != std::string::npos && digits < key.size() && std::isdigit(key[digits])) ++digits;
  if (paren != std::string::npos) key.replace(paren + 1, digits - paren - 1, "fd");
  return key;
}

// The names of the files that differ between two sets.
std::string differing(const Files& a, const Files& b) {
  std::string names;
  for (const auto& [name, bytes] : a) {
    if (b.count(name) == 0 || b.at(name) != bytes) names += name + " ";
  }
  return names.empty() && !b.empty() && a.empty() ? "(no follow-up visit)" : names;
}

// Each file of the injected visit is whole: as it was, or as an undisturbed
// visit leaves it; a rollover cut short between its steps may also have
// moved this month's list on or deleted MORVANTE.DAT, which the next visit
// finishes.
bool every_file_whole(const Files& now, const Files& before, const Files& one_visit,
                      bool rollover) {
  for (const auto& [name, bytes] : now) {
    if (bytes == before.at(name) || bytes == one_visit.at(name)) continue;
    // MORVANTE.DAT deleted, or made anew and still empty.
    const bool moved_on = rollover && (bytes == "(none)" || bytes.empty()) &&
                          (name == USER_DATA_FILE || name == MONTHLY_TOP_FILE);
    if (!moved_on) return false;
  }
  return true;
}

// Standard error names the failed file's path and gives a reason; no bell.
bool reason_told(const std::string& err) {
  return err.find("MORVANTE: ") != std::string::npos && err.find('\a') == std::string::npos;
}

}  // namespace

TEST_F(RecordsFaultStrace, NoFailedFileCallOfAVisitChangesOrLosesDataSilently) {
  const auto started = std::chrono::steady_clock::now();
  size_t injected_visits = 0, silent_changes = 0, ended = 0, told_at_exit = 0, unharmed = 0;
  for (const Scenario& scenario : SCENARIOS) {
    SCOPED_TRACE(scenario.story);
    ScratchDir dir("morvante-fault");
    set_up_door_folder(dir);
    // What one and two undisturbed visits leave, and the calls of one.
    lay_out(dir, scenario);
    const Files before = files_of(dir);
    const std::string trace = dir.file("clean.trace");
    std::vector<std::string> args = watch_args(dir);
    args.insert(args.end(), {"-o", trace});
    const VisitResult clean = visit(dir, scenario.visit, args);
    ASSERT_EQ(clean.errorlevel, HUNG_UP) << clean.seen << clean.err;
    const Files one_visit = files_of(dir);
    ASSERT_EQ(visit(dir, Visit::Save, {}).errorlevel, HUNG_UP);
    const Files two_visits = files_of(dir);
    const std::vector<TracedCall> calls = read_trace(read_whole_file(trace));
    ASSERT_GT(calls.size(), 20u) << "the visit's file calls were traced";

    std::vector<FaultCase> cases = cases_of(calls, dir.path());
    std::printf("%s: %zu file calls, %zu cases\n", scenario.story, calls.size(), cases.size());
    // FAULT_ONLY=text runs only the cases whose story holds text.
    if (const char* only = std::getenv("FAULT_ONLY")) {
      std::erase_if(cases,
                    [only](const FaultCase& c) { return c.story.find(only) == std::string::npos; });
    }
    if (scenario.days_since_last_write > 0) {
      // A file system that has no hard links and refuses to delete a file
      // held open (SMB through a FUSE client): the first delete of
      // MORVANTE.DAT, made while it is held, fails.
      cases.push_back({"link refused (EPERM), MORVANTE.DAT busy while held (EBUSY)",
                       {"inject=link:error=EPERM", "inject=unlink:error=EBUSY:when=1"},
                       ""});
    }
    for (const Outcome& o : run_all(scenario, cases)) {
      SCOPED_TRACE(o.fault.story);
      ++injected_visits;
      const bool smb = o.fault.call.empty();
      if (!smb) {
        EXPECT_EQ(call_key(o.injected_call), call_key(o.fault.call))
            << "strace failed the call meant";
      }
      bool sound = o.after_next == two_visits;
      ended += o.errorlevel == 12 ? 1 : 0;
      told_at_exit += o.errorlevel == HUNG_UP && reason_told(o.err) ? 1 : 0;
      unharmed += o.errorlevel == HUNG_UP && o.err.empty() ? 1 : 0;
      if (o.errorlevel == 12) {
        sound =
            sound && reason_told(o.err) &&
            every_file_whole(o.after_fault, before, one_visit, scenario.days_since_last_write > 0);
      } else if (o.errorlevel == HUNG_UP) {
        // Unless it said why, a visit with a failed call left what an
        // undisturbed one leaves, its log lines too.
        const bool told = reason_told(o.err);
        sound = sound && (told || (o.after_fault == one_visit && o.log_kept));
        if (smb) sound = sound && o.after_fault == one_visit && o.err.empty();
      } else {
        sound = false;
      }
      if (!sound) {
        ++silent_changes;
        ADD_FAILURE() << "errorlevel " << o.errorlevel << ", standard error: " << o.err
                      << "\nafter the injected visit, differing from one visit: "
                      << differing(o.after_fault, one_visit)
                      << "\nafter the next visit, differing from two: "
                      << differing(o.after_next, two_visits) << (o.log_kept ? "" : "; log lost")
                      << "\nthe caller's line ended with: "
                      << o.seen.substr(o.seen.size() > 300 ? o.seen.size() - 300 : 0);
      }
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "%zu injected visits, %zu silent changes (%.0f s): %zu ended with errorlevel 12, %zu told "
      "on standard error during the exit, %zu went on as undisturbed visits\n",
      injected_visits, silent_changes, seconds, ended, told_at_exit, unharmed);
}
