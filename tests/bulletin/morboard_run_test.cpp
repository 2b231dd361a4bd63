// Runs the built morboard in scratch directories, as a nightly event would:
// standard output to a pipe, so the console writes plain lines.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bulletin/morboard_usage.h"
#include "bulletin_test_support.h"
#include "shared/data_file_names.h"
#include "shared/file_sharing.h"
#include "shared/version.h"

namespace {

using bulletin_test::config_file_text;
using bulletin_test::expect_golden;
using bulletin_test::file_exists;
using bulletin_test::make_record;
using bulletin_test::screen_like_config;

// The exit code is -1 when no pipe could be made or the child did not end by itself, such as when
// a signal killed it, and 127 when the directory or the program could not be entered or started.
// No test expects either value, so both show up as failures. The output holds standard output
// only.
struct RunResult {
  int exit_code;
  std::string output;
};

const std::string MORBOARD = std::string(MORVANTE_BINARY_DIR) + "/bin/morboard";

// file_size_limit, when not 0, stands in for a disk that fills up.
RunResult run_morboard(const std::string& directory, const std::vector<std::string>& args,
                       rlim_t file_size_limit = 0) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {-1, ""};
  const pid_t child = fork();
  if (child == 0) {
    // Standard output becomes the pipe's write end first; then both original descriptors can go.
    // The child must not keep the read end, or the pipe would still have a reader after the parent
    // stopped reading.
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (chdir(directory.c_str()) != 0) _exit(127);
    // The pending alarm survives execv, and SIGALRM's default action kills the program, so a run
    // over 30 seconds comes back with exit code -1.
    alarm(30);  // a run that blocks (on a FIFO, say) fails instead of hanging the suite
    if (file_size_limit != 0) {
      // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
      // ignored, a setting that execv keeps, the write fails with an error instead and morboard
      // can report it.
      std::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit limit = {file_size_limit, file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The first element is the program's own path, so args[0] arrives as the first real argument.
    // execv wants pointers to non-const characters and a null at the end; the strings belong to
    // MORBOARD and args, which both outlive the call.
    std::vector<char*> argv{const_cast<char*>(MORBOARD.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(MORBOARD.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output that the
    // child copied from the test process, which would otherwise run or be written twice.
    _exit(127);
  }
  // The parent's copy of the write end has to be closed before reading: while it is open, read
  // never reports the end of the output and the loop below would not finish.
  close(pipe_fds[1]);
  RunResult result{-1, ""};
  char buffer[4096];
  // The output is drained before waitpid. The other way round, a child that filled the pipe would
  // wait for a reader while the parent waited for the child.
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    result.output.append(buffer, size_t(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit code, so the -1 stays.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

// These constants are joined in the order the program prints them and compared byte for byte, so a
// change to a message in the program needs the same change here, spacing and spelling included.
const std::string TITLE_LINES =
    "Pellmark Software Presents!\n"
    "MORBOARD, Morvante's Solitaire External Bulletin Creator v1.00\n" +
    std::string(61, '-') + "\n";
const std::string READING = "Opening and Reading Configuration File..........\n";
const std::string OPENING = "Opening Necassary Screens File To Write..........\n";
// One line for each score file, in the order they are tried: last month, all time, this month,
// single game. Tests use the whole block when none of the four can be read.
const std::string FOUR_MESSAGES =
    "Error Opening Score Data File MORVANTE.MB4\n"
    "Error Opening Score Data File MALLTIME.DAT\n"
    "Error Opening Score Data File MORVANTE.SCR\n"
    "Error Opening Score Data File GAMEHIGH.DAT\n";
const std::string CLOSING = "Closing All Files\n";

// The default name is the one morboard looks for when it is run without an argument.
void write_config(const ScratchDir& dir, const BulletinConfig& config,
                  const std::string& name = "MORBOARD.CFG") {
  dir.write(name, config_file_text(config));
}

// Starts from the usual screen configuration and replaces just the three output names. The name
// NONE turns that bulletin off.
BulletinConfig with_outputs(const char* ansi, const char* plain, const char* rip) {
  BulletinConfig config = screen_like_config();
  copy_text_field(config.ansi_file, sizeof config.ansi_file, ansi);
  copy_text_field(config.plain_file, sizeof config.plain_file, plain);
  copy_text_field(config.rip_file, sizeof config.rip_file, rip);
  return config;
}

// Missing score files are not an error: each gets its message, the bulletins are still written
// with nobody in them, and the exit code is 0.
TEST(BulletinRun, NoScoreFilesWritesThreeBulletinsAndExitsZero) {
  ScratchDir dir;
  write_config(dir, screen_like_config());
  const RunResult run = run_morboard(dir.path(), {});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, TITLE_LINES + READING + OPENING + FOUR_MESSAGES + CLOSING);
  expect_golden(dir.read("MORBOARD.ASC"), "no_scores.asc");
  expect_golden(dir.read("MORBOARD.ANS"), "no_scores.ans");
  expect_golden(dir.read("MORBOARD.RIP"), "no_scores.rip");
}

TEST(BulletinRun, ScoreFilesOfAMonthWithElevenCallers) {
  ScratchDir dir;
  std::vector<PlayerRecord> month;
  // Eleven callers are one more than a list takes. Points fall by 700 a step, from 9000 for Caller
  // Number 1 to 2000 for Caller Number 11, so the last one is the one to be left out.
  for (int i = 0; i < 11; ++i) {
    const std::string name = "Caller Number " + std::to_string(i + 1);
    month.push_back(make_record(name.c_str(), 40u - uint32_t(i), int16_t(10 - i),
                                9000u - 700u * uint32_t(i), 5, 1 + i, 1994));
  }
  dir.write(MONTHLY_TOP_FILE, encode_records(month));
  dir.write(ALL_TIME_FILE,
            encode_records({make_record("Grand Champion", 310, 41, 98765, 3, 14, 1994)}));
  // The second record must not appear in the bulletins, as only the first entry of this file
  // counts as the leader.
  dir.write(LAST_MONTH_FILE,
            encode_records({make_record("April Leader", 120, 12, 40100, 4, 30, 1994),
                            make_record("Second", 1, 1, 1, 4, 30, 1994)}));
  // The first name is 35 characters, the longest a record gives back. The 8 bytes after the two
  // records are too few for a third one and have to be passed over.
  dir.write(
      SINGLE_GAME_FILE,
      encode_records({make_record("12345678901234567890123456789012345", 7, 2, 3120, 5, 9, 1994),
                      make_record("x", 1, 0, 2500, 5, 10, 1994)}) +
          "odd tail");
  BulletinConfig config = screen_like_config();
  copy_text_field(config.header_line, sizeof config.header_line, "\x1b[2J");
  copy_text_field(config.trailer_line, sizeof config.trailer_line, "Press any key");
  write_config(dir, config, "NIGHTLY.CFG");
  // The first argument replaces MORBOARD.CFG, which does not exist here. The second names no file
  // either, and no message about it is expected, so it is not opened.
  const RunResult run = run_morboard(dir.path(), {"NIGHTLY.CFG", "ignored.cfg"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, TITLE_LINES + READING + OPENING + CLOSING);
  expect_golden(dir.read("MORBOARD.ASC"), "full_lists.asc");
  expect_golden(dir.read("MORBOARD.ANS"), "full_lists.ans");
  const std::string rip = dir.read("MORBOARD.RIP");
  // The space after 10 makes sure the whole number was found. The tenth caller being there and the
  // eleventh missing shows the list's limit in the RIP bulletin without a golden file.
  EXPECT_NE(rip.find("Caller Number 10 "), std::string::npos);
  EXPECT_EQ(rip.find("Caller Number 11"), std::string::npos);
}

// The run stops before the outputs are looked at, so OPENING is absent, while the closing line
// still comes. The message names the default file or the one given, whichever was tried.
TEST(BulletinRun, MissingConfigurationIsAnInputError) {
  ScratchDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"OTHER.CFG"}}) {
    const std::string name = args.empty() ? "MORBOARD.CFG" : args[0];
    const RunResult run = run_morboard(dir.path(), args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, TITLE_LINES + READING + "Error Opening " + name +
                              " file for Input ...... Aborting!\n" + CLOSING);
  }
}

TEST(BulletinRun, OutputsThatCannotBeCreatedEndWithExitCodeOne) {
  ScratchDir dir;
  dir.write("notadir", "x");
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // In order: a folder that does not exist, a directory itself, a regular file used as a folder, a
  // FIFO that nobody reads, and a device. The FIFO matters most, as a plain open for writing would
  // wait there for a reader until the alarm.
  const std::string cases[] = {"missing/BULL.ASC", dir.path(), "notadir/BULL.ASC", "fifo",
                               "/dev/full"};
  for (const std::string& plain : cases) {
    // Written anew for each case, so that every round starts with an old ANSI bulletin. It has to
    // survive although its own name is fine and only the plain one fails.
    dir.write("BULL.ANS", "yesterday");
    write_config(dir, with_outputs("BULL.ANS", plain.c_str(), "BULL.RIP"));
    const RunResult run = run_morboard(dir.path(), {});
    EXPECT_EQ(run.exit_code, 1) << plain;
    EXPECT_EQ(run.output, TITLE_LINES + READING + OPENING + "Error Opening " + plain +
                              " file for Output ...... Aborting!\n" + CLOSING);
    EXPECT_EQ(dir.read("BULL.ANS"), "yesterday") << "opened before the failure: kept";
    EXPECT_FALSE(file_exists(dir.file("BULL.RIP")));
  }
}

// The values that the file does not give stay empty. An empty output name is not NONE, so it is
// tried and fails, and the message shows nothing between its two spaces.
TEST(BulletinRun, ShortConfigurationFailsOnTheEmptyOutputName) {
  ScratchDir dir;
  dir.write("MORBOARD.CFG", "; only one value\r\nNONE\r\n");
  const RunResult run = run_morboard(dir.path(), {});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, TITLE_LINES + READING + OPENING +
                            "Error Opening  file for Output ...... Aborting!\n" + CLOSING);
}

TEST(BulletinRun, BinaryConfigurationNeverCrashes) {
  ScratchDir dir;
  std::string junk;
  // The sequence is fixed, so a failure can be repeated. As 131 is odd, every 256 steps run
  // through all byte values, zero and line ends included: it starts 7, 138, 13.
  for (int i = 0; i < 3000; ++i) junk += char((i * 131 + 7) & 0xFF);
  dir.write("MORBOARD.CFG", junk);
  const RunResult run = run_morboard(dir.path(), {});
  // Either outcome is fine, since the junk may or may not pass as a configuration. A crash or a
  // run stopped by the alarm gives -1 and fails.
  EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 1) << run.exit_code;
}

// The four messages show that the score files are still tried when there is no bulletin to put
// them in.
TEST(BulletinRun, AllOutputsNoneReadsScoresAndWritesNothing) {
  ScratchDir dir;
  write_config(dir, with_outputs("NONE", "NONE", "NONE"));
  const RunResult run = run_morboard(dir.path(), {});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, TITLE_LINES + READING + OPENING + FOUR_MESSAGES + CLOSING);
  // Counting every entry of the folder also catches a file left under a name that the test could
  // not foresee.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);  // the configuration only
}

TEST(BulletinRun, AllTimeFileHeldByANodeCountsAsMissing) {
  ScratchDir dir;
  write_config(dir, with_outputs("NONE", "BULL.ASC", "NONE"));
  dir.write(ALL_TIME_FILE, encode_records({make_record("Held", 1, 1, 1, 1, 1, 1994)}));
  const std::string path = dir.file(ALL_TIME_FILE);
  // The other three score files do not exist, so all four messages are expected: three for missing
  // files and one for this file, which is there but held.
  const ShareOpenResult node = share_open(path.c_str(), ShareAccess::SharedUpdate);
  ASSERT_EQ(node.status, ShareStatus::Opened);
  // Has to stay in scope until run_morboard returns, so that the file is still held while the
  // program tries it.
  const SharedFile hold(node.fd);
  const RunResult run = run_morboard(dir.path(), {});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, TITLE_LINES + READING + OPENING + FOUR_MESSAGES + CLOSING);
  EXPECT_EQ(dir.read("BULL.ASC").find("Held"), std::string::npos);
}

// The new bulletin must be longer than the 1000 bytes allowed, or the write would succeed and the
// test would show nothing. The limit is for regular files, so the messages still pass through the
// pipe, and it is set in the child, so the files written here are not touched by it.
TEST(BulletinRun, BulletinThatCannotBeWrittenIsReportedAndYesterdaysStays) {
  ScratchDir dir;
  write_config(dir, with_outputs("NONE", "BULL.ASC", "NONE"));
  dir.write("BULL.ASC", "yesterday's bulletin");
  const RunResult run = run_morboard(dir.path(), {}, 1000);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, TITLE_LINES + READING + OPENING + FOUR_MESSAGES + CLOSING +
                            "Error Writing BULL.ASC file for Output ...... Bulletin Incomplete!\n"
                            "No bulletin was replaced: the last run's are all as they were.\n");
  EXPECT_EQ(dir.read("BULL.ASC"), "yesterday's bulletin");
  // A bulletin that failed half way must not leave its partial copy behind.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2u) << "the configuration and the bulletin, no temporary file";
}

