/*
 * Holds the tables of the game's own file names and two checks that recognise session log and
 * screen names by pattern.
 */
#include "shared/door_files.h"

#include <cstring>

#include "shared/data_file_names.h"
#include "shared/text_field.h"

const char* const GAME_DATA_FILES[] = {USER_DATA_FILE,   ALL_TIME_FILE,    MONTHLY_TOP_FILE,
                                       LAST_MONTH_FILE,  SINGLE_GAME_FILE, ROLLOVER_MARK_FILE,
                                       CALLER_LOCK_FILE, NODE_LOCK_FILE};
const size_t GAME_DATA_FILE_COUNT = sizeof GAME_DATA_FILES / sizeof GAME_DATA_FILES[0];

const char* const SCREEN_NAMES[] = {"MAIN", "OPENING", "ADOPTED", "HELP", "CALENDAR"};
const size_t SCREEN_NAME_COUNT = sizeof SCREEN_NAMES / sizeof SCREEN_NAMES[0];
const char* const SCREEN_FORMS[] = {".RIP", ".AVT", ".ANS", ".ASC"};
const size_t SCREEN_FORM_COUNT = sizeof SCREEN_FORMS / sizeof SCREEN_FORMS[0];

bool is_session_log_name(const char* name) {
  // name[9] is read only after the nine-character prefix has matched. MORVANTE.12 passes,
  // MORVANTE.DAT stops at the D, and a bare MORVANTE. has no digits.
  if (!ascii_same_text(name, 9, "MORVANTE.") || name[9] == '\0') return false;
  for (const char* p = name + 9; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

bool is_screen_file_name(const char* name) {
  for (size_t s = 0; s < SCREEN_NAME_COUNT; ++s) {
    const size_t length = std::strlen(SCREEN_NAMES[s]);
    // The whole remainder must be a form: help.asc leaves .asc and matches, MAIN2.ANS leaves 2.ANS
    // and does not.
    if (!ascii_same_text(name, length, SCREEN_NAMES[s])) continue;
    for (size_t f = 0; f < SCREEN_FORM_COUNT; ++f) {
      if (ascii_same_text(name + length, SCREEN_FORMS[f])) return true;
    }
  }
  return false;
}
