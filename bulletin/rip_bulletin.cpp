/*
 * Draws the scores as three RIPscrip screens, one for the two leaders and one for each top-ten
 * list. The configured colours are translated once, then each screen clears the buttons before it,
 * fills a panel, draws box outlines and lays buttons over them whose labels carry the text. The
 * order of calls matters, because the terminal keeps the last button style and several helpers
 * draw with the style that an earlier one set. Score lines pass through escape_rip_label on their
 * way into a label, while titles and headings go out as they stand.
 */
#include "bulletin/rip_bulletin.h"

#include "bulletin/bulletin_texts.h"
#include "shared/score_line.h"

namespace {

constexpr const char* LINE_END = "\r\n";
constexpr const char* RIP_TOP_TEN_TITLE = "Top Ten Scores for Morvante's Solitaire v1.00";
constexpr const char* RIP_SINGLE_GAME_TITLE =
    "Top Ten Scores for A Single Morvante's Solitaire v1.00";
// Every byte of a label may gain a backslash.
constexpr size_t LABEL_CAPACITY = 2 * SCORE_LINE_CAPACITY;

// Rectangles of the ten entry buttons of screens 2 and 3, (20, 88 + 16i) to
// (620, 104 + 16i), with the "0000" of no hot key and no flags.
constexpr const char* ENTRY_BUTTONS[SCORE_LIST_SHOWN] = {
    "0K2GH82W0000", "0K2WH83C0000", "0K3CH83S0000", "0K3SH8480000", "0K48H84O0000",
    "0K4OH8540000", "0K54H85K0000", "0K5KH8600000", "0K60H86G0000", "0K6GH86W0000",
};

// Opens a RIP line with "!" and leaves it open, so the caller continues with "|1U" and ends the
// line itself. RIP numbers are base 36, but %02X serves for the colours because 0 to 15 look alike
// in both: 11 is 0B. From 16 on the two notations part.
void put_button_style(FILE* out, int label_colour, const RipColours& colours) {
  std::fprintf(out, "!|1B000002007403%02X000F08%02X00000F07000000", label_colour,
               colours.background);
}

// The first delimiter closes an empty icon name and the second ends the label, leaving the host
// command empty. The label is written unchanged, so variable text must be escaped beforehand.
void put_label(FILE* out, const char* label) {
  std::fputs("<>", out);
  std::fputs(label, out);
  std::fputs("<>", out);
}

void put_score_label(FILE* out, const PlayerRecord& record) {
  char line[SCORE_LINE_CAPACITY];
  char label[LABEL_CAPACITY];
  format_score_line(record, line, sizeof line, " ");
  escape_rip_label(line, label, sizeof label);
  put_label(out, label);
}

void put_heading_buttons(FILE* out, const RipColours& colours) {
  put_button_style(out, colours.heading, colours);
  std::fputs("|1U0U14GY1K0000", out);
  put_label(out, box_interior(COLUMN_HEADING_1).text);
  std::fputs("|1U0U1KGY200000", out);
  put_label(out, box_interior(COLUMN_HEADING_2).text);
  std::fputs(LINE_END, out);
}

void put_footer_button(FILE* out, const RipColours& colours, const char* rectangle) {
  put_button_style(out, colours.footer, colours);
  std::fprintf(out, "|1U%s", rectangle);
  put_label(out, CREDIT_LINE);
  std::fputs(LINE_END, out);
}

// Written outside any RIP command; for a "none" text not even an empty line goes out.
void put_text_line(FILE* out, const char* text) {
  if (is_none(text)) return;
  std::fputs(text, out);
  std::fputs(LINE_END, out);
}

// Each box is four lines: left and top in the light colour, right and bottom in the dark one. The
// first runs from (20, 16) to (620, 80), since 0G is 16 and 28 is 2 * 36 + 8 = 80.
void put_leaders_outlines(FILE* out, const RipColours& c) {
  std::fprintf(out,
               "!|c%02X|L0K0G0K28|L0K0GH80G|c%02X|LH80GH828|LH8280K28"
               "|c%02X|L0K340K4W|L0K34H834|c%02X|LH834H84W|LH84W0K4W"
               "|c%02X|L0K5S0K6O|L0K5SH85S|c%02X|LH85SH86O|LH86O0K6O%s",
               c.frame_light, c.frame_dark, c.frame_light, c.frame_dark, c.footer_frame_light,
               c.footer_frame_dark, LINE_END);
}

void put_leader_buttons(FILE* out, const RipColours& c, const BulletinScores& scores) {
  put_button_style(out, c.entry, c);
  std::fputs("|1U0K2GH82W0000", out);
  put_score_label(out, scores.all_time);
  std::fputs(LINE_END, out);
  put_button_style(out, c.entry, c);
  std::fputs("|1U0K54H85K0000", out);
  put_score_label(out, scores.last_month);
  std::fputs(LINE_END, out);
}

// The second title sits 96 pixels below the first (0O is 24, 3C is 120) and starts a new RIP line
// without a style, so it keeps the title style set above.
void put_leader_titles(FILE* out, const RipColours& c) {
  put_button_style(out, c.title, c);
  std::fputs("|1U0U0OGY140000", out);
  put_label(out, ALL_TIME_TITLE.text);
  std::fputs(LINE_END, out);
  std::fputs("!|1U0U3CGY3S0000", out);
  put_label(out, LAST_MONTH_TITLE.text);
  std::fputs(LINE_END, out);
}

// Sets no style of its own: it must directly follow put_heading_buttons, or these headings take
// the colour of whatever was drawn last.
void put_second_headings(FILE* out) {
  std::fputs("!|1U0U3SGY480000", out);
  put_label(out, box_interior(COLUMN_HEADING_1).text);
  std::fputs(LINE_END, out);
  std::fputs("!|1U0U48GY4O0000", out);
  put_label(out, box_interior(COLUMN_HEADING_2).text);
  std::fputs(LINE_END, out);
}

void put_entry_buttons(FILE* out, const RipColours& c, const BulletinList& list) {
  for (int i = 0; i < list.count; ++i) {
    if (i == 0) {
      put_button_style(out, c.entry, c);
      std::fputs("|1U", out);
    } else {
      std::fputs("!|1U", out);
    }
    std::fputs(ENTRY_BUTTONS[i], out);
    put_score_label(out, list.entries[i]);
    std::fputs(LINE_END, out);
  }
}

}  // namespace

