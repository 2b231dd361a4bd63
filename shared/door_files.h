#pragma once
// Which names in the door's folder are the game's own files (its data files,
// the screens, the session logs), so that neither program writes one of them
// by mistake: morboard's outputs and the door's LogFileName are checked
// against them. Names are compared without regard to ASCII case, since DOS
// names arrive in any case.
#include <cstddef>

// The files the door keeps: the five data files, the rollover mark and the
// caller and node locks.
extern const char* const GAME_DATA_FILES[];
extern const size_t GAME_DATA_FILE_COUNT;

// The screens the door shows, each in any of its forms (MAIN.ANS, help.asc).
extern const char* const SCREEN_NAMES[];
extern const size_t SCREEN_NAME_COUNT;
extern const char* const SCREEN_FORMS[];
extern const size_t SCREEN_FORM_COUNT;

// MORVANTE.<digits>: a node's session log.
bool is_session_log_name(const char* name);
// One of the screens in one of its forms.
bool is_screen_file_name(const char* name);
