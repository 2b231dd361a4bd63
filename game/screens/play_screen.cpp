/*
 * Draws the changing parts of the play screen over the fixed panel: the sixteen card boxes, the
 * value fields, the timer and the message line. A full redraw clears the screen, then draws the
 * frame, the cards and the values in that order, because the frame would blank what lies inside
 * it. Nothing drawn is remembered here; each call works from the state it is handed. The timer,
 * the message line and the covering of the faces put the cursor back where it was, while the other
 * drawing leaves it after the last thing printed.
 */
#include "game/screens/play_screen.h"

#include <cstdio>
#include <cstring>

#include "doorkit/door/door.h"
#include "game/play/deck.h"
#include "game/screens/panel_frame.h"
#include "game/screens/screen_pens.h"

namespace {

constexpr int BOX_WIDTH = 7;
constexpr int BOX_HEIGHT = 4;
constexpr int FIRST_BOX_ROW = 3;
constexpr int FIRST_BOX_COLUMN = 7;
constexpr int TIMER_ROW = 21;
constexpr int TIMER_COLUMN = 23;
constexpr int VALUE_COLUMN = 65;
// A higher total is not printed, and the field keeps what it showed before.
constexpr int MAX_SHOWN_TOTAL = 15;

// Positions run from 1 to 16, four to a row, with no gap between boxes: position 6 has its corner
// at row 7, column 14.
int box_row(int position) { return FIRST_BOX_ROW + BOX_HEIGHT * ((position - 1) / 4); }
int box_column(int position) { return FIRST_BOX_COLUMN + BOX_WIDTH * ((position - 1) % 4); }

Pen suit_pen(const char* text) {
  const char suit = suit_of_text(text);
  return suit == SUIT_HEART || suit == SUIT_DIAMOND ? Pen::Red : Pen::Shade;
}

// Left edge shaded, right edge lit, as on every card box.
void print_box_line(ScreenColours colours, int row, int column, const char* shaded, Pen middle_pen,
                    const char* middle, const char* lit) {
  door_goto(row, column);
  pen_print(colours, Pen::Shade, shaded);
  // The top and bottom edges have no middle and pass an empty string, so no pen is selected for
  // them.
  if (middle[0]) pen_print(colours, middle_pen, middle);
  pen_print(colours, Pen::Lit, lit);
}

void draw_empty_box(ScreenColours colours, int row, int column) {
  for (int line = 0; line < BOX_HEIGHT; ++line) {
    door_goto(row + line, column);
    pen_print(colours, Pen::Shade, "       ");
  }
}

void draw_bottom_edge(ScreenColours colours, int position, bool numbered) {
  char edge[8];
  // Either form is six characters after the corner, which makes the box 7 wide; position 5 is
  // shown as 05.
  if (numbered) {
    std::snprintf(edge, sizeof edge, "\xC4\xC4\xC4%02d\xD9", position);
  } else {
    std::snprintf(edge, sizeof edge, "\xC4\xC4\xC4\xC4\xC4\xD9");
  }
  print_box_line(colours, box_row(position) + 3, box_column(position), "\xC0", Pen::Lit, "", edge);
}

// Every field is drawn with the lit pen. The 16-bit fields never go negative
// and 32 bits hold them all, so one signed and one unsigned form do.
void print_signed(ScreenColours colours, int row, int column, const char* format, long value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  door_goto(row, column);
  pen_print(colours, Pen::Lit, text);
}

void print_unsigned(ScreenColours colours, int row, int column, const char* format,
                    unsigned long value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  door_goto(row, column);
  pen_print(colours, Pen::Lit, text);
}

}  // namespace

void draw_card_box(const TableState& table, ScreenColours colours, int row, int column, cardId card,
                   int position) {
  // An emptied place is painted over with blanks, its number included, and its text is not read.
  if (card == NO_CARD) {
    draw_empty_box(colours, row, column);
    return;
  }
  const char* text = table.deal.tableauText[position - 1];
  const Pen suit = suit_pen(text);
  const char suit_byte = suit_of_text(text);
  char face[6];
  // Pads the text to three characters and adds two blanks, filling the five columns between the
  // edges.
  std::snprintf(face, sizeof face, "%-3s  ", text);
  char corner[4];
  // A text that starts with 1 is taken as a ten, the one rank shown with two characters. Its
  // corner is three wide, so the line printed below has two blanks before it in place of three.
  if (text[0] == '1') {
    std::snprintf(corner, sizeof corner, "%c10", suit_byte);
  } else {
    std::snprintf(corner, sizeof corner, "%c%c", suit_byte, text[0]);
  }
  print_box_line(colours, row, column, "\xDA\xC4\xC4\xC4\xC4\xC4", suit, "", "\xBF");
  print_box_line(colours, row + 1, column, "\xB3", suit, face, "\xB3");
  print_box_line(colours, row + 2, column, text[0] == '1' ? "\xB3  " : "\xB3   ", suit, corner,
                 "\xB3");
  // A redraw keeps the marks of a selection still in progress.
  draw_bottom_edge(colours, position, !table.selection.selectedFlag[position - 1]);
}

