#pragma once
// The screens without which the door cannot run (OPENING, MAIN, HELP), with
// the texts of each one's failure.

struct RequiredScreen {
  const char* base_name;
  const char* caller_text;  // "...Aborting" to the caller
  const char* log_text;     // the session log's line
};

constexpr RequiredScreen OPENING_SCREEN = {"OPENING",
                                           "\n\rError Opening Opening Screen...Aborting\n\r",
                                           "Error Opening OPENING.ANS or OPENING.ASC"};
constexpr RequiredScreen MAIN_SCREEN = {"MAIN", "\n\rError Opening Main Menu Screen...Aborting\n\r",
                                        "Error Opening MAIN.ANS or MAIN.ASC"};
constexpr RequiredScreen HELP_SCREEN = {"HELP", "\n\rError Opening Help Screen...Aborting\n\r",
                                        "Error Opening HELP.ANS or HELP.ASC"};

// Tells the caller, logs the failure and where the screen was looked for
// (full paths), and ends the door with errorlevel 12.
void end_for_missing_screen(const RequiredScreen& screen);

// Before the caller's record is loaded, so before any data file is created:
// a door started in the wrong folder ends here with errorlevel 12, its reason
// in the session log and on the sysop's console (hosts keep a door's
// standard error), its last text sent to the caller.
void check_required_screens();