// The game's folder as a door leaves it, with the score files, the door's
// configuration naming a log file of its own, a screen and morboard's
// configuration; every file's bytes are remembered.
struct GameFolder {
  ScratchDir dir;
  // Keyed by the path inside dir. The constructor fills the map first and writes the files from
  // it, so a file added here is both created and checked by expect_untouched. MORBOARD.CFG is left
  // out because each case writes its own.
  std::map<std::string, std::string> files;

  GameFolder() {
    // Made before the files, since logs/BBS.LOG is written into one of them; the tests put their
    // links into the other.
    std::filesystem::create_directory(dir.file("logs"));
    std::filesystem::create_directory(dir.file("sub"));
    const PlayerRecord caller = make_record("Kept Caller", 9, 1, 900, 5, 2, 1994);
    for (const char* name :
         {USER_DATA_FILE, ALL_TIME_FILE, MONTHLY_TOP_FILE, LAST_MONTH_FILE, SINGLE_GAME_FILE}) {
      files[name] = encode_records({caller});
    }
    files["DOOR.LOG"] = "yesterday's callers\r\n";
    files["logs/BBS.LOG"] = "the BBS's own log\r\n";
    // The log's name ends before the semicolon; the rest of the line is a remark. This entry is
    // how logs/BBS.LOG comes to be refused, as nothing in that name marks it as a game file.
    files["MORVANTE.CFG"] = "LogFileName logs/BBS.LOG ; the BBS's log\r\nGAMESPERDAY 3\r\n";
    files["MAIN.ANS"] = "\x1b[2Jthe menu";
    // In lower case on purpose of the case MORVANTE.1 below, which must be refused although its
    // letters differ from the name on the disk.
    files["morvante.1"] = "a node's session log";
    for (const auto& [name, bytes] : files) dir.write(name, bytes);
  }

