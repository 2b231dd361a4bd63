// Whole games played through the in-process door: keys arrive on the fake
// clock, so a 300-second game runs in milliseconds.
#include "game/session/game_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "doorkit/door/door.h"
#include "game/play/deck.h"
#include "game/play/move_search.h"
#include "game/screens/play_screen.h"
#include "game/session/card_picks.h"
#include "game/session/game_end.h"
#include "game/state/game_state.h"
#include "shared/data_file_names.h"
#include "shared/player_record.h"
#include "tests/game/play_fixture.h"

namespace {

using Group = std::vector<int>;  // positions 1..16, ascending

// The board as the planner sees it: cards by id, refilled from the stock's top.
struct Board {
  cardId tableau[TABLEAU_SIZE];
  // The top of the stock is stock[stock_count - 1], so cards are taken from the highest slot down.
  cardId stock[STOCK_SIZE];
  int stock_count;
  int cards_left;
};

// The deck in its fixed order, which names every card by its id.
const DealState& fixed_deck() {
  static const DealState deck = [] {
    DealState d{};
    reset_deck(d);
    return d;
  }();
  return deck;
}

char rank_of(cardId id) { return fixed_deck().deckText[id][0]; }

// An ace counts 1 and 2 to 9 their number. Tens and faces give 0, which callers use as the test
// for a card that can't be part of a fifteen.
int small_value(cardId id) {
  const char r = rank_of(id);
  return r == 'A' ? 1 : (r >= '2' && r <= '9') ? r - '0' : 0;
}

Board board_of_deal(const DealState& deal) {
  Board b{};
  for (int i = 0; i < TABLEAU_SIZE; ++i) b.tableau[i] = deal.tableauCard[i];
  for (int i = 0; i < STOCK_SIZE; ++i) b.stock[i] = deal.stockCard[i];
  b.stock_count = deal.stockCount;
  b.cards_left = deal.cardsLeft;
  return b;
}

// Works on a copy, so the planner can step back by dropping it. Positions refill in the order
// listed, which decides the card each one gets. With 36 in stock, a group of four takes slots 35
// to 32 and leaves 48 cards.
Board after(const Board& b, const Group& group) {
  Board n = b;
  for (int p : group) {
    n.tableau[p - 1] = n.stock_count > 0 ? n.stock[--n.stock_count] : NO_CARD;
    --n.cards_left;
  }
  return n;
}

// Every group the door accepts and its search looks for: four faces of one
// rank, or two to seven small cards totalling 15.
std::vector<Group> groups_on(const Board& b) {
  std::vector<Group> found;
  // '1' stands for the tens, which are cleared in fours like the faces.
  for (char rank : {'1', 'J', 'Q', 'K'}) {
    Group g;
    for (int p = 1; p <= TABLEAU_SIZE; ++p) {
      if (b.tableau[p - 1] != NO_CARD && rank_of(b.tableau[p - 1]) == rank) g.push_back(p);
    }
    // The deck has four cards of a rank, so a full set is the only group of that rank a board can
    // offer.
    if (g.size() == 4) found.push_back(g);
  }
  Group smalls;
  for (int p = 1; p <= TABLEAU_SIZE; ++p) {
    if (b.tableau[p - 1] != NO_CARD && small_value(b.tableau[p - 1]) > 0) smalls.push_back(p);
  }
  Group current;
  // Tries each combination once: a later card is always taken from further along the list, so 9, 5
  // and A are not found again as A, 5 and 9, and the positions come out ascending.
  std::function<void(size_t, int)> extend = [&](size_t from, int sum) {
    // A total of 15 is recorded and not extended, since another card would add at least 1.
    if (sum == 15 && current.size() >= 2) {
      found.push_back(current);
      return;
    }
    // Gives up on this branch when the total is over 15 or seven cards still fall short of it.
    if (sum >= 15 || current.size() == 7) return;
    for (size_t i = from; i < smalls.size(); ++i) {
      current.push_back(smalls[i]);
      extend(i + 1, sum + small_value(b.tableau[smalls[i] - 1]));
      current.pop_back();
    }
  };
  extend(0, 0);
  return found;
}

// Identifies a board within one deal by the raw card ids and the stock count. The cards left
// follow from those two. The stock's contents are not in the key, so a set of seen boards must not
// be kept for another deal.
std::string key_of(const Board& b) {
  return std::string(reinterpret_cast<const char*>(b.tableau), sizeof b.tableau) +
         char(b.stock_count);
}

// A way through the deal to the wanted end: the board cleared, or stuck with
// cards left after at least one group.
bool plan(const Board& b, bool to_clear, std::vector<Group>& path,
          std::unordered_set<std::string>& seen, int& budget) {
  // Searches depth first. On success path holds the groups in playing order; on failure it is back
  // to what the caller passed in.
  const std::vector<Group> groups = groups_on(b);
  if (to_clear && b.cards_left == 0) return true;
  // A stuck board counts only if something was played first, so the losing tests have points to
  // halve.
  if (!to_clear && groups.empty()) return b.cards_left > 0 && !path.empty();
  for (const Group& g : groups) {
    // The budget is shared by the whole search, so once it is spent each level gives up in turn.
    // False can therefore mean that the search was cut short, not that no way exists.
    if (--budget < 0) return false;
    const Board n = after(b, g);
    // A board reached before, perhaps by the same groups in another order, was already searched
    // without success.
    if (!seen.insert(key_of(n)).second) continue;
    path.push_back(g);
    if (plan(n, to_clear, path, seen, budget)) return true;
    path.pop_back();
  }
  return false;
}

// The door reads a position as two digits, so 7 is typed as "07" and 16 as "16".
std::string keys_for(const Group& group) {
  std::string keys;
  for (int p : group) {
    keys += char('0' + p / 10);
    keys += char('0' + p % 10);
  }
  return keys;
}

class game_game_loop : public PlayFixture {
 protected:
  game_game_loop() {
    // Nobody types for minutes in some of these games.
    door_config().inactivity_timeout = 0;
    // Starts the month above zero, so that points taken off after a loss show in the total.
    playerRecord.totalPoints = 5000;
  }

