// The main menu: one key at a time, until the caller leaves with Q or G.
#include "doorkit/door/door.h"
#include "game/play/deck.h"
#include "game/records/records.h"
#include "game/records/session_log.h"
#include "game/screens/colour_screen.h"
#include "game/screens/score_list_screens.h"
#include "game/session/calendar_day.h"
#include "game/session/door_session.h"
#include "game/session/game_loop.h"
#include "game/session/required_screens.h"
#include "game/session/sysop_page.h"
#include "game/session/visit.h"
#include "game/state/player_state.h"

namespace {

constexpr int MAXIMUM_ROW = 21;
constexpr int MAXIMUM_COLUMN = 11;
constexpr uint32_t MAXIMUM_MS = 2000;
constexpr int FINISH_ROW = 22;
constexpr int FINISH_COLUMN = 23;
constexpr uint32_t FINISH_MS = 3000;
// The width of "Please Finish Today's Games First!".
constexpr const char* FINISH_BLANKS = "                                  ";

// The refusal is written over the menu and erased in place: no redraw.
void refuse_maximum_games() {
  door_goto(MAXIMUM_ROW, MAXIMUM_COLUMN);
  door_print("You have played the Maximum amount of Games allowed Today!");
  door_sleep(MAXIMUM_MS);
  door_goto(MAXIMUM_ROW, MAXIMUM_COLUMN);
  door_clear_to_eol();
}

void refuse_calendar() {
  door_print("`white black`");
  door_goto(FINISH_ROW, FINISH_COLUMN);
  door_print("%s", FINISH_BLANKS);
  door_goto(FINISH_ROW, FINISH_COLUMN);
  door_print("Please Finish Today's Games First!");
  door_sleep(FINISH_MS);
  door_goto(FINISH_ROW, FINISH_COLUMN);
  door_print("%s", FINISH_BLANKS);
  door_goto(FINISH_ROW, 1);
}

// What a menu key ended in: whether the menu is drawn again, and the key
// that ends the menu (Q or G), or 0 when it goes on.
struct MenuStep {
  bool redraw;
  int16_t leave;
};

constexpr MenuStep REDRAW = {true, 0};

bool todays_games_used_up(const Visit& visit) {
  return day_games_used_up(visit.caller.playerRecord, visit.settings, visit.caller.playDay);
}

MenuStep play_today(Visit& visit) {
  if (todays_games_used_up(visit)) {
    refuse_maximum_games();
    return {false, 0};
  }
  reset_deck(visit.table.deal);
  // Today's games end in the menu, whatever key left them.
  play_games(visit);
  return REDRAW;
}

// A make-up or play-ahead day is offered only once today's games are done.
MenuStep play_calendar_day(Visit& visit, CalendarMode mode) {
  if (!todays_games_used_up(visit)) {
    refuse_calendar();
    return {false, 0};
  }
  if (take_calendar_day(visit, mode) != 'Y') return REDRAW;
  // The game loop's Q ends a run of games, never the menu; its G ends both.
  const int16_t left_with = play_games(visit);
  return {true, int16_t(left_with == 'G' ? 'G' : 0)};
}

void page_from_menu(ScreenColours colours) {
  door_print("`bright white black`");
  page_sysop_and_log();
  door_print("`bright white %s`", colours.background);
}

MenuStep act_on_menu_key(Visit& visit, int16_t key) {
  switch (key) {
    case 'A':
      return play_today(visit);
    case 'D':
      show_help_screen(visit_colours(visit));
      return REDRAW;
    case 'M':
      return play_calendar_day(visit, CalendarMode::MakeUp);
    case 'N':
      return play_calendar_day(visit, CalendarMode::PlayAhead);
    case 'P':
      page_from_menu(visit_colours(visit));
      return REDRAW;
    case 'V':
      save_player_record(visit.caller);
      show_score_lists();
      return REDRAW;
    case 'Q':
    case 'G':
      return {true, key};
    default:
      return REDRAW;
  }
}

}  // namespace

void show_main_menu(ScreenColours colours) {
  door_clear_input();
  door_info().page_pausing = 0;
  door_print("`bright white black`");
  door_clear_screen();
  if (!door_show_screen_file("MAIN")) {
    end_for_missing_screen(MAIN_SCREEN);
    return;
  }
  door_print("`bright white %s`", colours.background);
}

int16_t main_menu_loop(Visit& visit) {
  MenuStep step = REDRAW;
  do {
    if (step.redraw) show_main_menu(visit_colours(visit));
    step = act_on_menu_key(visit, int16_t(uint8_t(door_get_answer("ADMNPQGV"))));
  } while (step.leave == 0);
  return step.leave;
}
