#pragma once
// The start-up's steps that bind the door kit, and the names they give it.

struct GameConfig;
struct Visit;

constexpr const char* PROGRAM_TITLE = "Morvante Solitaire Card Game v1.00";
constexpr const char* DEFAULT_CONFIG_FILE = "MORVANTE.CFG";
// The sysop console's endpoint is MORVANTE.<node>.SOCK in the door directory.
constexpr const char* CONSOLE_NAME = "MORVANTE";

// Before door_init: the title, the configuration file and the game's keyword
// handler, which door_init's read of the file has write into settings.
void bind_kit_before_init(GameConfig& settings, const char* config_file_name);
// After door_init: sysop keys, hooks, the MORE prompt, the status help and the kit's texts.
void bind_kit_after_init(Visit& visit);
// At the visit's end: the kit keeps no pointer into it.
void unbind_kit();
