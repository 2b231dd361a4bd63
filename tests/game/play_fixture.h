#pragma once
// The game on an in-process door: the harness's fake clock and scripted line
// behind a screen recorder, a visit holding a caller's record in memory, and
// boards set up card by card.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/deck.h"
#include "game/session/visit.h"
#include "shared/player_record.h"
#include "tests/support/door_harness.h"
#include "tests/support/screen_recorder.h"

class PlayFixture : public ::testing::Test {
 protected:
  PlayFixture() {
    DoorPlatform platform = door.platform();
    platform.clock = &screen.clock();
    platform.connection = &screen.line();
    door_set_platform(platform);
    door_init();
    copy_text_field(playerRecord.userName, sizeof playerRecord.userName, "Test Caller");
    const LocalDateTime now = door.clock.local_time();
    playerRecord.visitMonth = uint8_t(now.month);
    playerRecord.visitDay = uint8_t(now.day);
    playerRecord.visitYear = int16_t(now.year);
    copy_text_field(playerRecord.backgroundColor, sizeof playerRecord.backgroundColor, "black");
    copy_text_field(playerRecord.cardColor, sizeof playerRecord.cardColor, "white");
    recordDate = now;
    playDay = now.day - 1;
    playerRecordLoaded = true;
    selection.movesLeft = 1;
    game.timerRunning = 1;
    game.gameStartTime = int32_t(door.clock.now_seconds());
  }
  // The kit still points at the recorder's line: let go of it first.
  ~PlayFixture() override { door_kit_reset(); }

  // Sixteen words such as "10H", "QS" or "--" (empty), and the stock from
  // slot 0 up (the last word is the top card).
  void set_board(const std::string& tableau, const std::string& stock = "") {
    reset_deck(deal);
    std::vector<std::string> words = split(tableau);
    ASSERT_EQ(words.size(), size_t(TABLEAU_SIZE)) << tableau;
    int occupied = 0;
    for (int i = 0; i < TABLEAU_SIZE; ++i) {
      const cardId id = words[size_t(i)] == "--" ? NO_CARD : find_card(words[size_t(i)]);
      place_card(deal.tableauText[i], deal.tableauCard[i], id);
      occupied += id != NO_CARD;
    }
    const std::vector<std::string> slots = split(stock);
    for (size_t i = 0; i < slots.size(); ++i) {
      place_card(deal.stockText[i], deal.stockCard[i], find_card(slots[i]));
    }
    deal.stockCount = int16_t(slots.size());
    deal.cardsLeft = int16_t(occupied + int(slots.size()));
  }

  // A card by rank and suit letter ("10H", "AS").
  cardId find_card(const std::string& word) {
    const char suits[] = {'H', SUIT_HEART, 'D', SUIT_DIAMOND, 'C', SUIT_CLUB, 'S', SUIT_SPADE};
    std::string text = word.substr(0, word.size() - 1);
    for (int i = 0; i < 8; i += 2) {
      if (word.back() == suits[i]) text += suits[i + 1];
    }
    for (cardId id = 0; id < DECK_SIZE; ++id) {
      if (text == deal.deckText[id]) return id;
    }
    ADD_FAILURE() << "no card " << word;
    return 0;
  }

  // The card in a position as rank and suit letter, "--" when empty.
  std::string card_at(int position) {
    const char* text = deal.tableauText[position - 1];
    if (deal.tableauCard[position - 1] == NO_CARD) return "--";
    const char suit = suit_of_text(text);
    const char letters[] = {'?', '?', '?', 'H', 'D', 'C', 'S'};
    return std::string(text, std::strchr(text, suit)) + letters[int(suit)];
  }

  static std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  }

  // 80 CP437 bytes of a row of the caller's screen, everything sent so far applied.
  std::string row(int r) {
    door_flush();
    return screen.terminal().row_text(r);
  }
  TerminalCell cell(int r, int c) {
    door_flush();
    return screen.terminal().cell(r, c);
  }

  // A fresh visit for each test, its parts under the names the game's code
  // gives them.
  Visit visit;
  GameConfig& settings = visit.settings;
  CallerState& caller = visit.caller;
  PlayerRecord& playerRecord = visit.caller.playerRecord;
  LocalDateTime& recordDate = visit.caller.recordDate;
  int& playDay = visit.caller.playDay;
  bool& playerRecordLoaded = visit.caller.playerRecordLoaded;
  DealState& deal = visit.table.deal;
  SelectionState& selection = visit.table.selection;
  GameState& game = visit.table.game;
  DoorHarness door;
  ScreenRecorder screen{door.clock, door.line};

  // The screens' colours: the record's.
  ScreenColours colours() const { return screen_colours(visit.caller.playerRecord); }

 private:
  void place_card(CardText& text, cardId& slot, cardId id) {
    slot = id;
    if (id == NO_CARD) {
      std::memset(text, 0, CARD_TEXT_SIZE);
    } else {
      std::memcpy(text, deal.deckText[id], CARD_TEXT_SIZE);
    }
  }
};
