/*
 * Passes the record's colours through the colour screen and back into the record in memory; saving
 * it is left to other code.
 */
#include "game/session/colour_change.h"

#include "game/session/visit.h"

void take_colours(PlayerRecord& record, const ColourChoice& chosen) {
  copy_text_field(record.backgroundColor, COLOUR_WORD_CAPACITY, chosen.backgroundColor);
  copy_text_field(record.cardColor, COLOUR_WORD_CAPACITY, chosen.cardColor);
}

void change_colours(Visit& visit) {
  PlayerRecord& record = visit.caller.playerRecord;
  take_colours(record, configure_colors(colour_choice_of(record)));
}
