// morvante --setup: the shared files found beside the program as each kind of
// install lays them out, copied into a fresh door directory, and never a file
// the sysop already has overwritten.
#include "game/session/door_directory_setup.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "doorkit/codecs/command_line.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Small stand-ins that name themselves, so a copy shows where it came from.
void lay_out_source(const ScratchDir& root, const std::string& screens, const std::string& samples,
                    const std::string& launcher) {
  for (const char* name : {"MAIN.ANS", "MAIN.ASC", "OPENING.AVT", "HELP.ANS", "CALENDAR.ASC"})
    root.write(screens + "/" + name, std::string("screen ") + name + "\r\n");
  // A bystander among the screens: the setup must pick out screen files, not copy the whole
  // folder.
  root.write(screens + "/notes.txt", "not a screen\n");
  root.write(samples + "/MORVANTE.CFG", "; sample MORVANTE.CFG\r\nGAMESPERDAY 10\r\n");
  root.write(samples + "/MORBOARD.CFG", "; sample MORBOARD.CFG\r\n");
  // An empty launcher name means this layout ships none.
  if (!launcher.empty()) {
    root.write(launcher, "#!/bin/sh\nexec ./morvante \"$@\"\n");
    // The execute bit is set here so that the test can check that the copied launcher still has
    // it.
    fs::permissions(root.file(launcher), fs::perms(0755));
  }
}

// Runs the setup with its two streams captured.
struct SetupRun {
  int code;
  std::string out;
  std::string err;
};
SetupRun run_setup(const std::string& program_dir, const std::string& dir) {
  char* out_text = nullptr;
  char* err_text = nullptr;
  size_t out_size = 0;
  size_t err_size = 0;
  // The memory stream allocates and grows the buffer itself, and passes its address and size back
  // through the two pointers.
  FILE* out = open_memstream(&out_text, &out_size);
  FILE* err = open_memstream(&err_text, &err_size);
  const int code = setup_door_directory(program_dir, dir, out, err);
  // The buffer pointers are dependable only after a flush or close, so both streams are closed
  // before the texts are read.
  fclose(out);
  fclose(err);
  // Building a std::string from a null pointer is undefined, hence the fallback to an empty text.
  SetupRun run{code, out_text ? out_text : "", err_text ? err_text : ""};
  // The buffers outlive their streams and belong to the caller. By now the strings hold their own
  // copies.
  free(out_text);
  free(err_text);
  return run;
}

// The seven files a new door directory gets from any layout: five screens and two configurations.
// The launcher is checked separately, as the build tree has none.
const char* const DOOR_FILES[] = {"MAIN.ANS",     "MAIN.ASC",     "OPENING.AVT", "HELP.ANS",
                                  "CALENDAR.ASC", "MORVANTE.CFG", "MORBOARD.CFG"};

