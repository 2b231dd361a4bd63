// The search for a remaining move: exactly a set of four face cards of one
// rank, or two to seven small cards totalling 15.
#include "game/play/move_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/deck.h"
#include "game/state/game_state.h"

namespace {

// Suit letters of the cases below, as the game's suit bytes.
char suit_byte(char letter) {
  switch (letter) {
    case 'H':
      return SUIT_HEART;
    case 'D':
      return SUIT_DIAMOND;
    case 'C':
      return SUIT_CLUB;
    default:
      return SUIT_SPADE;
  }
}

cardId find_card(const DealState& deal, const std::string& text) {
  for (cardId id = 0; id < DECK_SIZE; ++id) {
    if (text == deal.deckText[id]) return id;
  }
  return NO_CARD;
}

void place(DealState& deal, int index, cardId id) {
  deal.tableauCard[index] = id;
  if (id == NO_CARD) {
    std::memset(deal.tableauText[index], 0, CARD_TEXT_SIZE);
  } else {
    std::memcpy(deal.tableauText[index], deal.deckText[id], CARD_TEXT_SIZE);
  }
}

// Sixteen words such as "10H" or "QS"; "--" leaves a position empty.
void set_tableau(DealState& deal, const std::string& cards) {
  reset_deck(deal);
  std::istringstream in(cards);
  std::string word;
  for (int index = 0; index < TABLEAU_SIZE; ++index) {
    ASSERT_TRUE(in >> word) << cards;
    if (word == "--") {
      place(deal, index, NO_CARD);
      continue;
    }
    const std::string text = word.substr(0, word.size() - 1) + suit_byte(word.back());
    const cardId id = find_card(deal, text);
    ASSERT_NE(id, NO_CARD) << word;
    place(deal, index, id);
  }
}

struct SearchCase {
  const char* name;
  const char* tableau;
  int expected;
};

const SearchCase kSearchCases[] = {
    {"four queens and nothing else", "QH QD QC QS 10H 10D 10C JH JD JC KH KD KC 9H 9D 9C", 1},
    {"four kings scattered", "KH 9D 9C JH KD 9H 10D KC 10C JD 8S KS 8H 8D QC QS", 1},
    {"only eight small cards make 15", "AH AD AC AS 2H 2D 2C 5S 10H 10D QC JH JD QD KH KD", 0},
    {"face cards only, no four of a rank", "10H 10D 10C JH JD JC QH QD QC KH KD KC -- -- -- --", 0},
    {"seven and eight", "7H 8D 10C JH JD JC QH QD QC KH KD KC 10H 10D 9S 9C", 1},
    {"exactly seven cards", "AH AD AC AS 2H 2D 7S 10H 10D JH JD JC QH QD KH KD", 1},
    {"three queens, the fourth gone", "QH QD QC -- 9S 9C 9D 9H 8S 8C 8D 8H KS KH KD 10S", 0},
    {"nines and eights never pair", "9S 9C 9D 9H 8S 8C 8D 8H -- -- -- -- -- -- -- --", 0},
    {"two fives and a five", "5S 5C 5D -- -- -- -- -- -- -- -- -- -- -- -- --", 1},
    {"an empty tableau", "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --", 0},
    {"a single card", "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- 6H", 0},
    {"equal values in different positions", "AH AD 9H 4C -- -- -- -- -- -- -- -- -- -- -- --", 1},
};

TEST(game_move_search, AnswersTheCases) {
  DealState deal{};
  for (const SearchCase& c : kSearchCases) {
    set_tableau(deal, c.tableau);
    EXPECT_EQ(any_move_left(deal), c.expected) << c.name;
  }
}

// Every subset of the occupied positions, tried one by one.
int brute_force_move_left(const DealState& deal) {
  int small[TABLEAU_SIZE];
  int n = 0;
  int faces[4] = {};
  for (int i = 0; i < TABLEAU_SIZE; ++i) {
    if (deal.tableauCard[i] == NO_CARD) continue;
    switch (deal.tableauText[i][0]) {
      case '1':
        ++faces[0];
        break;
      case 'J':
        ++faces[1];
        break;
      case 'Q':
        ++faces[2];
        break;
      case 'K':
        ++faces[3];
        break;
      case 'A':
        small[n++] = 1;
        break;
      default:
        small[n++] = deal.tableauText[i][0] - '0';
        break;
    }
  }
  for (int f : faces) {
    if (f == 4) return 1;
  }
  for (uint32_t mask = 0; mask < (1u << n); ++mask) {
    const int size = __builtin_popcount(mask);
    if (size < 2 || size > 7) continue;
    int sum = 0;
    for (int i = 0; i < n; ++i) {
      if (mask & (1u << i)) sum += small[i];
    }
    if (sum == 15) return 1;
  }
  return 0;
}

TEST(game_move_search, AgreesWithBruteForceOnRandomTableaux) {
  std::mt19937 rng(20240501);
  int with_move = 0, without = 0;
  DealState deal{};
  for (int round = 0; round < 40000; ++round) {
    reset_deck(deal);
    cardId ids[DECK_SIZE];
    for (int i = 0; i < DECK_SIZE; ++i) ids[i] = cardId(i);
    std::shuffle(ids, ids + DECK_SIZE, rng);
    // Rounds range from full boards to nearly empty ones, where few moves remain.
    const int empties = int(rng() % TABLEAU_SIZE);
    for (int i = 0; i < empties; ++i) ids[i] = NO_CARD;
    std::shuffle(ids, ids + TABLEAU_SIZE, rng);
    for (int i = 0; i < TABLEAU_SIZE; ++i) place(deal, i, ids[i]);
    const int expected = brute_force_move_left(deal);
    ASSERT_EQ(any_move_left(deal), expected) << "round " << round;
    (expected ? with_move : without) += 1;
  }
  // Both answers must have come up for the comparison to mean anything.
  EXPECT_GT(with_move, 1000);
  EXPECT_GT(without, 1000);
}

// Random boards drawn from a pool of cards, with a number of occupied positions.
void check_random_boards(const std::vector<int>& pool, int min_occupied, int max_occupied,
                         uint32_t seed, int rounds) {
  std::mt19937 rng(seed);
  std::vector<int> ids = pool;
  DealState deal{};
  for (int round = 0; round < rounds; ++round) {
    reset_deck(deal);
    std::shuffle(ids.begin(), ids.end(), rng);
    const int occupied = min_occupied + int(rng() % uint32_t(max_occupied - min_occupied + 1));
    for (int i = 0; i < TABLEAU_SIZE; ++i)
      place(deal, i, i < occupied ? cardId(ids[size_t(i)]) : NO_CARD);
    ASSERT_EQ(any_move_left(deal), brute_force_move_left(deal)) << "round " << round;
  }
}

TEST(game_move_search, AgreesWithBruteForceOnSmallCardsOnly) {
  const std::vector<int> small = {0,  1,  2,  6,  7,  8,  13, 14, 15, 17, 18, 19,
                                  20, 21, 22, 23, 24, 25, 26, 27, 32, 33, 35, 36,
                                  37, 38, 39, 40, 41, 45, 46, 47, 48, 49, 50, 51};
  check_random_boards(small, 2, 16, 7, 20000);
}

TEST(game_move_search, AgreesWithBruteForceWhereOnlyLongGroupsMakeFifteen) {
  // Aces to fives on eight to eleven positions: here a total of 15 often
  // needs eight or more cards, which the search must not count.
  const std::vector<int> low = {0,  1,  2,  8,  13, 14, 17, 18, 19, 20,
                                24, 26, 32, 36, 37, 39, 40, 45, 50, 51};
  check_random_boards(low, 8, 11, 11, 20000);
}

}  // namespace