  // Moves the clock to the first second of the day, from 09:00:00 on, whose
  // deal the planner can take to the wanted end; returns the plan.
  std::vector<Group> find_deal(bool to_clear) {
    for (int s = 0; s < 3600; ++s) {
      door.clock.set_local_time({1997, 3, 15, 9, s / 60, s % 60, 6});
      reset_deck(deal);
      deal_from_seed(deal, uint16_t(door.clock.now_seconds() & 0xFFFF));
      std::vector<Group> path;
      std::unordered_set<std::string> seen;
      int budget = 20000;
      start_ = board_of_deal(deal);
      if (plan(start_, to_clear, path, seen, budget)) return path;
    }
    ADD_FAILURE() << "no deal found";
    return {};
  }

  // Types the groups one key every step_ms from at_ms; returns when the last came.
  int64_t type_groups(const std::vector<Group>& groups, int64_t at_ms, int64_t step_ms) {
    for (const Group& g : groups) {
      for (char k : keys_for(g)) {
        door.line.arrive_at(at_ms, std::string(1, k));
        at_ms += step_ms;
      }
    }
    // The loop has moved one step past the last key. One group of four from 500 ms at 100 ms a key
    // ends at 1200, not 1300.
    return at_ms - step_ms;
  }

  // What the groups score, played in order from the deal.
  int points_of(const std::vector<Group>& groups) const {
    // Needs the board that find_deal stored, and groups planned from it.
    Board b = start_;
    int points = 0;
    for (const Group& g : groups) {
      // Four of a rank score 30, while a fifteen scores 15 for each card, so three cards make 45.
      // The group's first card is enough to tell the kinds apart, since they never mix.
      points += small_value(b.tableau[g[0] - 1]) == 0 ? 30 : 15 * int(g.size());
      b = after(b, g);
    }
    return points;
  }

  int play() {
    // As the main menu starts a run of games.
    return door.run([this] {
      reset_deck(deal);
      left_with = play_games(visit);
    });
  }
  int16_t left_with = 0;  // the key play_games returned

  // Screen columns count from 1 and string offsets from 0, so offset 22 is column 23.
  std::string timer_field() { return row(21).substr(22, 3); }

  uint32_t best_single_game() {
    const std::string bytes = door.read_file(SINGLE_GAME_FILE);
    // A file too short for one record means that no score was entered, reported as 0.
    if (bytes.size() < PLAYER_RECORD_SIZE) return 0;
    PlayerRecord r;
    // Reads the first record only, taking the list's top entry as the best.
    decode_player_record(reinterpret_cast<const uint8_t*>(bytes.data()), r);
    return r.totalPoints;
  }

