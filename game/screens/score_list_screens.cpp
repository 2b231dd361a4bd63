// The V command: the all-time and last month's best, this month's top ten and
// the ten best single games, on up to three screens of raised white panels.
#include "game/screens/score_list_screens.h"

#include <cstring>

#include "doorkit/door/door.h"
#include "game/records/score_list_reads.h"
#include "shared/box_chars.h"
#include "shared/score_line.h"

namespace {

// Columns between the two side borders. With both borders and the blank outside each, a full row
// is 1 + 1 + 75 + 1 + 1 = 79 columns wide.
constexpr int BOX_INTERIOR = 75;
constexpr int PROMPT_COLUMN = 6;
// Counts bytes, not columns: the colour words between backquotes take room here but none on the
// screen.
constexpr size_t BOX_LINE_CAPACITY = 256;

constexpr const char* LIGHT_EDGE = "`bright white white`";
constexpr const char* DARK_EDGE = "`black white`";
constexpr const char* LINE_END = "`white black`\r\n";
constexpr const char* TITLE = "red white";
constexpr const char* TITLE_ACCENT = "blue white";
constexpr const char* HEADING = "bright white white";
constexpr const char* OTHERS_ENTRY = "`bright yellow white`";
constexpr const char* OWN_ENTRY = "`bright white white`";

// A coloured piece of a panel's text row.
struct Piece {
  const char* colour;  // colour words, without the backquotes
  const char* text;
};

// Builds a box line piece by piece, then prints it as one text.
class BoxLine {
 public:
  // A piece that does not fit together with its end byte is left out whole, and the calls chained
  // after it still run: with 250 bytes used, 5 more go in and 6 do not.
  BoxLine& text(const char* s) {
    const size_t n = std::strlen(s);
    if (used_ + n < sizeof line_) {
      std::memcpy(line_ + used_, s, n);
      used_ += n;
    }
    line_[used_] = '\0';
    return *this;
  }
  // A zero or negative count adds nothing, which print_text_row relies on when its text fills or
  // overruns the row.
  BoxLine& repeat(char c, int count) {
    for (int i = 0; i < count && used_ + 1 < sizeof line_; ++i) line_[used_++] = c;
    line_[used_] = '\0';
    return *this;
  }
  BoxLine& colour(const char* words) { return text("`").text(words).text("`"); }
  // The line goes in as an argument, so a percent sign in it is printed and not read as a format.
  void print() { door_print("%s", line_); }

