#pragma once
// The door program from start-up to exit, and the screens of the main menu.
#include "doorkit/door/door.h"
#include "game/screens/screen_pens.h"

struct GameConfig;
struct Visit;

// Runs the whole door on the given platform for a visit of its own; returns
// the errorlevel.
int morvante_main(DoorPlatform platform);
// The same for the given visit, which must be fresh (a test looks at it
// afterwards).
int run_visit(DoorPlatform platform, Visit& visit);

// The opening screens, left in the caller's background colour for what follows.
void show_opening_screens(ScreenColours colours);
void timed_pause(bool show_text);
void show_main_menu(ScreenColours colours);
void show_help_screen(ScreenColours colours);
// Returns the key the caller left with: Q, or G for a log-off.
int16_t main_menu_loop(Visit& visit);
// G logs off when the settings allow it; anything else returns to the BBS.
void leave_door(const GameConfig& settings, int16_t key);