  const ScreenMoment* first_showing(int r, int c, const std::string& text) {
    return screen.find(r, c, text);
  }

  Board start_{};
};

TEST_F(game_game_loop, AClearedBoardWinsAFreeGame) {
  const std::vector<Group> path = find_deal(true);
  ASSERT_FALSE(path.empty());
  const int64_t last = type_groups(path, 500, 150);
  door.line.arrive_at(last + 10000, "N");
  EXPECT_EQ(play(), -1);

  // The timer as the last poll before the last pick saw it.
  EXPECT_NEAR(game.secondsLeft, 300 - int(last / 1000), 1);
  EXPECT_EQ(deal.cardsLeft, 0);
  EXPECT_EQ(game.gameScore, 660 + 10 * game.secondsLeft);
  EXPECT_EQ(playerRecord.totalPoints, 5000u + game.gameScore);
  EXPECT_EQ(playerRecord.freeGamesByDay[playDay], 1);
  EXPECT_EQ(playerRecord.gamesWon, 1);
  EXPECT_EQ(playerRecord.gamesPlayedByDay[playDay], 1);
  EXPECT_EQ(playerRecord.gamesPlayed, 1u);
  EXPECT_EQ(best_single_game(), game.gameScore);
  EXPECT_EQ(left_with, 'Q');

  // The bonus was counted down to 0 under the win box, then 3 s to read it.
  const ScreenMoment* shown =
      screen.find_sleep(3000, 18, 41, "           YOU WIN......           ");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text_at(21, 23, 3), "  0");
  EXPECT_EQ(row(17).substr(39, 37), "\xB3" + std::string(35, ' ') + "\xB3");
  EXPECT_EQ(row(18).substr(40, 35), "   You have 2500 points or more!   ");
  EXPECT_EQ(row(19).substr(40, 35), "     You Receive One Free Game.    ");
  EXPECT_EQ(row(14).substr(57, 5), "00001");
  EXPECT_EQ(row(14).substr(66, 5), "00011");
  EXPECT_EQ(row(22).substr(14, 17), "Play another game");
}

TEST_F(game_game_loop, AFreeGameAboveTheLimitIsRefusedButTheGameIsWon) {
  const std::vector<Group> path = find_deal(true);
  ASSERT_FALSE(path.empty());
  settings.freeGameLimit = 2;
  playerRecord.freeGamesByDay[playDay] = 2;
  const int64_t last = type_groups(path, 500, 150);
  door.line.arrive_at(last + 10000, "N");
  EXPECT_EQ(play(), -1);
  EXPECT_EQ(playerRecord.freeGamesByDay[playDay], 2);
  EXPECT_EQ(playerRecord.gamesWon, 1);
  EXPECT_EQ(row(17).substr(40, 35), "   You have 2500 points or more!   ");
  EXPECT_EQ(row(19).substr(40, 35), "     Sorry, you are not allowed    ");
  EXPECT_EQ(row(20).substr(40, 35), "     to win another free game!     ");
}

TEST_F(game_game_loop, ASlowWinEarnsTheBonusButNoFreeGame) {
  const std::vector<Group> path = find_deal(true);
  ASSERT_FALSE(path.empty());
  // The last pick comes with 100 seconds left: 660 + 1000 points.
  int keys = 0;
  for (const Group& g : path) keys += int(g.size()) * 2;
  // Counts back from the wanted end: 104 keys have 103 gaps, so the first key comes at 200500 -
  // 15450 = 185050 ms.
  const int64_t last = type_groups(path, 200500 - int64_t(keys - 1) * 150, 150);
  ASSERT_EQ(last / 1000, 200);
  door.line.arrive_at(last + 10000, "N");
  EXPECT_EQ(play(), -1);
  EXPECT_EQ(game.gameScore, 1660);
  // The score of 1660 is below the 2500 points that earn a free game, and such a clearance isn't
  // counted in gamesWon either.
  EXPECT_EQ(playerRecord.gamesWon, 0);
  EXPECT_EQ(playerRecord.freeGamesByDay[playDay], 0);
  EXPECT_EQ(row(18).substr(40, 35), "           YOU WIN......           ");
  // Without the free-game message to follow, the box stays up and there is no three-second wait.
  EXPECT_EQ(screen.find_sleep(3000, 18, 41, "YOU WIN"), nullptr);
}

