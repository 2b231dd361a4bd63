// The deck order and the generator decide every deal, so they are checked
// against a model written here from the rules alone (its own card table and
// generator, sharing no code with the game), and against deals worked out
// once with that model for a few seeds.
#include "game/play/deck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/state/game_state.h"

namespace {

// The independent model: cards as rank and suit letter.
const char* const MODEL_ORDER =
    "AH 3D 5H 10D QC JH 8H 7C 4D JD KH KC KS AS 3C 6S QS 2H 2D 5D 4C 7H 9D 9C 3S 6D "
    "4S 8D 10H JC 10C JS 4H 9S QH 8S 3H AC 6H 2C 5S 7D 10S QD KD 2S 6C 9H 8C 7S 5C AD";

// Words are parted by white space, so a table line that continues in the next literal needs its
// trailing blank, or two cards would run together.
std::vector<std::string> split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// All 52 cards in dealing order: sixteen positions, then stock slots 0..35.
std::vector<std::string> model_deal(uint16_t seed) {
  // Split once and kept, as the test over all seeds calls this function 65536 times.
  static const std::vector<std::string> order = split(MODEL_ORDER);
  uint32_t state = seed;
  bool dealt[52] = {};
  std::vector<std::string> out;
  while (out.size() < 52) {
    // Unsigned arithmetic wraps at 32 bits, which the generator relies on. Seed 0 gives state 1,
    // so r is 0 and the first card is number 0, AH.
    state = state * 22695477u + 1u;
    const uint32_t r = (state >> 16) & 0x7FFFu;
    // Scales 0..32767 to 0..51: the largest r gives 1703884 / 32768, which is 51.
    const uint32_t card = r * 52u / 32768u;
    // A card already dealt is skipped, but the state has moved on. With seed 0 the second draw has
    // r = 346, which is card 0 again, so nothing is dealt for it.
    if (dealt[card]) continue;
    dealt[card] = true;
    out.push_back(order[card]);
  }
  return out;
}

// A game card text in the model's letters.
std::string letters(const char* text) {
  const char suit = suit_of_text(text);
  // The rank is everything before the suit byte, one character or the two of "10"; the text must
  // contain that byte.
  const char* rank_end = std::strchr(text, suit);
  std::string rank(text, size_t(rank_end - text));
  // Indexed by the suit byte itself, 3 to 6 for H, D, C and S, so "10" followed by byte 4 becomes
  // "10D".
  const char names[] = {'?', '?', '?', 'H', 'D', 'C', 'S'};
  return rank + names[int(suit)];
}

// Deals seed into deal; the tableau and the stock as letters.
std::vector<std::string> game_deal(DealState& deal, uint16_t seed) {
  // The reset comes first so that one DealState can serve many seeds in a row.
  reset_deck(deal);
  deal_from_seed(deal, seed);
  std::vector<std::string> out;
  for (const auto& text : deal.tableauText) out.push_back(letters(text));
  for (const auto& text : deal.stockText) out.push_back(letters(text));
  return out;
}

struct KnownDeal {
  uint16_t seed;
  const char* tableau;
  const char* stock;
};

// Worked out with the model above.
const KnownDeal kKnownDeals[] = {
    {0, "AH 2H 3D 2D KC 8D KH 3H 7S 3C 9C JH JC 5H 4D 10S",
     "8S 2C QD 9D 8C JS QH 10H AC 7H 8H 3S 6D 2S AS JD 9S 4H 5S 4C 5D 10C 7D 6S KS AD 10D 5C "
     "6C 9H 6H 4S 7C QS QC KD"},
    {1997, "JH 2S 2D 6D 7S AC 5S JD 7D 10D 2C QD QS 4S 5C 4D",
     "KS AD 7H 7C AH JC KH 5D 6S 8S 3H JS 10S AS 5H 2H 9H 10C 8C QC 9C 3D 3S KD 6H 3C 4C 6C "
     "9D 8D 10H QH 8H 9S KC 4H"},
    {31000, "4H AD 2D 6S 2C KC 10S 8D 10H 5H 6H KD 3H 2H 4D 3D",
     "QH KH AS 8C QC JS 8S 7S 4S 9D 10C 9H 10D 5D 6C 4C QS QD 7H JD 9C JH AC KS 9S 3C AH 2S "
     "7D 8H 3S 5C 5S 6D JC 7C"},
    {65535, "JS 3H 7H 8H QS 4C 5S 8D 10C 5H 9S 7S 3C QC JD 6D",
     "5C AD 4D QD 4S 10D KC 7D 9C KH KD 10S 6S 6H 2C AC 9H 3D 3S 10H AH QH 2H 2S 4H 2D JC 5D "
     "JH 8S KS 7C 8C AS 6C 9D"},
};

TEST(game_deck, KnownSeedsDealTheirTableauAndStock) {
  DealState deal{};
  for (const KnownDeal& k : kKnownDeals) {
    const std::vector<std::string> got = game_deal(deal, k.seed);
    const std::vector<std::string> tableau(got.begin(), got.begin() + TABLEAU_SIZE);
    const std::vector<std::string> stock(got.begin() + TABLEAU_SIZE, got.end());
    EXPECT_EQ(tableau, split(k.tableau)) << "seed " << k.seed;
    EXPECT_EQ(stock, split(k.stock)) << "seed " << k.seed;
    EXPECT_EQ(deal.stockCount, STOCK_SIZE);
    // Dealing takes no card out of the count; cardsLeft falls only as positions are refilled.
    EXPECT_EQ(deal.cardsLeft, DECK_SIZE);
  }
}

TEST(game_deck, EverySeedDealsAsTheModelDoes) {
  DealState deal{};
  // The counter is wider than a seed on purpose: a 16-bit one would wrap from 65535 to 0 and the
  // loop would never end.
  for (uint32_t seed = 0; seed <= 0xFFFF; ++seed) {
    ASSERT_EQ(game_deal(deal, uint16_t(seed)), model_deal(uint16_t(seed))) << "seed " << seed;
  }
}

TEST(game_deck, ADealHoldsEveryCardOnceWithItsIdentity) {
  DealState deal{};
  game_deal(deal, 4711);
  bool seen[DECK_SIZE] = {};
  // The range is asserted before id is used as an index. Sixteen and 36 different numbers below 52
  // leave no card out.
  auto check = [&](cardId id, const char* text) {
    ASSERT_GE(id, 0);
    ASSERT_LT(id, DECK_SIZE);
    EXPECT_FALSE(seen[id]);
    seen[id] = true;
    EXPECT_STREQ(text, deal.deckText[id]);
    EXPECT_EQ(deal.dealtFlags[id], 1);
  };
  for (int i = 0; i < TABLEAU_SIZE; ++i) check(deal.tableauCard[i], deal.tableauText[i]);
  for (int i = 0; i < STOCK_SIZE; ++i) check(deal.stockCard[i], deal.stockText[i]);
}

TEST(game_deck, TensAloneHaveThreeCharacterTexts) {
  DealState deal{};
  reset_deck(deal);
  const std::vector<std::string> order = split(MODEL_ORDER);
  for (int id = 0; id < DECK_SIZE; ++id) {
    const char* text = deal.deckText[id];
    EXPECT_EQ(letters(text), order[size_t(id)]) << "card " << id;
    const bool ten = order[size_t(id)].rfind("10", 0) == 0;
    EXPECT_EQ(std::strlen(text), ten ? 3u : 2u) << "card " << id;
    // Holds for two-character texts as well, so the byte after their terminator must be zero too.
    EXPECT_EQ(text[3], '\0');
  }
}

TEST(game_deck, ResetEmptiesTheDealAndCountsFiftyTwo) {
  DealState deal{};
  // A full deal first, so that the reset has something to clear.
  game_deal(deal, 99);
  reset_deck(deal);
  for (int i = 0; i < TABLEAU_SIZE; ++i) {
    EXPECT_EQ(deal.tableauCard[i], 0);
    EXPECT_EQ(deal.tableauText[i][0], '\0');
  }
  for (int i = 0; i < STOCK_SIZE; ++i) EXPECT_EQ(deal.stockCard[i], 0);
  for (int id = 0; id < DECK_SIZE; ++id) EXPECT_EQ(deal.dealtFlags[id], 0);
  EXPECT_EQ(deal.cardsLeft, DECK_SIZE);
}

TEST(game_deck, RefillsComeFromTheLastDealtSlotDown) {
  DealState deal{};
  game_deal(deal, 1234);
  cardId stock[STOCK_SIZE];
  // The order is saved beforehand, so the comparison does not depend on what refill_position
  // leaves in used stock slots.
  std::memcpy(stock, deal.stockCard, sizeof stock);
  for (int n = 0; n < STOCK_SIZE; ++n) {
    // The 36 refills go round the sixteen positions twice and then fill the first four again. The
    // first takes slot 35, the last slot 0.
    const int index = n % TABLEAU_SIZE;
    refill_position(deal, index);
    EXPECT_EQ(deal.tableauCard[index], stock[STOCK_SIZE - 1 - n]);
    EXPECT_STREQ(deal.tableauText[index], deal.deckText[stock[STOCK_SIZE - 1 - n]]);
    EXPECT_EQ(deal.stockCount, STOCK_SIZE - 1 - n);
    EXPECT_EQ(deal.cardsLeft, DECK_SIZE - 1 - n);
  }
  EXPECT_EQ(deal.stockCount, 0);
}

TEST(game_deck, WithTheStockGoneRemovedPositionsStayEmpty) {
  DealState deal{};
  game_deal(deal, 1234);
  // Uses up the stock on one position, which leaves cardsLeft at 16; the sixteen removals below
  // bring it to 0.
  for (int n = 0; n < STOCK_SIZE; ++n) refill_position(deal, 0);
  for (int index = 0; index < TABLEAU_SIZE; ++index) {
    refill_position(deal, index);
    EXPECT_EQ(deal.tableauCard[index], NO_CARD);
    const char zeros[CARD_TEXT_SIZE] = {};
    // The whole field is compared, so no byte of the old card may remain behind the terminator.
    EXPECT_EQ(std::memcmp(deal.tableauText[index], zeros, CARD_TEXT_SIZE), 0);
  }
  EXPECT_EQ(deal.cardsLeft, 0);
  EXPECT_EQ(deal.stockCount, 0);
}

}  // namespace