  // Every file as it was.
  void expect_untouched() const {
    for (const auto& [name, bytes] : files) EXPECT_EQ(dir.read(name), bytes) << name;
  }
};

// Each output names a file the game or morboard reads or owns, one way or
// another; the run refuses it before writing anything.
TEST(BulletinRun, OutputsThatAreTheGamesFilesAreRefused) {
  struct Case {
    std::string output;  // as written in MORBOARD.CFG
    std::string link;    // made before the run: "sym:TARGET" or "hard:TARGET"
    std::string what;    // the refusal names this
  };
  GameFolder game;
  const std::string absolute = game.dir.file(ALL_TIME_FILE);
  // The same file has to be recognised however it is spelled: with ./ or sub/../, by its absolute
  // path, in other letter case, or through a link. A hard link such as sub/hard.txt gives no hint
  // in its path, so there the file itself must be compared. Names like OPENING.ASC, with no file
  // yet, can only be known by name.
  const Case cases[] = {
      {"MORVANTE.DAT", "", "the game's file MORVANTE.DAT"},
      {"./MORVANTE.SCR", "", "the game's file MORVANTE.SCR"},
      {absolute, "", "the game's file MALLTIME.DAT"},
      {"sub/../GAMEHIGH.DAT", "", "the game's file GAMEHIGH.DAT"},
      {"morvante.mb4", "", "the game's file morvante.mb4"},
      {"linked.txt", "sym:GAMEHIGH.DAT", "the game's file GAMEHIGH.DAT"},
      {"sub/hard.txt", "hard:MORVANTE.MB4", "the game's file MORVANTE.MB4"},
      {"DOOR.LOG", "", "the game's file DOOR.LOG"},
      {"logs/BBS.LOG", "", "the door's log file BBS.LOG"},
      {"MORVANTE.CFG", "", "the game's file MORVANTE.CFG"},
      {"MAIN.ANS", "", "the game's file MAIN.ANS"},
      {"OPENING.ASC", "", "the game's file OPENING.ASC"},  // not there yet
      {"MORVANTE.1", "", "the game's file MORVANTE.1"},
      {"MORVANTE.LCK", "", "the game's file MORVANTE.LCK"},  // the caller lock
      {"MORBOARD.CFG", "", "this configuration file"},
      {"sub/cfg.txt", "sym:../MORBOARD.CFG", "this configuration file"},
  };
  for (const Case& c : cases) {
    if (!c.link.empty()) {
      // For "sym:../MORBOARD.CFG" the colon is at 3, so the target is what follows from 4 on. A
      // symbolic link's target is read from the link's own folder, hence the ../ for a link in
      // sub, while a hard link's target is given from the game's folder.
      const std::string target = c.link.substr(c.link.find(':') + 1);
      const std::string at = game.dir.file(c.output);
      // Creating a link fails if the name is taken, so whatever stands there is removed first.
      // Removing a name that does not exist is no error.
      std::filesystem::remove(at);
      if (c.link.rfind("sym:", 0) == 0) {
        std::filesystem::create_symlink(target, at);
      } else {
        std::filesystem::create_hard_link(game.dir.file(target), at);
      }
    }
    write_config(game.dir, with_outputs("BULL.ANS", c.output.c_str(), "BULL.RIP"));
    // Two cases aim at the configuration itself, which game.files does not hold, so its bytes are
    // remembered here, after it was written for this case.
    const std::string config_bytes = game.dir.read("MORBOARD.CFG");
    const RunResult run = run_morboard(game.dir.path(), {});
    EXPECT_EQ(run.exit_code, 1) << c.output;
    EXPECT_EQ(run.output, TITLE_LINES + READING + OPENING + "Output " + c.output +
                              " would write over " + c.what + " ...... Aborting!\n" + CLOSING)
        << c.output;
    // The ANSI output comes before the refused plain one and has a harmless name, so its absence
    // shows that all names are checked before the first file is made.
    EXPECT_FALSE(file_exists(game.dir.file("BULL.ANS"))) << c.output << ": nothing written";
    // This file never existed, so expect_untouched would not notice it being created.
    EXPECT_FALSE(file_exists(game.dir.file("OPENING.ASC"))) << c.output;
    EXPECT_EQ(game.dir.read("MORBOARD.CFG"), config_bytes) << c.output;
    game.expect_untouched();
  }
}

