#pragma once
// The 52-card deck in its fixed order, the shuffle, the deal into sixteen
// tableau positions and a 36-card stock, and the refill of a position.
#include <cstdint>

#include "game/state/game_state.h"

// CP437 suit glyphs.
constexpr char SUIT_HEART = 3;
constexpr char SUIT_DIAMOND = 4;
constexpr char SUIT_CLUB = 5;
constexpr char SUIT_SPADE = 6;

// The suit byte of a card text: the third byte of a ten's, else the second.
char suit_of_text(const char* text);

// Puts the deck in its fixed order and empties the deal.
void reset_deck(DealState& board);

// The deal's own generator: seeded, then 0..32767 a draw.
void seed_card_generator(DealState& board, uint16_t seed);
uint16_t next_card_random(DealState& board);
// A card not yet dealt in this deal, marked dealt.
cardId draw_random_card(DealState& board);
// Deals the tableau and the stock from a seed, without drawing anything.
void deal_from_seed(DealState& board, uint16_t seed);
// Fills a tableau index (0..15) whose card was removed: the stock's top card,
// or empty once the stock is used up.
void refill_position(DealState& board, int index);
