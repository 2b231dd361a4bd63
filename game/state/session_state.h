#pragma once
// State the session's screens share.
#include <cstdint>

#include "shared/player_record.h"

// The colour words the screens are drawn in: the caller's own from the load
// of their record on, as the colour screen changes them. The sysop's defaults
// stay in gameConfig.
struct SessionColours {
  char backgroundColor[COLOUR_WORD_CAPACITY];
  char cardColor[COLOUR_WORD_CAPACITY];
};
extern SessionColours sessionColours;