TEST(BulletinRun, TwoOutputsThatAreOneFileAreRefused) {
  struct Case {
    std::string ansi, plain, rip, refused, what;
  };
  GameFolder game;
  game.dir.write("BULL.TXT", "yesterday");
  std::filesystem::create_hard_link(game.dir.file("BULL.TXT"), game.dir.file("sub/BULL.HRD"));
  // The refusal names the later output as the configuration spells it, and the earlier one it
  // clashes with, in the order ANSI, plain, RIP. In the third case BULL.TXT is therefore the one
  // refused, as the plain sub/BULL.HRD came first. In the last, no file exists yet, so the two
  // paths must be found equal without one.
  const Case cases[] = {
      {"BULL.TXT", "BULL.TXT", "NONE", "BULL.TXT", "the ANSI bulletin BULL.TXT"},
      {"BULL.TXT", "NONE", "./BULL.TXT", "./BULL.TXT", "the ANSI bulletin BULL.TXT"},
      {"NONE", "sub/BULL.HRD", "BULL.TXT", "BULL.TXT", "the plain bulletin sub/BULL.HRD"},
      {"NEW.TXT", "sub/../NEW.TXT", "NONE", "sub/../NEW.TXT", "the ANSI bulletin NEW.TXT"},
  };
  for (const Case& c : cases) {
    write_config(game.dir, with_outputs(c.ansi.c_str(), c.plain.c_str(), c.rip.c_str()));
    const RunResult run = run_morboard(game.dir.path(), {});
    EXPECT_EQ(run.exit_code, 1) << c.refused;
    EXPECT_EQ(run.output, TITLE_LINES + READING + OPENING + "Output " + c.refused +
                              " would write over " + c.what + " ...... Aborting!\n" + CLOSING);
    EXPECT_EQ(game.dir.read("BULL.TXT"), "yesterday");
    EXPECT_FALSE(file_exists(game.dir.file("NEW.TXT")));
  }
}

