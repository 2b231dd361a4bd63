#pragma once
// The door program from start-up to exit, and the screens of the main menu.
#include "doorkit/door/door.h"

// Runs the whole door on the given platform; returns the errorlevel.
int morvante_main(DoorPlatform platform);

void show_opening_screens();
void timed_pause(bool show_text);
void show_main_menu();
void show_help_screen();
// Returns the key the caller left with: Q, or G for a log-off.
struct Visit;
int16_t main_menu_loop(Visit& visit);
void leave_door(int16_t key);