TEST_F(game_game_loop, TheTimerRunsOutAfter301SecondsAndHalvesTheScore) {
  const std::vector<Group> path = find_deal(false);
  ASSERT_FALSE(path.empty());
  const Group first = path.front();
  // Plays just the first group of the plan and then nothing, so the game ends by the clock while
  // moves are still left.
  type_groups({first}, 500, 100);
  // Four answers in turn: Abort is refused because the time ran out, X is no answer at all, Makeup
  // is refused because the day has games left, and No leaves.
  door.line.arrive_at(320000, "A");
  door.line.arrive_at(330000, "X");
  door.line.arrive_at(331000, "M");
  door.line.arrive_at(340000, "N");
  EXPECT_EQ(play(), -1);

  EXPECT_TRUE(game.timerExpired);
  const ScreenMoment* zero = first_showing(21, 23, "  0");
  ASSERT_NE(zero, nullptr);
  EXPECT_GE(zero->at_ms, 300000);
  EXPECT_LT(zero->at_ms, 300100);
  const ScreenMoment* lost = first_showing(18, 41, "            YOU LOSE.....          ");
  ASSERT_NE(lost, nullptr);
  // The timer shows 0 for a full second and the loss comes when it would go below that. The margin
  // of 100 ms allows for the gap between two polls.
  EXPECT_GE(lost->at_ms, 301000);
  EXPECT_LT(lost->at_ms, 301100);
  // The game keeps half; the month keeps the odd point too.
  const int points = points_of({first});
  EXPECT_EQ(game.gameScore, points / 2);
  // Points join the month's total as they are scored, and a loss takes half back, rounded down.
  // From 45 points the month loses 22 and keeps 23, while the game keeps 22.
  EXPECT_EQ(playerRecord.totalPoints, uint32_t(5000 + points - points / 2));
  EXPECT_EQ(best_single_game(), game.gameScore);

  EXPECT_NE(screen.find_sleep(1000, 23, 17, "Can Not Abort, the Timer Ran Out for Your Game!"),
            nullptr);
  EXPECT_NE(screen.find_sleep(2000, 22, 23, "Please Finish Today's Games First!"), nullptr);
  EXPECT_EQ(playerRecord.gamesPlayedByDay[playDay], 1);
}

TEST_F(game_game_loop, NoMoveLeftEndsTheGameWithTheLoseBox) {
  const std::vector<Group> path = find_deal(false);
  ASSERT_FALSE(path.empty());
  const int64_t last = type_groups(path, 500, 100);
  door.line.arrive_at(last + 5000, "A");
  door.line.arrive_at(last + 10000, "N");
  EXPECT_EQ(play(), -1);

  EXPECT_EQ(selection.movesLeft, 0);
  EXPECT_EQ(any_move_left(deal), 0);
  EXPECT_GT(deal.cardsLeft, 0);
  EXPECT_FALSE(game.timerExpired);
  const int points = points_of(path);
  EXPECT_EQ(game.gameScore, points / 2);
  EXPECT_EQ(playerRecord.totalPoints, uint32_t(5000 + points - points / 2));
  EXPECT_EQ(row(18).substr(40, 35), "            YOU LOSE.....          ");
  EXPECT_EQ(row(23).substr(32, 14), "No More Moves!");
  EXPECT_EQ(best_single_game(), game.gameScore);
  // Abort after a game without moves asks again, with no message and no wait.
  EXPECT_EQ(screen.find_sleep(1000, 23, 17, "Can Not Abort"), nullptr);
}

// The last screen the caller had at or before a time.
const ScreenMoment* moment_at(const ScreenRecorder& recorder, int64_t ms) {
  const ScreenMoment* found = nullptr;
  for (const ScreenMoment& m : recorder.moments()) {
    // Relies on the moments being in time order: the last one that qualifies is the latest. A time
    // before the first moment gives null.
    if (m.at_ms <= ms) found = &m;
  }
  return found;
}

