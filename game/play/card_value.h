#pragma once
// The selection value of a card.
#include "game/state/game_state.h"

// Ace 1, two to nine their pips, ten 20, jack 30, queen 40, king 50, no card 0.
int card_text_value(const CardText& text);
// The value of the card in tableau position 1..16 of a deal.
int card_value(const DealState& board, int position);