void draw_tableau(const PlayView& view) {
  const ScreenColours colours = view.colours();
  for (int position = 1; position <= TABLEAU_SIZE; ++position) {
    draw_card_box(view.table, colours, box_row(position), box_column(position),
                  view.table.deal.tableauCard[position - 1], position);
  }
  draw_panel_values(view);
}

void draw_panel_values(const PlayView& view) {
  const ScreenColours colours = view.colours();
  const DealState& deal = view.table.deal;
  const SelectionState& selection = view.table.selection;
  const PlayerRecord& r = view.caller.playerRecord;
  const GameConfig& settings = view.settings;
  // Counts from 0: a playDay of 4 is shown as day 05 and picks element 4 of the per-day arrays.
  const int playDay = view.caller.playDay;
  const LocalDateTime& date = view.caller.recordDate;
  // A negative count is shown as 0.
  print_signed(colours, 20, 34, "%2ld", deal.stockCount < 0 ? 0 : deal.stockCount);
  if (selection.selectedTotal <= MAX_SHOWN_TOTAL)
    print_signed(colours, 3, 69, "%2ld", selection.selectedTotal);
  print_unsigned(colours, 6, VALUE_COLUMN, "%10lu", view.table.game.gameScore);
  print_unsigned(colours, 7, VALUE_COLUMN, "%10lu", r.totalPoints);
  print_signed(colours, 8, VALUE_COLUMN, "%10ld", r.gamesWon);
  print_unsigned(colours, 9, VALUE_COLUMN, "%10lu",
                 uint16_t(settings.makeUpDays - r.makeUpDaysUsedToday));
  print_unsigned(colours, 10, VALUE_COLUMN, "%10lu",
                 uint16_t(settings.playAheadDays - r.playAheadDaysUsedToday));
  char day[40];
  std::snprintf(day, sizeof day, "%02d-%02d-%04d", date.month, playDay + 1, date.year);
  door_goto(11, VALUE_COLUMN);
  pen_print(colours, Pen::Lit, day);
  print_unsigned(colours, 14, 58, "%05lu", r.gamesPlayedByDay[playDay]);
  // The day's limit is the setting plus the free games won for that day: 3 and 1 show as 00004.
  print_unsigned(colours, 14, 67, "%05lu",
                 uint16_t(settings.gamesPerDay + r.freeGamesByDay[playDay]));
}

void draw_play_screen(const PlayView& view) {
  select_line_colour(view.colours());
  door_clear_screen();
  draw_panel_frame(view.colours());
  draw_tableau(view);
  draw_panel_values(view);
}

void hide_card_faces(const TableState& table, ScreenColours colours) {
  // Does nothing once no cards are left or when movesLeft is not 1.
  if (table.deal.cardsLeft <= 0 || table.selection.movesLeft != 1) return;
  const SavedCursor cursor = remember_cursor();
  for (int position = 1; position <= TABLEAU_SIZE; ++position) {
    for (int line = 1; line <= 2; ++line) {
      print_box_line(colours, box_row(position) + line, box_column(position), "\xB3     ",
                     Pen::Shade, "", "\xB3");
    }
  }
  put_cursor_back(cursor);
}

void clear_message_line(ScreenColours colours) {
  const SavedCursor cursor = remember_cursor();
  door_goto(MESSAGE_ROW, 1);
  select_line_colour(colours);
  door_clear_to_eol();
  put_cursor_back(cursor);
}

void show_message(ScreenColours colours, const char* text) {
  const SavedCursor cursor = remember_cursor();
  clear_message_line(colours);
  // A text of 20 characters starts at column 30. It must stay under 80 characters, and colour
  // words inside it would be counted as if they were printed.
  door_goto(MESSAGE_ROW, 40 - int(std::strlen(text)) / 2);
  select_line_colour(colours);
  door_print("%s", text);
  put_cursor_back(cursor);
}

// Taking the number away is what marks a card as selected; draw_card_box does the same from
// selectedFlag, so a redraw agrees. The cursor is left at the edge.
void draw_selection_mark(ScreenColours colours, int position) {
  draw_bottom_edge(colours, position, false);
}

void draw_numbered_edge(ScreenColours colours, int position) {
  draw_bottom_edge(colours, position, true);
}

void draw_timer(ScreenColours colours, int seconds) {
  // The timer is redrawn while a key is awaited, so the cursor has to return to the prompt.
  const SavedCursor cursor = remember_cursor();
  door_goto(TIMER_ROW, TIMER_COLUMN);
  // The fixed width of three wipes the old digits: after 100 comes a blank and 99.
  door_print("`bright white %s`%3d", colours.card, seconds);
  put_cursor_back(cursor);
}

void draw_end_scores(ScreenColours colours, EndScore score) {
  // Same places and formats as in draw_panel_values, so the new numbers cover the old ones
  // exactly.
  print_unsigned(colours, 6, VALUE_COLUMN, "%10lu", score.gameScore);
  print_unsigned(colours, 7, VALUE_COLUMN, "%10lu", score.totalPoints);
}
