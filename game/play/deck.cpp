/*
 * Shuffles by drawing: a generator started from a 16-bit seed picks card ids, dealtFlags rejects
 * repeats, and the draws fill first the tableau, then the stock. After reset_deck the same seed
 * gives the same deal. Call reset_deck before each deal_from_seed, which neither clears the flags
 * nor loads deckText; with all 52 cards still flagged, draw_random_card would never return.
 */
#include "game/play/deck.h"

#include <cstring>

namespace {

// The order decides every deal together with the generator: never reorder.
const CardText DECK_ORDER[DECK_SIZE] = {
    "A\x03", "3\x04",  "5\x03", "10\x04", "Q\x05", "J\x03", "8\x03",  "7\x05", "4\x04",
    "J\x04", "K\x03",  "K\x05", "K\x06",  "A\x06", "3\x05", "6\x06",  "Q\x06", "2\x03",
    "2\x04", "5\x04",  "4\x05", "7\x03",  "9\x04", "9\x05", "3\x06",  "6\x04", "4\x06",
    "8\x04", "10\x03", "J\x05", "10\x05", "J\x06", "4\x03", "9\x06",  "Q\x03", "8\x06",
    "3\x03", "A\x05",  "6\x03", "2\x05",  "5\x06", "7\x04", "10\x06", "Q\x04", "K\x04",
    "2\x06", "6\x05",  "9\x03", "8\x05",  "7\x06", "5\x05", "A\x04",
};

constexpr uint32_t GENERATOR_MULTIPLIER = 22695477u;

void copy_card_text(CardText& to, const CardText& from) { std::memcpy(to, from, CARD_TEXT_SIZE); }

}  // namespace

char suit_of_text(const char* text) { return text[0] == '1' ? text[2] : text[1]; }

void reset_deck() {
  std::memset(deal.tableauText, 0, sizeof deal.tableauText);
  std::memset(deal.tableauCard, 0, sizeof deal.tableauCard);
  std::memset(deal.stockText, 0, sizeof deal.stockText);
  std::memset(deal.stockCard, 0, sizeof deal.stockCard);
  std::memset(deal.dealtFlags, 0, sizeof deal.dealtFlags);
  for (int id = 0; id < DECK_SIZE; ++id) copy_card_text(deal.deckText[id], DECK_ORDER[id]);
  deal.cardsLeft = DECK_SIZE;
}

void seed_card_generator(uint16_t seed) { deal.generatorState = seed; }

uint16_t next_card_random() {
  // The state wraps modulo 2^32, and the result comes from bits 16 to 30 because the low bits of
  // such a generator repeat in short cycles.
  deal.generatorState = deal.generatorState * GENERATOR_MULTIPLIER + 1u;
  return uint16_t((deal.generatorState >> 16) & 0x7FFFu);
}

cardId draw_random_card() {
  for (;;) {
    const uint32_t r = next_card_random();
    // Scales 0..32767 to ids 0..51: 16384 gives 26 and 32767 gives 51.
    const auto candidate = cardId((r * 52u) / 32768u);
    // A repeat costs another generator step, so any change to this test shifts the cards that
    // follow.
    if (deal.dealtFlags[candidate] == 1) continue;
    deal.dealtFlags[candidate] = 1;
    return candidate;
  }
}

void deal_from_seed(uint16_t seed) {
  seed_card_generator(seed);
  for (int index = 0; index < TABLEAU_SIZE; ++index) {
    const cardId id = draw_random_card();
    copy_card_text(deal.tableauText[index], deal.deckText[id]);
    deal.tableauCard[index] = id;
  }
  for (int slot = 0; slot < STOCK_SIZE; ++slot) {
    const cardId id = draw_random_card();
    copy_card_text(deal.stockText[slot], deal.deckText[id]);
    deal.stockCard[slot] = id;
  }
  deal.cardsLeft = DECK_SIZE;
  deal.stockCount = STOCK_SIZE;
}

void refill_position(int index) {
  if (deal.stockCount > 0) {
    // The stock is used from its last slot down, so the card drawn last is turned up first.
    const int top = deal.stockCount - 1;
    copy_card_text(deal.tableauText[index], deal.stockText[top]);
    deal.tableauCard[index] = deal.stockCard[top];
    --deal.stockCount;
  } else {
    std::memset(deal.tableauText[index], 0, CARD_TEXT_SIZE);
    deal.tableauCard[index] = NO_CARD;
  }
  // Counts the removed card, so it falls even when no stock is left to refill from.
  --deal.cardsLeft;
}