TEST_F(game_game_loop, QuitThenAbortResumesWithThePauseCredited) {
  // The pause runs from 10 s to 40 s. At the second quit 50 seconds have passed, 30 of them
  // credited, so 20 were played and the timer shows 280.
  door.line.arrive_at(10000, "Q");
  door.line.arrive_at(40000, "A");
  door.line.arrive_at(50500, "Q");
  door.line.arrive_at(60000, "N");
  EXPECT_EQ(play(), -1);
  EXPECT_EQ(game.pausedSeconds, 30);
  EXPECT_EQ(timer_field(), "280");

  const ScreenMoment* asked = moment_at(screen, 39000);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->text_at(4, 7, 7), "\xB3     \xB3");  // faces hidden at the question
  // The last poll before the key at 10 s saw 9 full seconds gone, hence 291 and not 290.
  EXPECT_EQ(asked->text_at(21, 23, 3), "291");
  const ScreenMoment* resumed = moment_at(screen, 50000);
  ASSERT_NE(resumed, nullptr);
  EXPECT_NE(resumed->text_at(4, 7, 7), "\xB3     \xB3");
  EXPECT_EQ(resumed->text_at(22, 18, 17), "Enter Card Number");
  // A game left by No is not entered in the single-game list.
  EXPECT_EQ(best_single_game(), 0u);
  EXPECT_EQ(playerRecord.gamesPlayedByDay[playDay], 1);
}

TEST_F(game_game_loop, ARefusedYesReturnsToThePausedGameUntilACommandResumesIt) {
  // The game in progress is the day's last.
  playerRecord.gamesPlayedByDay[playDay] = 9;
  // Yes at 20 s is refused because this game was the tenth. The pause goes on until R redraws the
  // screen at 40 s, so it is 30 seconds long and not 10.
  door.line.arrive_at(10000, "Q");
  door.line.arrive_at(20000, "Y");
  door.line.arrive_at(40000, "R");
  door.line.arrive_at(50500, "Q");
  door.line.arrive_at(60000, "N");
  EXPECT_EQ(play(), -1);
  EXPECT_NE(
      screen.find_sleep(2000, 22, 11, "You have played the Maximum amount of Games allowed Today!"),
      nullptr);
  const ScreenMoment* paused = moment_at(screen, 39000);
  ASSERT_NE(paused, nullptr);
  EXPECT_EQ(paused->text_at(21, 23, 3), "291");
  // Every second from the quit to the redraw is given back.
  EXPECT_EQ(game.pausedSeconds, 30);
  EXPECT_EQ(timer_field(), "280");
  EXPECT_EQ(playerRecord.gamesPlayedByDay[playDay], 10);
}

TEST_F(game_game_loop, YesStartsANewGameOnTheSameDay) {
  door.line.arrive_at(1000, "Q");
  door.line.arrive_at(2000, "Y");
  door.line.arrive_at(5000, "Q");
  door.line.arrive_at(6000, "N");
  EXPECT_EQ(play(), -1);
  EXPECT_EQ(playerRecord.gamesPlayedByDay[playDay], 2);
  EXPECT_EQ(playerRecord.gamesPlayed, 2u);
  // Score and pause belong to one game and start again from zero, while the games played add up.
  EXPECT_EQ(game.gameScore, 0);
  EXPECT_EQ(game.pausedSeconds, 0);
  // The second game started at 2 s; its last poll before the quit came at 4.95 s.
  EXPECT_EQ(timer_field(), "298");
  EXPECT_EQ(row(14).substr(57, 5), "00002");
}

TEST_F(game_game_loop, GQuitsLikeQ) {
  door.line.arrive_at(1000, "g");
  door.line.arrive_at(2000, "n");
  EXPECT_EQ(play(), -1);
  EXPECT_EQ(left_with, 'Q');
  EXPECT_NE(screen.find(22, 15, "Play another game [Yes/No/Abort/Makeup/Play Ahead]?"), nullptr);
}

struct EndCase {
  const char* name;
  bool cleared;  // else the timer ran out
  int seconds_left;
  uint16_t score_before;
  uint16_t score_after;
  // The month's total falls by half the score, rounded down, after a loss and rises only by the
  // time bonus after a win. The points scored during play are taken to be in it already.
  uint32_t total_after;  // from 5000 before
  const char* box_line;  // row 18 afterwards, "" for the legend untouched
};

