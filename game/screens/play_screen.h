#pragma once
// The play screen: the panel, the card boxes, the value fields, the marks of
// selected cards, the timer field and the message line.
#include "game/state/game_state.h"

constexpr int PROMPT_ROW = 22;
constexpr int MESSAGE_ROW = 23;

void draw_play_screen();
// Every card box, then the panel values.
void draw_tableau();
// One 7 x 4 box with its top-left corner at row, column.
void draw_card_box(int row, int column, cardId card, int position);
void draw_panel_values();
// Covers the faces while the play-again question is asked over a live game.
void hide_card_faces();
void clear_message_line();
// Centred on the message line; stays until the line is cleared.
void show_message(const char* text);
// The bottom edge of position 1..16 without its number, and with it.
void draw_selection_mark(int position);
void draw_numbered_edge(int position);
// Seconds left on the timer, "%3d" at row 21 column 23.
void draw_timer(int seconds);
// Current Score and Total Score alone, as the end of a game changes them.
void draw_end_scores();