void escape_rip_label(const char* text, char* out, size_t cap) {
  if (cap == 0) return;
  size_t n = 0;
  // Two bytes are kept for a character and its backslash, plus one for the null, so a cut never
  // leaves a backslash without its character.
  for (const char* p = text; *p != '\0' && n + 2 < cap; ++p) {
    if (*p == '\\' || *p == '|' || *p == '!') out[n++] = '\\';
    // Compares with the input, not the output: "a<>b|" becomes "a<", the replacement character,
    // then "b\|".
    const bool closes_delimiter = *p == '>' && p > text && p[-1] == '<';
    out[n++] = closes_delimiter ? NAME_REPLACEMENT_CHARACTER : *p;
  }
  out[n] = '\0';
}

void write_rip_leaders_screen(FILE* out, const BulletinConfig& config, const RipColours& colours,
                              const BulletinScores& scores) {
  put_text_line(out, config.header_line);
  // The fill colour (|S) has to be set before the bar (|B) that paints the panel with it.
  std::fprintf(out, "!|1K|w0010271610|W00|=00000001|S01%02X|B0A08HI6W|Y00000100%s",
               colours.background, LINE_END);
  put_leaders_outlines(out, colours);
  put_leader_buttons(out, colours, scores);
  put_leader_titles(out, colours);
  put_heading_buttons(out, colours);
  put_second_headings(out);
  put_footer_button(out, colours, "0U60GY6G0000");
  put_text_line(out, config.trailer_line);
}

void write_rip_list_screen(FILE* out, const BulletinConfig& config, const RipColours& c,
                           const char* title, const BulletinList& list) {
  put_text_line(out, config.header_line);
  // The panel reaches down to 88, which is 8 * 36 + 8 = 296, where the leaders screen stops at 6W,
  // 248. The tenth entry button alone ends at 248, and the footer box follows from 256 to 288.
  std::fprintf(out, "!|1K|w0012271610|W00|=00000001|S01%02X|B0A08HI88|Y00000100%s", c.background,
               LINE_END);
  std::fprintf(out,
               "!|c%02X|L0K0G0K28|L0K0GH80G|c%02X|LH80GH828|LH8280K28"
               "|c%02X|L0K740K80|L0K74H874|c%02X|LH874H880|LH8800K80%s",
               c.frame_light, c.frame_dark, c.footer_frame_light, c.footer_frame_dark, LINE_END);
  put_button_style(out, c.title, c);
  std::fputs("|1U0U0OGY140000", out);
  put_label(out, title);
  std::fputs(LINE_END, out);
  put_heading_buttons(out, c);
  put_entry_buttons(out, c, list);
  put_footer_button(out, c, "0U7CGY7S0000");
  put_text_line(out, config.trailer_line);
}

void write_rip_bulletin(FILE* out, const BulletinConfig& config, const BulletinScores& scores) {
  const RipColours colours = translate_rip_colours(config);
  write_rip_leaders_screen(out, config, colours, scores);
  write_rip_list_screen(out, config, colours, RIP_TOP_TEN_TITLE, scores.monthly);
  write_rip_list_screen(out, config, colours, RIP_SINGLE_GAME_TITLE, scores.single_game);
}
