/*
 * Turns a 16-bit seed into a full deal: a small generator draws card ids, and a flag per id keeps
 * a card from coming twice. reset_deck has to run before each deal_from_seed, which relies on
 * clear flags and a filled deckText; with all 52 flags still set, the draw would loop for ever.
 * During play, refill_position moves cards from the stock to the tableau.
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

void reset_deck(DealState& board) {
  std::memset(board.tableauText, 0, sizeof board.tableauText);
  std::memset(board.tableauCard, 0, sizeof board.tableauCard);
  std::memset(board.stockText, 0, sizeof board.stockText);
  std::memset(board.stockCard, 0, sizeof board.stockCard);
  std::memset(board.dealtFlags, 0, sizeof board.dealtFlags);
  for (int id = 0; id < DECK_SIZE; ++id) copy_card_text(board.deckText[id], DECK_ORDER[id]);
  board.cardsLeft = DECK_SIZE;
}

void seed_card_generator(DealState& board, uint16_t seed) { board.generatorState = seed; }

uint16_t next_card_random(DealState& board) {
  board.generatorState = board.generatorState * GENERATOR_MULTIPLIER + 1u;
  return uint16_t((board.generatorState >> 16) & 0x7FFFu);
}

cardId draw_random_card(DealState& board) {
  for (;;) {
    const uint32_t r = next_card_random(board);
    // Scales 0..32767 onto ids 0..51: a draw of 16384 gives 26, and the highest, 32767, gives 51,
    // so the index stays inside the deck.
    const auto candidate = cardId((r * 52u) / 32768u);
    // A repeated card costs another draw, which advances the generator too, so these skips are
    // part of what a seed deals.
    if (board.dealtFlags[candidate] == 1) continue;
    board.dealtFlags[candidate] = 1;
    return candidate;
  }
}

void deal_from_seed(DealState& board, uint16_t seed) {
  seed_card_generator(board, seed);
  for (int index = 0; index < TABLEAU_SIZE; ++index) {
    const cardId id = draw_random_card(board);
    copy_card_text(board.tableauText[index], board.deckText[id]);
    board.tableauCard[index] = id;
  }
  for (int slot = 0; slot < STOCK_SIZE; ++slot) {
    const cardId id = draw_random_card(board);
    copy_card_text(board.stockText[slot], board.deckText[id]);
    board.stockCard[slot] = id;
  }
  board.cardsLeft = DECK_SIZE;
  board.stockCount = STOCK_SIZE;
}

void refill_position(DealState& board, int index) {
  if (board.stockCount > 0) {
    // The stock is used from its end: of 36 cards, slot 35 goes first.
    const int top = board.stockCount - 1;
    copy_card_text(board.tableauText[index], board.stockText[top]);
    board.tableauCard[index] = board.stockCard[top];
    --board.stockCount;
  } else {
    std::memset(board.tableauText[index], 0, CARD_TEXT_SIZE);
    board.tableauCard[index] = NO_CARD;
  }
  // cardsLeft covers tableau and stock together, so it drops for each removed card, whether or not
  // the stock filled the gap.
  --board.cardsLeft;
}