TEST_F(game_game_loop, TheEndOfAGameScoresAsItEnded) {
  const EndCase cases[] = {
      {"odd score lost: the month keeps the odd point", false, -1, 45, 22, 4978,
       "            YOU LOSE.....          "},
      {"even score lost", false, -1, 30, 15, 4985, "            YOU LOSE.....          "},
      {"one point lost", false, -1, 1, 0, 5000, "            YOU LOSE.....          "},
      {"nothing to lose", false, -1, 0, 0, 5000, ""},
      {"cleared with 3 seconds left", true, 3, 660, 690, 5030,
       "           YOU WIN......           "},
      {"cleared on the last second", true, 0, 660, 660, 5000,
       "           YOU WIN......           "},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_board(c.cleared ? "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --"
                        : "AH 10S 7C KD 5D QS -- 9H 2C JH 4S 8D 3H 6C 10D AS");
    throw_away_selection(visit, false);
    game.timerExpired = c.cleared ? 0 : 1;
    game.gameEndScored = 0;
    game.secondsLeft = int16_t(c.seconds_left);
    game.gameScore = c.score_before;
    playerRecord.totalPoints = 5000;
    draw_play_screen(play_view(visit));
    door_goto(22, 56);
    score_game_end(visit);
    EXPECT_EQ(game.gameEndScored, 1);
    EXPECT_EQ(game.gameScore, c.score_after);
    EXPECT_EQ(playerRecord.totalPoints, c.total_after);
    char fields[32];
    std::snprintf(fields, sizeof fields, "%10u", unsigned(c.score_after));
    EXPECT_EQ(row(6).substr(64, 10), fields);
    std::snprintf(fields, sizeof fields, "%10u", unsigned(c.total_after));
    EXPECT_EQ(row(7).substr(64, 10), fields);
    if (c.box_line[0]) {
      EXPECT_EQ(row(18).substr(40, 35), c.box_line);
    } else {
      EXPECT_EQ(row(17).substr(41, 14), "<C>hange Color");
    }
    if (c.cleared && c.seconds_left > 0) {
      EXPECT_EQ(timer_field(), "  0");
    }
    EXPECT_EQ(door_cursor_row(), 22);
    EXPECT_EQ(door_cursor_column(), 56);
  }
}

// The key that stands for the timer running out is a key like any other when
// the caller types it: the game goes on, and keeps the seconds the poll saw.
TEST_F(game_game_loop, ADollarTypedByTheCallerIsNoTimerRunningOut) {
  door.line.arrive_at(1000, "$");
  door.line.arrive_at(2000, "Q");
  door.line.arrive_at(3000, "N");
  EXPECT_EQ(play(), -1);
  EXPECT_FALSE(game.timerExpired);
  EXPECT_FALSE(game.gameEndScored);
  EXPECT_EQ(game.secondsLeft, 299);  // as the last poll before the Q saw it
  EXPECT_EQ(row(22).substr(14, 17), "Play another game");
}

TEST_F(game_game_loop, TheQuestionLightsItsAnswerLettersOnTheBackgroundColour) {
  // Blue, not black, so that a colour word left out shows.
  copy_text_field(playerRecord.backgroundColor, sizeof playerRecord.backgroundColor, "blue");
  door.line.arrive_at(1000, "Q");
  door.line.arrive_at(2000, "N");
  EXPECT_EQ(play(), -1);
  const std::string question = "Play another game [Yes/No/Abort/Makeup/Play Ahead]?";
  ASSERT_EQ(row(22).substr(14, question.size()), question);
  const int letters[] = {34, 38, 41, 47, 54};  // Y, N, A, M, P
  for (int c = 15; c < 15 + int(question.size()); ++c) {
    const bool letter = std::find(std::begin(letters), std::end(letters), c) != std::end(letters);
    EXPECT_EQ(cell(22, c).attribute, letter ? 0x1E : 0x1F) << "column " << c;
  }
}

