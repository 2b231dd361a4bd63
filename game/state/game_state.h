#pragma once
// The table of a visit: the deal, the selection and the game in progress.
// Plain records with fixed arrays, held in the visit and handed by reference
// to what works on them.
#include <cstdint>

// A card by its index in the fixed deck order, 0..51.
using cardId = int16_t;
constexpr cardId NO_CARD = 52;

constexpr int DECK_SIZE = 52;
constexpr int TABLEAU_SIZE = 16;
constexpr int STOCK_SIZE = 36;

// Rank characters and the CP437 suit byte (3 to 6), NUL-terminated.
constexpr int CARD_TEXT_SIZE = 4;
using CardText = char[CARD_TEXT_SIZE];

struct DealState {
  CardText deckText[DECK_SIZE];
  uint16_t dealtFlags[DECK_SIZE];
  CardText tableauText[TABLEAU_SIZE];  // four zero bytes where a position is empty
  cardId tableauCard[TABLEAU_SIZE];    // NO_CARD where a position is empty
  CardText stockText[STOCK_SIZE];      // slot 0 dealt first
  cardId stockCard[STOCK_SIZE];
  int16_t stockCount;  // the top card is slot stockCount - 1
  int16_t cardsLeft;   // 0: the board is cleared
  uint32_t generatorState;
};

struct SelectionState {
  uint16_t selectedFlag[TABLEAU_SIZE];
  uint16_t selectedValue[TABLEAU_SIZE];
  int16_t selectedTotal;
  uint16_t movesLeft;  // a removable group was on the tableau after the last removal
};

struct GameState {
  uint16_t gameScore;
  char pendingDigits[3];  // a position number typed so far
  int16_t pendingCount;
  uint8_t timerRunning;
  uint8_t timerExpired;
  uint8_t gameEndScored;
  int16_t secondsLeft;    // at the last poll
  int32_t gameStartTime;  // clock seconds
  int32_t pausedSeconds;
  int32_t pauseStartTime;
  int32_t resumeTime;
};

// What a game is played on; each game's start sets it up afresh.
struct TableState {
  DealState deal{};
  SelectionState selection{};
  GameState game{};
};