 private:
  char line_[BOX_LINE_CAPACITY] = {};
  size_t used_ = 0;
};

void print_top_border() {
  BoxLine line;
  line.text(LIGHT_EDGE)
      .text(" ")
      .repeat(box_char::TOP_LEFT, 1)
      .repeat(box_char::HORIZONTAL, BOX_INTERIOR);
  // Only the right corner is dark here, while the bottom border is dark from its horizontal line
  // on. Light at the top and left with dark at the bottom and right makes the panel look raised.
  line.text(DARK_EDGE).repeat(box_char::TOP_RIGHT, 1).text(" ").text(LINE_END).print();
}

void print_bottom_border() {
  BoxLine line;
  line.text(LIGHT_EDGE).text(" ").repeat(box_char::BOTTOM_LEFT, 1).text(DARK_EDGE);
  line.repeat(box_char::HORIZONTAL, BOX_INTERIOR)
      .repeat(box_char::BOTTOM_RIGHT, 1)
      .text(" ")
      .text(LINE_END)
      .print();
}

// Pads the row by the length of the texts alone, since colour words take no columns. The first
// heading row has 39 + 22 = 61 columns used, so 14 blanks follow before the right border. Text
// beyond 75 columns gets no padding and pushes that border to the right.
template <size_t N>
void print_text_row(int leading_spaces, const Piece (&pieces)[N]) {
  BoxLine line;
  line.text(LIGHT_EDGE).text(" ").repeat(box_char::VERTICAL, 1).repeat(' ', leading_spaces);
  int used = leading_spaces;
  for (const Piece& piece : pieces) {
    line.colour(piece.colour).text(piece.text);
    used += int(std::strlen(piece.text));
  }
  line.repeat(' ', BOX_INTERIOR - used);
  line.text(DARK_EDGE).repeat(box_char::VERTICAL, 1).text(" ").text(LINE_END).print();
}

void print_column_headings() {
  print_text_row(39, {Piece{HEADING, "Games  Games     Total"}});
  print_text_row(
      10, {Piece{HEADING, "User Name                   Played   Won     Points       Date"}});
}

void print_heading_box() {
  print_top_border();
  print_column_headings();
  print_bottom_border();
}

template <size_t N>
void print_title_box(int leading_spaces, const Piece (&pieces)[N]) {
  print_top_border();
  print_text_row(leading_spaces, pieces);
  print_bottom_border();
}

// Another caller's name is outside input on this caller's screen: control
// bytes could move the cursor and a backquote would start colour words.
void make_name_harmless(char* name, size_t capacity) {
  make_name_printable(name, capacity);
  // One character replaces another, so this step keeps the name's length and the columns after it.
  // The capacity bound also ends the loop in a field without an end byte.
  for (size_t i = 0; i < capacity && name[i] != '\0'; ++i) {
    if (name[i] == '`') name[i] = '\'';
  }
}

void print_score_line(const PlayerRecord& entry, bool own) {
  // The name is changed in a copy for the screen only; the list's record keeps the name as read,
  // which is what is_own_entry compares.
  PlayerRecord shown = entry;
  make_name_harmless(shown.userName, sizeof shown.userName);
  char line[SCORE_LINE_CAPACITY];
  format_score_line(shown, line, sizeof line, "\r\n");
  door_print("%s%s", own ? OWN_ENTRY : OTHERS_ENTRY, line);
}

bool is_own_entry(const PlayerRecord& entry) {
  return same_user_name(entry.userName, door_info().user_name);
}

void print_list(const ShownList& list) {
  if (list.count == 0) {
    // Empty strings padded to 31 and 29 give the blanks: 31 + 19 characters of text + 29 = 79
    // columns, the full width of the boxes.
    door_print("%s%31sNO High Scores Yet!%29s%s", OTHERS_ENTRY, "", "", LINE_END);
    return;
  }
  for (int i = 0; i < list.count; ++i)
    print_score_line(list.entries[i], is_own_entry(list.entries[i]));
}

void start_screen() {
  door_clear_screen();
  door_print("\r\n\r\n");
}

// The caller's answer: S stops, any other goes on.
int16_t ask_go_on_or_stop() {
  door_print("`bright white black`<ENTER>%55s<S>top", "");
  // M is accepted too and goes on like Enter, because show_score_lists tests for S alone.
  return int16_t(door_get_answer("MS\r\n"));
}

int16_t ask_last_screen() {
  door_print("`bright white black`<ENTER>%53s<ENTER>", "");
  return int16_t(door_get_answer("\r\n"));
}

// A leader's panel: its title over the column headings.
void print_leader_box(int leading_spaces, const char* title) {
  print_top_border();
  print_text_row(leading_spaces, {Piece{TITLE, title}});
  print_column_headings();
  print_bottom_border();
}

// Does not clear the screen, unlike the other two screens: show_score_lists has done that before
// the reads. Both leaders are drawn in the others' colour, even when the caller is one of them.
void draw_leaders_screen(const PlayerRecord& all_time, const PlayerRecord& last_month) {
  door_print("\r\n\r\n");
  print_leader_box(14, "Alltime High Score for Morvante's Solitaire v1.00");
  print_score_line(all_time, false);
  print_leader_box(12, "Last Month's High Score for Morvante's Solitaire v1.00");
  print_score_line(last_month, false);
}

void draw_monthly_screen(const ShownList& monthly) {
  start_screen();
  print_title_box(17, {Piece{TITLE, "Top Ten Scores for Morvante's Solitaire v1.00"}});
  print_heading_box();
  print_list(monthly);
}

void draw_single_game_screen(const ShownList& games) {
  start_screen();
  // The three pieces join into one title with a single accented word, so the blanks between the
  // words must stand inside the texts.
  print_title_box(12, {Piece{TITLE, "Top Ten Scores for A "}, Piece{TITLE_ACCENT, "Single "},
                       Piece{TITLE, "Morvante's Solitaire v1.00"}});
  print_heading_box();
  print_list(games);
}

}  // namespace

void show_score_footer() {
  print_top_border();
  print_text_row(1, {Piece{TITLE_ACCENT, CREDIT_PRODUCT}, Piece{TITLE, CREDIT_VERSION},
                     Piece{TITLE_ACCENT, CREDIT_MAKER}});
  print_bottom_border();
  // The bottom border ended with a line feed, so the current row is the one below the panel. The
  // prompts print from this column without placing the cursor themselves.
  door_goto(door_cursor_row(), PROMPT_COLUMN);
}

int16_t show_score_lists() {
  // The black background is selected before the clear, because many terminals fill a cleared
  // screen with the current background, and the V command comes here from a screen in the caller's
  // colours.
  door_print("`bright white black`");
  door_clear_screen();
  const PlayerRecord last_month = read_last_month_best();
  const PlayerRecord all_time = read_all_time_best();
  // Read whole before the first screen waits for the caller.
  const ShownList monthly =
      read_shown_list(MONTHLY_TOP_FILE, "Error Opening Score Data File MORVANTE.SCR");
  draw_leaders_screen(all_time, last_month);
  show_score_footer();
  if (const int16_t key = ask_go_on_or_stop(); key == 'S') return key;
  draw_monthly_screen(monthly);
  show_score_footer();
  if (const int16_t key = ask_go_on_or_stop(); key == 'S') return key;
  // Read only when the caller goes on past the second screen; stopping earlier leaves this file
  // unread.
  const ShownList games =
      read_shown_list(SINGLE_GAME_FILE, "Error Opening Score Data File GAMEHIGH.DAT");
  draw_single_game_screen(games);
  show_score_footer();
  return ask_last_screen();
}
