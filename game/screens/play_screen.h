#pragma once
// The play screen: the panel, the card boxes, the value fields, the marks of
// selected cards, the timer field and the message line.
#include "game/play/end_scoring.h"
#include "game/screens/screen_pens.h"
#include "game/state/game_config.h"
#include "game/state/game_state.h"
#include "game/state/player_state.h"

constexpr int PROMPT_ROW = 22;
constexpr int MESSAGE_ROW = 23;

// What the whole play screen shows: the table, the caller's record and
// playing day and the settings' allowances, in the record's colours.
struct PlayView {
  const TableState& table;
  const CallerState& caller;
  const GameConfig& settings;
  ScreenColours colours() const { return screen_colours(caller.playerRecord); }
};

void draw_play_screen(const PlayView& view);
// Every card box, then the panel values.
void draw_tableau(const PlayView& view);
// One 7 x 4 box with its top-left corner at row, column.
void draw_card_box(const TableState& table, ScreenColours colours, int row, int column, cardId card,
                   int position);
void draw_panel_values(const PlayView& view);
// Covers the faces while the play-again question is asked over a live game.
void hide_card_faces(const TableState& table, ScreenColours colours);
void clear_message_line(ScreenColours colours);
// Centred on the message line; stays until the line is cleared.
void show_message(ScreenColours colours, const char* text);
// The bottom edge of position 1..16 without its number, and with it.
void draw_selection_mark(ScreenColours colours, int position);
void draw_numbered_edge(ScreenColours colours, int position);
// Seconds left on the timer, "%3d" at row 21 column 23.
void draw_timer(ScreenColours colours, int seconds);
// Current Score and Total Score alone, as the end of a game changes them.
void draw_end_scores(ScreenColours colours, EndScore score);
