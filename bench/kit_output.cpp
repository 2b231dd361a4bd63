// Bytes the kit's screen writer sends, against the same screens sent naively
// (a complete SGR before every print, an absolute move for every go_to).
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "doorkit/codecs/markup.h"
#include "doorkit/codecs/screen_writer.h"
#include "doorkit/codecs/shadow_screen.h"

namespace {

// Draws the same content through ScreenWriter and adds up beside it what plain sequences would
// have cost, then prints the two totals against each other. main builds an art file in memory,
// ScreenInterpreter turns it into a grid of cells, and redraw prints that grid one colour run at a
// time. A second redraw on the same writer shows what is sent when the screen already matches. For
// these redraws the output of clear_screen is taken beforehand, so it stays out of their figures.
constexpr int ANSI_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string full_sgr(uint8_t a) {
  std::string out = "\x1b[0";
  if (a & 0x80) out += ";5";
  if (a & 0x08) out += ";1";
  // Attributes number blue 1 and red 4, SGR the other way round, and the table converts. 0x1E has
  // the bright bit, foreground 6 and background 1, which gives ESC[0;1;33;44m.
  return out + ";" + std::to_string(30 + ANSI_COLOUR[a & 7]) + ";" +
         std::to_string(40 + ANSI_COLOUR[(a >> 4) & 7]) + "m";
}

std::string position(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// A title screen as an art program would save it: a double frame, shaded
// bands, a logo in several colours and a menu, 24 full rows.
std::string make_ansi_screen() {
  std::string f = "\x1b[0m\x1b[2J";
  f += "\x1b[1;33;44m\xc9" + std::string(78, '\xcd') + "\xbb";
  // Rows carry no line ends: the border and 78 inner cells make 80 characters, and the next row
  // starts by wrapping at the right edge.
  for (int r = 2; r <= 23; ++r) {
    f += "\x1b[1;33;44m\xba";
    for (int c = 2; c <= 79; ++c) {
      // The band changes every 8 columns and shifts by one per row, so the bands run diagonally.
      // It picks both the shade character and the background: row 2, column 16 gives (2 + 2) % 4 =
      // 0, the first shade on 40.
      int band = (r + c / 8) % 4;
      if (r >= 6 && r <= 10 && c >= 15 && c <= 65) {
        f += "\x1b[" + std::string(c % 3 ? "1;" : "0;") + std::to_string(31 + (c / 5) % 7) +
             ";40m\xdb";
      } else if (r >= 14 && r <= 19 && c >= 25 && c <= 55) {
        f += "\x1b[0;37;40m" + std::string(1, char("ABCDEFGHIJ"[(r + c) % 10]));
      } else {
        f += "\x1b[0;34;4" + std::to_string(band) + "m" +
             std::string(1, char("\xb0\xb1\xb2 "[band]));
      }
    }
    f += "\x1b[1;33;44m\xba";
  }
  f += "\x1b[1;33;44m\xc8" + std::string(78, '\xcd') + "\xbc\x1b[0m";
  return f;
}

struct Figures {
  size_t writer = 0;
  size_t naive = 0;
  double microseconds = 0;
};

void report(const char* what, const Figures& f) {
  std::printf("%-48s kit %8zu bytes   naive %8zu bytes   %5.1f%%   (%.0f us)\n", what, f.writer,
              f.naive, f.naive ? 100.0 * double(f.writer) / double(f.naive) : 0.0, f.microseconds);
}

// Draws a screen the way the kit's callers do: one print per colour run.
Figures redraw(const ShadowScreen& art, ScreenWriter& w) {
  const bool avatar = w.emulation() == Emulation::Avatar;
  Figures f;
  std::string out;
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < 24; ++r) {
    w.go_to(r + 1, 1);
    // An AVATAR move always takes 4 bytes and an attribute 3, while the ANSI forms grow with their
    // digits.
    f.naive += avatar ? 4 : position(r + 1, 1).size();
    int c = 0;
    while (c < SCREEN_COLUMNS) {
      uint8_t a = art.cells[r][c].attribute;
      std::string run;
      // A run ends at a colour change or at the end of the row. The first cell always matches its
      // own attribute, so each turn of the outer loop moves on.
      while (c < SCREEN_COLUMNS && art.cells[r][c].attribute == a)
        run += char(art.cells[r][c++].character);
      w.set_attribute(a);
      w.text(run.data(), run.size());
      f.naive += (avatar ? 3 : full_sgr(a).size()) + run.size();
    }
  }
  // Taken inside the timed span, so the time covers producing all of the output.
  w.take_output(out);
  f.microseconds =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  f.writer = out.size();
  return f;
}

class WriterSink final : public MarkupSink {
 public:
  WriterSink(ScreenWriter& w, size_t& naive) : w_(w), naive_(naive) {}
  void on_text(std::string_view t) override {
    w_.text(t.data(), t.size());
    // The naive side pays for a full SGR with every piece of text, even when the colour has not
    // changed.
    naive_ += full_sgr(pen_).size() + t.size();
  }
  void on_attribute(uint8_t a) override {
    w_.set_attribute(a);
    pen_ = a;
  }

