#pragma once
// The C command of the play screen: the caller's colour choice taken into the record.
#include "game/screens/colour_screen.h"
#include "shared/player_record.h"

struct Visit;

// The chosen colours become the record's, which every screen is drawn in.
void take_colours(PlayerRecord& record, const ColourChoice& chosen);
// Runs the colour screen from the record's colours and takes what the caller chose.
void change_colours(Visit& visit);
