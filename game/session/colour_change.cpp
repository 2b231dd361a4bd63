#include "game/session/colour_change.h"

#include "game/screens/colour_screen.h"
#include "game/state/player_state.h"
#include "shared/player_record.h"

void take_colours(const SessionColours& chosen) {
  sessionColours = chosen;
  copy_text_field(playerRecord.backgroundColor, COLOUR_WORD_CAPACITY, chosen.backgroundColor);
  copy_text_field(playerRecord.cardColor, COLOUR_WORD_CAPACITY, chosen.cardColor);
}

void change_colours() { take_colours(configure_colors(sessionColours)); }
