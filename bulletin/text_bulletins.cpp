/*
 * Writes the plain and the ANSI bulletin through the same functions, so both keep the same layout.
 * A TextBulletin carries the stream, the configuration and the ansi flag down every call;
 * put_colour writes nothing when the flag is off, and the line-ending code drops the resets. Three
 * lists follow one another, each with its header, title box, scores, footer box and trailer.
 */
#include "bulletin/text_bulletins.h"

#include "bulletin/bulletin_texts.h"
#include "bulletin/inert_names.h"
#include "shared/box_chars.h"
#include "shared/score_line.h"

namespace {

constexpr const char* LINE_END = "\r\n";
constexpr const char* RESET = "\x1b[0m";
constexpr BoxRowText FOOTER_ROW = {1, CREDIT_LINE};

// Which of the two bulletins is being written, and its colours.
struct TextBulletin {
  // config is held by reference, so it must outlive the TextBulletin.
  FILE* out;
  const BulletinConfig& config;
  bool ansi;
};

struct Frame {
  AnsiColour light;
  AnsiColour dark;
};

// Where a box row's text colour starts: right after the left bar (leading
// spaces coloured too), or with the text itself.
enum class TextStart { AfterBar, AtText };

// The leading 0 clears what the previous colour set, so a bright attribute does not carry over:
// attribute 1, foreground 33 and background 44 give "0;1;33;44".
void put_colour(const TextBulletin& b, AnsiColour colour) {
  if (!b.ansi) return;
  std::fprintf(b.out, "\x1b[0;%d;%d;%dm", int(colour.attribute), int(colour.foreground),
               int(b.config.background));
}

void put_repeated(const TextBulletin& b, char c, size_t count) {
  for (size_t i = 0; i < count; ++i) std::fputc(c, b.out);
}

// The ANSI lines carry one more column, then the reset, before the line end.
void end_box_line(const TextBulletin& b) {
  if (b.ansi) {
    std::fputc(' ', b.out);
    std::fputs(RESET, b.out);
  }
  std::fputs(LINE_END, b.out);
}

// The light colour covers the left corner and the whole top edge, the dark one just the right
// corner. The bottom border turns dark right after its left corner, which gives the box its raised
// look.
void write_top_border(const TextBulletin& b, const Frame& frame) {
  put_colour(b, frame.light);
  std::fputc(' ', b.out);
  std::fputc(box_char::TOP_LEFT, b.out);
  put_repeated(b, box_char::HORIZONTAL, BOX_INTERIOR_COLUMNS);
  put_colour(b, frame.dark);
  std::fputc(box_char::TOP_RIGHT, b.out);
  end_box_line(b);
}

void write_bottom_border(const TextBulletin& b, const Frame& frame) {
  put_colour(b, frame.light);
  std::fputc(' ', b.out);
  std::fputc(box_char::BOTTOM_LEFT, b.out);
  put_colour(b, frame.dark);
  put_repeated(b, box_char::HORIZONTAL, BOX_INTERIOR_COLUMNS);
  std::fputc(box_char::BOTTOM_RIGHT, b.out);
  end_box_line(b);
}

void write_text_row(const TextBulletin& b, const Frame& frame, const BoxRowText& row,
                    AnsiColour text_colour, TextStart start) {
  const BoxInterior interior = box_interior(row);
  // With AtText and 5 leading spaces, those 5 go out in the frame's light colour and the text
  // colour starts at the sixth character; with AfterBar the count is 0. In the plain bulletin the
  // choice changes no byte, as no colours are written.
  const size_t uncoloured = start == TextStart::AtText ? size_t(row.leading_spaces) : 0;
  put_colour(b, frame.light);
  std::fputc(' ', b.out);
  std::fputc(box_char::VERTICAL, b.out);
  std::fwrite(interior.text, 1, uncoloured, b.out);
  put_colour(b, text_colour);
  std::fputs(interior.text + uncoloured, b.out);
  put_colour(b, frame.dark);
  std::fputc(box_char::VERTICAL, b.out);
  end_box_line(b);
}

// A list's title box: top border, title, the two column headings, bottom border.
void write_title_box(const TextBulletin& b, const BoxRowText& title, TextStart start) {
  const Frame frame{b.config.frame_light, b.config.frame_dark};
  write_top_border(b, frame);
  write_text_row(b, frame, title, b.config.title_colour, start);
  write_text_row(b, frame, COLUMN_HEADING_1, b.config.heading_colour, start);
  write_text_row(b, frame, COLUMN_HEADING_2, b.config.heading_colour, start);
  write_bottom_border(b, frame);
}

void write_footer_box(const TextBulletin& b) {
  const Frame frame{b.config.footer_frame_light, b.config.footer_frame_dark};
  write_top_border(b, frame);
  write_text_row(b, frame, FOOTER_ROW, b.config.footer_colour, TextStart::AtText);
  write_bottom_border(b, frame);
}

void write_score_line(const TextBulletin& b, const PlayerRecord& record) {
  // Works on a copy, because the same scores go on to the other bulletins and the RIP one does its
  // own escaping.
  PlayerRecord shown = record;
  make_name_inert(shown.userName, sizeof shown.userName);
  char line[SCORE_LINE_CAPACITY];
  format_score_line(shown, line, sizeof line, "");
  put_colour(b, b.config.entry_colour);
  std::fputs(line, b.out);
  // Score lines get no extra column, so they do not go through end_box_line.
  if (b.ansi) std::fputs(RESET, b.out);
  std::fputs(LINE_END, b.out);
}

void write_score_lines(const TextBulletin& b, const BulletinList& list) {
  for (int i = 0; i < list.count; ++i) write_score_line(b, list.entries[i]);
}

void write_header(const TextBulletin& b) {
  if (is_none(b.config.header_line)) return;
  std::fputs(b.config.header_line, b.out);
  std::fputs(LINE_END, b.out);
}

// The plain bulletin ends with its last trailer line, without a line end.
void write_trailer(const TextBulletin& b, bool last) {
  if (is_none(b.config.trailer_line)) return;
  std::fputs(b.config.trailer_line, b.out);
  // The line end is dropped in one case, the last trailer of the plain bulletin. If the trailer is
  // "none", the file ends with the footer box's line end instead.
  if (!(last && !b.ansi)) std::fputs(LINE_END, b.out);
}

void write_leaders_list(const TextBulletin& b, const BulletinScores& scores) {
  write_header(b);
  // The ANSI all-time box is the one box whose text colour starts at the bar; the last-month box
  // differs between the bulletins in its title row instead.
  write_title_box(b, ALL_TIME_TITLE, b.ansi ? TextStart::AfterBar : TextStart::AtText);
  write_score_line(b, scores.all_time);
  write_title_box(b, b.ansi ? ANSI_LAST_MONTH_TITLE : LAST_MONTH_TITLE, TextStart::AtText);
  write_score_line(b, scores.last_month);
  write_footer_box(b);
  write_trailer(b, false);
}

void write_top_ten_list(const TextBulletin& b, const BoxRowText& title, const BulletinList& list,
                        bool last) {
  write_header(b);
  write_title_box(b, title, TextStart::AtText);
  write_score_lines(b, list);
  write_footer_box(b);
  write_trailer(b, last);
}

// Just the third list passes last as true; another list added after it must take that over.
void write_text_bulletin(const TextBulletin& b, const BulletinScores& scores) {
  write_leaders_list(b, scores);
  write_top_ten_list(b, TOP_TEN_TITLE, scores.monthly, false);
  write_top_ten_list(b, SINGLE_GAME_TITLE, scores.single_game, true);
}

}  // namespace

void write_plain_bulletin(FILE* out, const BulletinConfig& config, const BulletinScores& scores) {
  write_text_bulletin(TextBulletin{out, config, false}, scores);
}

void write_ansi_bulletin(FILE* out, const BulletinConfig& config, const BulletinScores& scores) {
  write_text_bulletin(TextBulletin{out, config, true}, scores);
}