 private:
  ScreenWriter& w_;
  size_t& naive_;
  // Attribute 7 is light grey on black, the colour charged for text that comes before any markup.
  uint8_t pen_ = 7;
};

// Game-like prints: labels and values at fixed places, messages, a timer.
Figures markup_prints(int count) {
  static const char* templates[] = {
      "`bright white blue`Score: `bright yellow blue`%5d",
      "`bright cyan blue`Time: %3d",
      "`red white`%2d\x03 ",
      "`bright red`That is not a group of fifteen!",
      "`green`Games left today: `bright green`%d",
      "``Select two positions: ",
  };
  ScreenWriter w;
  Figures f;
  std::string out;
  w.clear_screen();
  // The clear's bytes stay in the writer's total here, so the naive total is charged for a clear
  // too.
  f.naive += full_sgr(7).size() + 8;
  std::mt19937 random(7);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    int which = int(random() % 6);
    // The template fixes the row, from 2 to 17, and the column is 5, 25 or 45, so later prints
    // often land on earlier ones.
    int row = 2 + which * 3, column = 5 + int(random() % 3) * 20;
    char text[128];
    // Templates without a conversion ignore the extra argument. The value is 0, 5, 10 or 15.
    std::snprintf(text, sizeof text, templates[which], int(random() % 4) * 5);
    w.go_to(row, column);
    f.naive += position(row, column).size();
    WriterSink sink(w, f.naive);
    apply_markup(text, sink);
    // The final out.size() is the whole total only because take_output adds to out instead of
    // replacing it.
    if (i % 10 == 0) w.take_output(out);
  }
  w.take_output(out);
  f.microseconds =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  f.writer = out.size();
  return f;
}

}  // namespace

int main() {
  const std::string file = make_ansi_screen();
  ShadowScreen art;
  ScreenInterpreter interpreter(art);
  interpreter.feed(reinterpret_cast<const uint8_t*>(file.data()), file.size());

  std::printf("full-screen ANSI file: %zu bytes as saved (one SGR per character)\n", file.size());
  ScreenWriter sent_raw;
  sent_raw.clear_screen();
  std::string out;
  sent_raw.take_output(out);
  // Drops the clear's bytes, so the figure is for the file alone.
  out.clear();
  sent_raw.raw(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  sent_raw.take_output(out);
  std::printf("%-48s kit %8zu bytes   (sent as it is)\n", "the file through raw()", out.size());

  ScreenWriter w;
  w.clear_screen();
  std::string cleared;
  w.take_output(cleared);
  report("the same screen, printed run by run", redraw(art, w));
  report("the same screen printed again (no change)", redraw(art, w));
  ScreenWriter avatar;
  avatar.set_emulation(Emulation::Avatar);
  avatar.clear_screen();
  avatar.take_output(cleared);
  report("the same screen, printed run by run (AVATAR)", redraw(art, avatar));
  report("1,000 mixed markup prints", markup_prints(1000));
  return 0;
}