// A score file or the configuration that is not a regular file is told as a
// missing one would be, without waiting on it.
TEST(BulletinRun, InputsThatAreNotRegularFilesAreMissingFiles) {
  // Each kind goes wrong in its own way if simply opened and read: a FIFO waits for a writer, a
  // directory opens but cannot be read, and /dev/zero never ends and would give records made of
  // zeros.
  enum class Kind { Fifo, Directory, DeviceLink };
  const Kind kinds[] = {Kind::Fifo, Kind::Directory, Kind::DeviceLink};
  const char* scores[] = {LAST_MONTH_FILE, ALL_TIME_FILE, MONTHLY_TOP_FILE, SINGLE_GAME_FILE};
  for (Kind kind : kinds) {
    ScratchDir dir;
    // ASSERT_EQ returns from this lambda only, not from the test, and needs a function without a
    // return value.
    auto make = [&](const std::string& name) {
      const std::string path = dir.file(name);
      switch (kind) {
        case Kind::Fifo:
          ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
          break;
        case Kind::Directory:
          std::filesystem::create_directory(path);
          break;
        case Kind::DeviceLink:
          std::filesystem::create_symlink("/dev/zero", path);
          break;
      }
    };
    for (const char* name : scores) make(name);
    write_config(dir, with_outputs("NONE", "BULL.ASC", "NONE"));
    const RunResult run = run_morboard(dir.path(), {});
    EXPECT_EQ(run.exit_code, 0) << int(kind);
    EXPECT_EQ(run.output, TITLE_LINES + READING + OPENING + FOUR_MESSAGES + CLOSING) << int(kind);
    // The same golden file as with no score files at all, so nothing read from these inputs
    // reaches the bulletin.
    expect_golden(dir.read("BULL.ASC"), "no_scores.asc");

    // MORBOARD.CFG is still in the folder and good, so the error also shows that a named file that
    // fails is not replaced by the default one.
    make("OTHER.CFG");
    const RunResult config_run = run_morboard(dir.path(), {"OTHER.CFG"});
    EXPECT_EQ(config_run.exit_code, 1) << int(kind);
    EXPECT_EQ(config_run.output, TITLE_LINES + READING +
                                     "Error Opening OTHER.CFG file for Input ...... Aborting!\n" +
                                     CLOSING)
        << int(kind);
  }
}