TEST_F(game_game_loop, TwoDigitsMakeAPositionAndBackspaceTakesOneBack) {
  // The keys form four trials: 17, just above the sixteen positions; a 0 taken back by backspace;
  // 07 typed in full and then given up with t; and a 0 taken back by DEL.
  door.line.arrive_at(1000, "1");
  door.line.arrive_at(1200, "7");
  door.line.arrive_at(2000, "0");
  door.line.arrive_at(2200, "\b");
  door.line.arrive_at(2400, "0");
  door.line.arrive_at(2600, "7");
  door.line.arrive_at(3000, "t");
  door.line.arrive_at(3200, "0");
  door.line.arrive_at(3400, "\x7f");
  door.line.arrive_at(4000, "Q");
  door.line.arrive_at(5000, "N");
  EXPECT_EQ(play(), -1);

  const ScreenMoment* one = moment_at(screen, 1100);
  EXPECT_EQ(one->text_at(22, 56, 1), "1");
  const ScreenMoment* out_of_range = moment_at(screen, 1900);
  EXPECT_EQ(out_of_range->text_at(23, 25, 31), "Number Entered is Out of Range!");
  // A refused number is wiped from the prompt, so the next digit begins a new one.
  EXPECT_EQ(out_of_range->text_at(22, 56, 2), "  ");
  EXPECT_EQ(moment_at(screen, 2100)->text_at(22, 56, 1), "0");
  const ScreenMoment* erased = moment_at(screen, 2300);
  EXPECT_EQ(erased->text_at(22, 56, 1), " ");
  // Backspace must return the cursor as well as blank the digit, or the next key would land one
  // column too far.
  EXPECT_EQ(erased->cursor, (TerminalPosition{22, 56}));
  // A single digit selects nothing; the second makes position 07.
  EXPECT_EQ(moment_at(screen, 2500)->text_at(10, 21, 7),
            "\xC0\xC4\xC4\xC4"
            "07\xD9");
  // A selected card shows a plain line where its number stood, and giving up the selection brings
  // the number back.
  EXPECT_EQ(moment_at(screen, 2900)->text_at(10, 21, 7), "\xC0\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(moment_at(screen, 3100)->text_at(10, 21, 7),
            "\xC0\xC4\xC4\xC4"
            "07\xD9");
  // DEL, which many terminals send for their backspace key, takes a digit back too.
  EXPECT_EQ(moment_at(screen, 3300)->text_at(22, 56, 1), "0");
  EXPECT_EQ(moment_at(screen, 3500)->text_at(22, 56, 1), " ");
}

// Strings a caller's terminal sends unasked are no commands: the DCS reply
// must not open the sysop page (P) with its rest as the reason, nor the OSC
// reply redraw the screen (R) and pick card 11, even when split across reads.
TEST_F(game_game_loop, TerminalRepliesAtTheCardPromptAreNoCommands) {
  // A fast line: the play screen has reached the caller well before the first reply.
  door_info().connection_speed = 115200;
  door.line.arrive_at(1000, "\x1bP1$r0m\x1b\\");
  door.line.arrive_at(1500, "\x1b]11;rgb:00");
  door.line.arrive_at(1510, "00/0000/0000\a");
  door.line.arrive_at(2000, "\x1b_G1\x1b\\\x1b^r\x1b\\\x1bXq\x1b\\\x1b[12;40R");
  door.line.arrive_at(3000, "0");
  door.line.arrive_at(3200, "7");
  door.line.arrive_at(4000, "Q");
  door.line.arrive_at(5000, "N");
  EXPECT_EQ(play(), -1);

  const ScreenMoment* before = moment_at(screen, 900);
  const ScreenMoment* after = moment_at(screen, 2900);
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->text_at(22, 18, 17), "Enter Card Number");
  EXPECT_EQ(after->cursor, before->cursor);
  for (int r = 1; r <= 25; ++r) {
    if (r == 21) continue;  // the timer runs on
    EXPECT_EQ(after->rows[size_t(r - 1)], before->rows[size_t(r - 1)]) << "row " << r;
  }
  // The keys typed after the replies still select position 07 (its number in
  // the box's lower border gives way to the selection mark).
  EXPECT_EQ(after->text_at(10, 21, 7),
            "\xC0\xC4\xC4\xC4"
            "07\xD9");
  EXPECT_EQ(moment_at(screen, 3900)->text_at(10, 21, 7), "\xC0\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(game.pausedSeconds, 0);
}

struct PausingCommand {
  const char* name;
  const char* key;
  const char* answer;  // what ends the command's own screen
};

TEST_F(game_game_loop, CommandsThatLeaveTheScreenPauseTheTimer) {
  const PausingCommand commands[] = {
      {"rules", "D", " "},
      {"page", "P", "\r"},
      {"colours", "C", "Q"},
      {"scores", "V", "S"},
  };
  for (const PausingCommand& c : commands) {
    SCOPED_TRACE(c.name);
    door_kit_reset();
    DoorHarness fresh;
    ScreenRecorder recorder{fresh.clock, fresh.line};
    fresh.write_file("HELP.ASC", "THE RULES\r\n");
    DoorPlatform platform = fresh.platform();
    platform.clock = &recorder.clock();
    platform.connection = &recorder.line();
    door_set_platform(platform);
    door_init();
    door_config().inactivity_timeout = 0;
    // A visit of its own, with the fixture's caller (black on white).
    Visit fresh_visit;
    fresh_visit.caller = caller;
    fresh.line.arrive_at(10000, c.key);
    fresh.line.arrive_at(40000, c.answer);
    fresh.line.arrive_at(50500, "Q");
    fresh.line.arrive_at(60000, "N");
    const int rc = fresh.run([&fresh_visit] {
      reset_deck(fresh_visit.table.deal);
      play_games(fresh_visit);
    });
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(fresh_visit.table.game.pausedSeconds, 30);
    door_flush();
    EXPECT_EQ(recorder.terminal().row_text(21).substr(22, 3), "280");
    EXPECT_EQ(recorder.terminal().row_text(20).substr(5, 25), "Cards Left in Stock Pile:");
    door_kit_reset();
  }
}

