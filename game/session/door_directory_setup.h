#pragma once
// morvante --setup DIR: a ready door directory made from the files installed with
// the program, without touching any file the sysop already has there.
#include <cstdio>
#include <string>

// Where the shipped screens and sample configurations are, for a program in
// program_dir: share/morvante beside a .deb or prefix install, share/ in the
// folder of an unpacked download, the source tree for a build in build/bin.
struct SetupSource {
  std::string screens;   // MAIN.ANS and the other screen files
  std::string samples;   // MORVANTE.CFG and MORBOARD.CFG
  std::string launcher;  // launch.sh, empty when there is none to copy
};
bool find_setup_source(const std::string& program_dir, SetupSource& source);

// The folder holding the running program (from /proc/self/exe, else argv[0]).
std::string running_program_dir(const char* argv0);

// Copies what the door directory needs into dir (made when missing), keeps every
// file already there, and says on out what it created and what it kept; reasons for
// a failure go to err. Returns the exit code: 0 done, 1 not done.
constexpr int SETUP_DONE = 0;
constexpr int SETUP_FAILED = 1;
int setup_door_directory(const std::string& program_dir, const std::string& dir, std::FILE* out,
                         std::FILE* err);