// --help and --version answer and end; neither is read as a configuration
// file, and nothing is written.
TEST(BulletinRun, HelpAndVersionAreAnsweredNotOpened) {
  struct Case {
    std::vector<std::string> args;
    std::string output;
  };
  // The whole output is compared, so the title lines must not come before the answer. In the third
  // case the option wins although a configuration is named too.
  const Case cases[] = {
      {{"--help"}, MORBOARD_USAGE_TEXT},
      {{"-h"}, MORBOARD_USAGE_TEXT},
      {{"--help", "MORBOARD.CFG"}, MORBOARD_USAGE_TEXT},
      {{"--version"}, std::string(program_version_line("morboard")) + "\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // A usable configuration is in place, so an option that was taken for a normal run would leave
    // MORBOARD.ANS behind.
    write_config(dir, screen_like_config());
    const RunResult run = run_morboard(dir.path(), c.args);
    EXPECT_EQ(run.exit_code, 0) << c.args[0];
    EXPECT_EQ(run.output, c.output) << c.args[0];
    EXPECT_FALSE(file_exists(dir.file("MORBOARD.ANS"))) << c.args[0];
  }
  const std::string usage = MORBOARD_USAGE_TEXT;
  // The cases above compare the output with this same text and would pass whatever it said, so the
  // parts a user needs are looked for here.
  for (const char* listed : {"CONFIG", "-h, --help", "--version", "MORBOARD.CFG",
                             "would write over one of the game's files"}) {
    EXPECT_NE(usage.find(listed), std::string::npos) << listed;
  }
}

}  // namespace