TEST_F(game_game_loop, LosingWithNoPointsShowsNoBoxAndChangesNothing) {
  // No card is picked, so the timer runs out at 301 s with a score of 0, and the answer comes
  // after that.
  door.line.arrive_at(310000, "N");
  EXPECT_EQ(play(), -1);
  EXPECT_TRUE(game.timerExpired);
  EXPECT_TRUE(game.gameEndScored);
  EXPECT_EQ(game.gameScore, 0);
  EXPECT_EQ(playerRecord.totalPoints, 5000u);
  // The legend is still there: no result box was drawn.
  EXPECT_EQ(row(17).substr(41, 14), "<C>hange Color");
  EXPECT_EQ(row(22).substr(14, 17), "Play another game");
}

TEST_F(game_game_loop, MakeUpAtTheQuestionStartsAGameOnTheChosenDay) {
  // Nine games before this one make the day complete at ten, which making up a missed day
  // requires.
  playerRecord.gamesPlayedByDay[playDay] = 9;
  const int today = playDay;
  door.line.arrive_at(1000, "Q");
  door.line.arrive_at(2000, "M");
  door.line.arrive_at(3000, "Y");
  door.line.arrive_at(5000, "Q");
  door.line.arrive_at(6000, "N");
  EXPECT_EQ(play(), -1);
  EXPECT_LT(playDay, today);
  // The game just quit stays charged to today, and the new one is charged to the day chosen.
  EXPECT_EQ(playerRecord.gamesPlayedByDay[today], 10);
  EXPECT_EQ(playerRecord.gamesPlayedByDay[playDay], 1);
  EXPECT_EQ(playerRecord.makeUpDaysUsedToday, 1);
  EXPECT_EQ(game.gameScore, 0);
  char day[24];
  // Days count from 0 in playDay, so index 13 is printed as the 14th.
  std::snprintf(day, sizeof day, "03-%02d-1997", playDay + 1);
  EXPECT_EQ(row(11).substr(64, 10), day);
  EXPECT_EQ(row(9).substr(64, 10), "         0");
}

TEST_F(game_game_loop, ACalendarWithoutAChoiceGoesBackToTheQuitGame) {
  // Nine earlier games and this one complete the day, so Play Ahead opens its calendar instead of
  // being refused.
  playerRecord.gamesPlayedByDay[playDay] = 9;
  door.line.arrive_at(1000, "Q");
  door.line.arrive_at(2000, "P");
  // Declines the calendar's offer. No day may be used up, and the quit game has to come back with
  // its cards face up.
  door.line.arrive_at(3000, "N");
  door.line.arrive_at(5000, "Q");
  door.line.arrive_at(6000, "N");
  EXPECT_EQ(play(), -1);
  EXPECT_EQ(playerRecord.gamesPlayedByDay[playDay], 10);
  EXPECT_EQ(playerRecord.playAheadDaysUsedToday, 0);
  const ScreenMoment* back = moment_at(screen, 4900);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->text_at(20, 6, 25), "Cards Left in Stock Pile:");
  EXPECT_NE(back->text_at(4, 7, 7), "\xB3     \xB3");
}

TEST_F(game_game_loop, MakeUpBeforeTheDayIsDoneIsRefused) {
  door.line.arrive_at(1000, "Q");
  // Only one of the day's ten games has been played, so the request is turned down. The later Q
  // and N show that the first game went on, as no second one is counted.
  door.line.arrive_at(2000, "M");
  door.line.arrive_at(5000, "Q");
  door.line.arrive_at(6000, "N");
  EXPECT_EQ(play(), -1);
  EXPECT_NE(screen.find_sleep(2000, 22, 23, "Please Finish Today's Games First!"), nullptr);
  EXPECT_EQ(playerRecord.makeUpDaysUsedToday, 0);
  EXPECT_EQ(playerRecord.gamesPlayedByDay[playDay], 1);
}

}  // namespace