TEST(DoorDirectorySetup, FindsTheFilesOfEachInstall) {
  const struct {
    const char* kind;
    const char* program_dir;
    const char* screens;
    const char* samples;
    const char* launcher;  // "" when the layout has none
  } cases[] = {
      {".deb or prefix", "usr/games", "usr/share/morvante/screens", "usr/share/morvante/samples",
       "usr/share/morvante/launch.sh"},
      {"unpacked download", "morvante-1.0.0", "morvante-1.0.0/share/screens",
       "morvante-1.0.0/share/samples", "morvante-1.0.0/share/launch.sh"},
      {"build tree", "src/build/bin", "src/screens", "src/docs/samples", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ScratchDir root("morvante-setup");
    lay_out_source(root, c.screens, c.samples, c.launcher);
    fs::create_directories(root.file(c.program_dir));
    SetupSource source;
    ASSERT_TRUE(find_setup_source(root.file(c.program_dir), source));
    EXPECT_EQ(source.screens, root.file(c.screens));
    EXPECT_EQ(source.samples, root.file(c.samples));
    EXPECT_EQ(source.launcher, *c.launcher ? root.file(c.launcher) : "");

    const std::string door = root.file("bbs/doors/morvante");
    const SetupRun run = run_setup(root.file(c.program_dir), door);
    EXPECT_EQ(run.code, SETUP_DONE) << run.err;
    for (const char* name : DOOR_FILES) {
      const std::string from =
          std::string(fs::path(name).extension() == ".CFG" ? c.samples : c.screens) + "/" + name;
      EXPECT_EQ(read_whole_file(door + "/" + name), root.read(from)) << name;
      EXPECT_NE(run.out.find("created " + door + "/" + name), std::string::npos) << name;
    }
    EXPECT_FALSE(fs::exists(door + "/notes.txt"));
    EXPECT_EQ(fs::exists(door + "/launch.sh"), *c.launcher != 0);
    if (*c.launcher) {
      EXPECT_NE(fs::status(door + "/launch.sh").permissions() & fs::perms::owner_exec,
                fs::perms::none);
    }
  }
}

TEST(DoorDirectorySetup, KeepsWhatTheSysopAlreadyHas) {
  ScratchDir root("morvante-setup");
  // The program sits in bin here, beside share, where the first test had usr/games beside
  // usr/share.
  lay_out_source(root, "share/morvante/screens", "share/morvante/samples", "");
  fs::create_directories(root.file("bin"));
  const std::string edited = "; my board\r\nGAMESPERDAY 3\r\nSECONDSPERGAME 120\r\n";
  // Two of the seven files are in place before the setup runs, one configuration and one screen,
  // both with contents unlike the samples.
  root.write("door/MORVANTE.CFG", edited);
  root.write("door/MAIN.ANS", "my own main menu");
  const SetupRun first = run_setup(root.file("bin"), root.file("door"));
  ASSERT_EQ(first.code, SETUP_DONE) << first.err;
  EXPECT_EQ(root.read("door/MORVANTE.CFG"), edited);
  EXPECT_EQ(root.read("door/MAIN.ANS"), "my own main menu");
  EXPECT_NE(first.out.find("kept    " + root.file("door/MORVANTE.CFG")), std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("created " + root.file("door/MORBOARD.CFG")), std::string::npos);
  // Seven files less the two kept make five; this layout has no launcher to add to the count.
  EXPECT_NE(first.out.find("(5 files created)"), std::string::npos) << first.out;

  // A second run changes nothing and says so.
  const SetupRun again = run_setup(root.file("bin"), root.file("door"));
  // Having nothing left to create still counts as success.
  EXPECT_EQ(again.code, SETUP_DONE);
  EXPECT_EQ(again.out.find("created "), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("(0 files created)"), std::string::npos) << again.out;
  EXPECT_EQ(root.read("door/MORVANTE.CFG"), edited);
}

// The names of the regular files in dir, sorted.
std::vector<std::string> file_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An unpacked download is a door directory in use: its CFGs edited, morboard's
// bulletins and the game's files beside the screens. A new folder made from it
// gets exactly the files of share/, as shipped, and none of those.
TEST(DoorDirectorySetup, AnUnpackedDownloadInUseGivesOnlyTheShippedFiles) {
  ScratchDir root("morvante-setup");
  lay_out_source(root, "dl/share/screens", "dl/share/samples", "dl/share/launch.sh");
  // The release's list: every file of share/ that a door directory gets, by the
  // name it has there, and where share/ holds it.
  std::vector<std::pair<std::string, std::string>> shipped;
  for (const char* sub : {"dl/share/screens", "dl/share/samples", "dl/share"})
    for (const std::string& name : file_names(root.file(sub)))
      if (name != "notes.txt") shipped.push_back({name, std::string(sub) + "/" + name});
  std::sort(shipped.begin(), shipped.end());
  // The download's own folder as a sysop leaves it: the shipped files beside
  // the program, then edited, and what the door and morboard wrote there.
  for (const auto& [name, from] : shipped) root.write("dl/" + name, root.read(from));
  root.write("dl/MORVANTE.CFG", "; my board\r\nDoorDir " + root.file("dl") + "\r\n");
  root.write("dl/MORBOARD.CFG", "; my bulletins\r\n");
  root.write("dl/MAIN.ANS", "my own main menu");
  for (const char* made : {"MORBOARD.ANS", "MORBOARD.ASC", "MORBOARD.RIP", "MORBOARD.AVT",
                           "ADOPTED.ANS", "MORVANTE.DAT", "DOOR.LOG"})
    root.write(std::string("dl/") + made, std::string("the sysop's ") + made);

  const std::string door = root.file("new");
  const SetupRun run = run_setup(root.file("dl"), door);
  ASSERT_EQ(run.code, SETUP_DONE) << run.err;
  std::vector<std::string> names;
  for (const auto& [name, from] : shipped) {
    names.push_back(name);
    EXPECT_EQ(read_whole_file(door + "/" + name), root.read(from)) << name;
  }
  EXPECT_EQ(file_names(door), names);
}

// A sample that sets DoorDir would make the new folder's door keep its data in
// that other folder: setup refuses it before it makes anything.
TEST(DoorDirectorySetup, ASampleThatSetsDoorDirIsRefused) {
  const struct {
    const char* line;
    bool refused;
  } cases[] = {
      {"DoorDir /bbs/doors/old", true},
      {"  doordir ../old", true},
      {";DoorDir /bbs/doors/old", false},
      {"DoorDir", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScratchDir root("morvante-setup");
    lay_out_source(root, "share/morvante/screens", "share/morvante/samples", "");
    root.write("share/morvante/samples/MORVANTE.CFG",
               std::string("; sample\r\n") + c.line + "\r\nGAMESPERDAY 10\r\n");
    fs::create_directories(root.file("bin"));
    const SetupRun run = run_setup(root.file("bin"), root.file("door"));
    EXPECT_EQ(run.code, c.refused ? SETUP_FAILED : SETUP_DONE) << run.err;
    EXPECT_EQ(fs::exists(root.file("door")), !c.refused);
    if (c.refused) {
      EXPECT_NE(run.err.find("sets DoorDir"), std::string::npos) << run.err;
    }
  }
}

TEST(DoorDirectorySetup, FailuresSayWhyAndLeaveNothingHalfDone) {
  ScratchDir root("morvante-setup");
  // The first folder has nothing beside it at all, the second only a screen.
  fs::create_directories(root.file("lonely/bin"));
  // Screens without a sample configuration are no source either.
  root.write("half/share/morvante/screens/MAIN.ANS", "main");
  fs::create_directories(root.file("half/bin"));
  for (const char* program_dir : {"lonely/bin", "half/bin"}) {
    SCOPED_TRACE(program_dir);
    SetupSource source;
    EXPECT_FALSE(find_setup_source(root.file(program_dir), source));
    const SetupRun run = run_setup(root.file(program_dir), root.file("door"));
    EXPECT_EQ(run.code, SETUP_FAILED);
    EXPECT_NE(run.err.find("not installed beside " + root.file(program_dir)), std::string::npos)
        << run.err;
    // The missing source must be noticed before the door directory is made, or an empty folder
    // would stay behind.
    EXPECT_FALSE(fs::exists(root.file("door")));
  }

  // Gives the same root a complete source, so the only thing left to fail is the target path.
  lay_out_source(root, "share/morvante/screens", "share/morvante/samples", "");
  fs::create_directories(root.file("bin"));
  // An ordinary file holds the name, so no directory can be made there. The last check proves that
  // it was not replaced or emptied.
  root.write("in-the-way", "a file where the door directory should go");
  const SetupRun blocked = run_setup(root.file("bin"), root.file("in-the-way"));
  EXPECT_EQ(blocked.code, SETUP_FAILED);
  EXPECT_NE(blocked.err.find("cannot make the door directory " + root.file("in-the-way")),
            std::string::npos)
      << blocked.err;
  EXPECT_EQ(root.read("in-the-way"), "a file where the door directory should go");
}

TEST(DoorDirectorySetup, CommandLineOption) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char* dir;
  } cases[] = {
      {{"--setup", "/bbs/doors/morvante"}, true, "/bbs/doors/morvante"},
      {{"--setup=/bbs/doors/morvante"}, true, "/bbs/doors/morvante"},
      {{"--setup"}, false, ""},
      {{"--setup="}, false, ""},
  };
  for (const auto& c : cases) {
    // The pointers lead into strings owned by the case table, which outlives the call. No null
    // pointer closes the array, so the parser must keep to the count it is given.
    std::vector<char*> argv{const_cast<char*>("morvante")};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    CommandLine line;
    std::string error;
    EXPECT_EQ(parse_command_line(int(argv.size()), argv.data(), line, error), c.ok) << c.args[0];
    // Checked for the refused lines as well: a missing or empty directory has to leave setup_dir
    // empty.
    EXPECT_EQ(line.setup_dir, c.dir) << c.args[0];
    if (!c.ok) {
      EXPECT_NE(error.find("--setup"), std::string::npos) << error;
    }
  }
  EXPECT_NE(command_line_usage("morvante").find("--setup DIR"), std::string::npos);
}

}  // namespace
