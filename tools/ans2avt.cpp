// ans2avt: turns an ANSI-BBS screen file (CP437 text with SGR colours and
// cursor codes) into the same screen in AVATAR/0 codes, for the .AVT forms of
// the door's screens.
//
//   ans2avt INPUT.ANS [OUTPUT.AVT]      (standard output without OUTPUT)
//
// A screen that clears the whole display is a picture of its own, whatever
// the terminal showed before: it is read onto the kit's shadow screen and
// painted with the door's own frame diff from an unknown terminal (a clear,
// then the fewest moves, repeats and colour changes), ending in the file's
// cursor and pen. Other input is converted code by code: the cursor is
// followed as a BBS terminal moves it (a character in column 80 wraps at
// once), so relative moves and saved positions become absolute AVATAR moves.
// Reading stops at ^Z: a SAUCE record is not part of the screen.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "doorkit/codecs/escape_lexer.h"
#include "doorkit/codecs/frame_diff.h"
#include "doorkit/codecs/shadow_screen.h"

namespace {

constexpr int ROWS = 25;
constexpr int COLUMNS = 80;
constexpr uint8_t END_OF_FILE = 0x1A;
constexpr uint8_t AVT_COMMAND = 0x16;  // ^V
constexpr uint8_t AVT_REPEAT = 0x19;   // ^Y
constexpr uint8_t AVT_CLEAR = 0x0C;    // ^L: clears, homes, colour becomes 3
constexpr uint8_t AVT_CLEAR_ATTRIBUTE = 3;
constexpr int MAX_REPEAT = 255;
constexpr int MIN_REPEAT = 3;  // shorter runs are cheaper as they are
// Argument bytes a door's path can spoil: a host turns 10 into CR LF, and a
// door stops sending a screen file at ^Z (26).
bool unsafe_argument(int value) { return value == 10 || value == END_OF_FILE; }
// ANSI colour numbers to PC colours (the table is its own inverse).
constexpr uint8_t PC_COLOUR[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool bright = false;
  bool blink = false;
  bool reverse = false;

  uint8_t attribute() const {
    const uint8_t fg = reverse ? background : foreground;
    const uint8_t bg = reverse ? foreground : background;
    return uint8_t(fg | (bright ? 0x08 : 0) | (bg << 4) | (blink ? 0x80 : 0));
  }
};

class AvatarWriter {
 public:
  const std::vector<uint8_t>& output() {
    flush_run();
    return out_;
  }

  // Escapes are read as the kit's shadow screen reads them: a control inside
  // a sequence acts and the sequence goes on, CAN and SUB abort one, strings
  // are dropped. ^Z ends the screen wherever it comes.
  void convert(const std::vector<uint8_t>& in) {
    EscapeLexer lexer;
    for (size_t i = 0; i < in.size() && in[i] != END_OF_FILE; ++i) {
      const bool inside = lexer.in_sequence();
      const LexEvent event = lexer.feed(in[i]);
      const EscapeSequence& s = lexer.sequence();
      if (event == LexEvent::Print) {
        byte(in[i]);
      } else if (event == LexEvent::Control) {
        // Inside a sequence only the controls that act are kept; the other
        // C0 bytes are glyphs outside a sequence and nothing inside one.
        if (!inside || acts(in[i])) byte(in[i]);
      } else if (event == LexEvent::Csi && s.plain()) {
        csi(s);
      } else if (event == LexEvent::Escape && s.intermediate_count == 0) {
        if (s.final_byte == '7') save_position();
        if (s.final_byte == '8') restore_position();
      }
    }
  }

 private:
  // --- input -------------------------------------------------------------
  static bool acts(uint8_t b) {
    return b == 0x07 || (b >= 0x08 && b <= 0x0A) || b == 0x0C || b == 0x0D;
  }

  void csi(const EscapeSequence& s) {
    // Parameters as given, -1 where one was left out; at least one.
    std::vector<int> params;
    std::vector<bool> sub;
    for (int k = 0; k < s.param_count; ++k) {
      params.push_back(s.params[k]);
      sub.push_back(s.sub_param[k]);
    }
    if (params.empty()) {
      params.push_back(-1);
      sub.push_back(false);
    }
    if (s.final_byte == 'm') {
      // A value after ':' belongs to the rendition before it.
      std::vector<int> renditions;
      for (size_t k = 0; k < params.size(); ++k) {
        if (!sub[k]) renditions.push_back(params[k]);
      }
      select_graphic_rendition(renditions);
      return;
    }
    csi(s.final_byte, params);
  }

  static int param(const std::vector<int>& params, size_t index, int fallback) {
    if (index >= params.size() || params[index] < 0) return fallback;
    return params[index];
  }

  void csi(uint8_t final_byte, const std::vector<int>& p) {
    const int n = std::max(1, param(p, 0, 1));
    switch (final_byte) {
      case 'H':
      case 'f':
        move_to(param(p, 0, 1), param(p, 1, 1));
        break;
      case 'A':
        move_to(row_ - n, column_);
        break;
      case 'B':
        move_to(row_ + n, column_);
        break;
      case 'C':
        move_to(row_, column_ + n);
        break;
      case 'D':
        move_to(row_, column_ - n);
        break;
      case 'J':
        erase_display(param(p, 0, 0));
        break;
      case 'K':
        erase_line(param(p, 0, 0));
        break;
      case 's':
        save_position();
        break;
      case 'u':
        restore_position();
        break;
      default:
        break;
    }
  }

  void select_graphic_rendition(const std::vector<int>& p) {
    for (size_t k = 0; k < p.size(); ++k) {
      const int v = p[k] < 0 ? 0 : p[k];
      if (v == 0)
        pen_ = Pen{};
      else if (v == 1)
        pen_.bright = true;
      else if (v == 2 || v == 22)
        pen_.bright = false;
      else if (v == 5 || v == 6)
        pen_.blink = true;
      else if (v == 25)
        pen_.blink = false;
      else if (v == 7)
        pen_.reverse = true;
      else if (v == 27)
        pen_.reverse = false;
      else if (v >= 30 && v <= 37)
        pen_.foreground = PC_COLOUR[v - 30];
      else if (v == 39)
        pen_.foreground = 7;
      else if (v >= 40 && v <= 47)
        pen_.background = PC_COLOUR[v - 40];
      else if (v == 49)
        pen_.background = 0;
      else if (v >= 90 && v <= 97) {
        pen_.foreground = PC_COLOUR[v - 90];
        pen_.bright = true;
      } else if (v >= 100 && v <= 107) {
        pen_.background = PC_COLOUR[v - 100];
      }
    }
  }

  void byte(uint8_t b) {
    switch (b) {
      case 0x00:
        return;
      case 0x07:
        plain_control(b);
        return;
      case 0x08:
        plain_control(b);
        if (column_ > 1) --column_;
        return;
      case 0x09:
        plain_control(b);
        column_ = std::min(COLUMNS, ((column_ - 1) / 8 + 1) * 8 + 1);
        return;
      case 0x0A:
        plain_control(b);
        if (row_ < ROWS) ++row_;
        return;
      case 0x0C:
        erase_display(2);
        return;
      case 0x0D:
        plain_control(b);
        column_ = 1;
        return;
      default:
        glyph(b);
        return;
    }
  }

  // --- output ------------------------------------------------------------
  void emit(uint8_t b) { out_.push_back(b); }

  void flush_run() {
    if (run_count_ == 0) return;
    const bool special = run_char_ == AVT_COMMAND || run_char_ == AVT_REPEAT;
    if (run_count_ >= MIN_REPEAT || special) {
      // ^V and ^Y as characters can only be sent inside a repeat.
      const int count = unsafe_argument(run_count_) ? run_count_ - 1 : run_count_;
      emit(AVT_REPEAT);
      emit(run_char_);
      emit(uint8_t(count));
      if (count != run_count_) {
        if (special) {
          emit(AVT_REPEAT);
          emit(run_char_);
          emit(1);
        } else {
          emit(run_char_);
        }
      }
    } else {
      for (int k = 0; k < run_count_; ++k) emit(run_char_);
    }
    run_count_ = 0;
  }

  void plain_control(uint8_t b) {
    flush_run();
    emit(b);
  }

  void sync_attribute() {
    const uint8_t wanted = pen_.attribute();
    if (sent_attribute_ == wanted) return;
    flush_run();
    emit(AVT_COMMAND);
    emit(0x01);
    emit(uint8_t(wanted & 0x7F));
    if (wanted & 0x80) {
      emit(AVT_COMMAND);
      emit(0x02);
    }
    sent_attribute_ = wanted;
  }

  void glyph(uint8_t b) {
    sync_attribute();
    if (run_count_ > 0 && (run_char_ != b || run_count_ == MAX_REPEAT)) flush_run();
    run_char_ = b;
    ++run_count_;
    if (++column_ > COLUMNS) {
      column_ = 1;
      if (row_ < ROWS) ++row_;
    }
  }

  void spaces(int count) {
    for (int k = 0; k < count; ++k) glyph(' ');
  }

  void move_to(int row, int column) {
    row = std::clamp(row, 1, ROWS);
    column = std::clamp(column, 1, COLUMNS);
    if (row == row_ && column == column_) return;
    flush_run();
    // An unsafe row or column: the one before, then a step down or right.
    const bool row_step = unsafe_argument(row), column_step = unsafe_argument(column);
    emit(AVT_COMMAND);
    emit(0x08);
    emit(uint8_t(row_step ? row - 1 : row));
    emit(uint8_t(column_step ? column - 1 : column));
    if (row_step) {
      emit(AVT_COMMAND);
      emit(0x04);
    }
    if (column_step) {
      emit(AVT_COMMAND);
      emit(0x06);
    }
    row_ = row;
    column_ = column;
  }

  void clear_to_end_of_line() {
    sync_attribute();
    flush_run();
    emit(AVT_COMMAND);
    emit(0x07);
  }

  void erase_line(int mode) {
    const int row = row_;
    const int column = column_;
    if (mode == 0) {
      clear_to_end_of_line();
    } else if (mode == 1) {
      move_to(row, 1);
      spaces(column);
      move_to(row, column);
    } else if (mode == 2) {
      move_to(row, 1);
      clear_to_end_of_line();
      move_to(row, column);
    }
  }

  void erase_display(int mode) {
    const int row = row_;
    const int column = column_;
    if (mode == 2) {
      clear_screen();
      return;
    }
    const int first = mode == 0 ? row + 1 : 1;
    const int last = mode == 0 ? ROWS : row - 1;
    erase_line(mode);
    for (int r = first; r <= last; ++r) {
      move_to(r, 1);
      clear_to_end_of_line();
    }
    move_to(row, column);
  }

  // ANSI clears in the current colour and ^L in colour 3: a coloured clear
  // is painted with blanks (all but the last cell, which would scroll).
  void clear_screen() {
    flush_run();
    emit(AVT_CLEAR);
    sent_attribute_ = AVT_CLEAR_ATTRIBUTE;
    row_ = 1;
    column_ = 1;
    if ((pen_.attribute() & 0x70) == 0) return;
    for (int r = 1; r <= ROWS; ++r) {
      move_to(r, 1);
      spaces(r == ROWS ? COLUMNS - 1 : COLUMNS);
    }
    move_to(1, 1);
  }

  void save_position() {
    saved_row_ = row_;
    saved_column_ = column_;
  }

  void restore_position() { move_to(saved_row_, saved_column_); }

  std::vector<uint8_t> out_;
  Pen pen_;
  int sent_attribute_ = -1;  // unknown until the first colour is sent
  int row_ = 1;
  int column_ = 1;
  int saved_row_ = 1;
  int saved_column_ = 1;
  uint8_t run_char_ = 0;
  int run_count_ = 0;
};

// The door's live frames keep arguments of 10 away; a file also stops at ^Z,
// so a move to column 26 goes to 25 and steps right, a repeat of 26 is one
// shorter and the last character follows on its own.
std::vector<uint8_t> without_end_of_file_arguments(const std::string& avatar) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < avatar.size(); ++i) {
    const auto b = uint8_t(avatar[i]);
    if (b == AVT_COMMAND && i + 3 < avatar.size() && avatar[i + 1] == 0x08 &&
        avatar[i + 3] == char(END_OF_FILE)) {
      out.insert(out.end(),
                 {AVT_COMMAND, 0x08, uint8_t(avatar[i + 2]), END_OF_FILE - 1, AVT_COMMAND, 0x06});
      i += 3;
    } else if (b == AVT_COMMAND && i + 1 < avatar.size()) {
      // A command and its argument bytes go out as they are.
      const size_t length = avatar[i + 1] == 0x01 ? 3 : avatar[i + 1] == 0x08 ? 4 : 2;
      for (size_t k = 0; k < length && i + k < avatar.size(); ++k) out.push_back(avatar[i + k]);
      i += length - 1;
    } else if (b == AVT_REPEAT && i + 2 < avatar.size()) {
      const auto character = uint8_t(avatar[i + 1]);
      const auto count = uint8_t(avatar[i + 2]);
      if (count != END_OF_FILE) {
        out.insert(out.end(), {AVT_REPEAT, character, count});
      } else if (character == AVT_COMMAND || character == AVT_REPEAT) {
        out.insert(out.end(), {AVT_REPEAT, character, END_OF_FILE - 1, AVT_REPEAT, character, 1});
      } else {
        out.insert(out.end(), {AVT_REPEAT, character, END_OF_FILE - 1, character});
      }
      i += 2;
    } else {
      out.push_back(b);
    }
  }
  return out;
}

// The picture a screen that clears leaves, as AVATAR codes; nothing when the
// input never clears the whole display (its picture depends on what was there).
std::vector<uint8_t> paint_whole_screen(const std::vector<uint8_t>& in) {
  const size_t end = size_t(std::find(in.begin(), in.end(), END_OF_FILE) - in.begin());
  Frame wanted;
  ScreenInterpreter interpreter(wanted.screen);
  interpreter.feed(in.data(), end);
  if (interpreter.full_clears() == 0) return {};
  wanted.set_known(true);
  wanted.cursor_known = true;
  wanted.attribute_known = true;
  const FrameDiff diff = frame_diff(Frame(), wanted, Emulation::Avatar);
  std::vector<uint8_t> out = without_end_of_file_arguments(diff.bytes);
  // The text a door prints after the file starts in the file's own pen.
  const uint8_t pen = wanted.screen.attribute;
  if (!diff.shown.attribute_known || diff.shown.screen.attribute != pen) {
    out.insert(out.end(), {AVT_COMMAND, 0x01, uint8_t(pen & 0x7F)});
    if (pen & 0x80) out.insert(out.end(), {AVT_COMMAND, 0x02});
  }
  return out;
}

class File {
 public:
  File(const char* name, const char* mode) : f_(std::fopen(name, mode)) {}
  explicit File(FILE* borrowed) : f_(borrowed), owned_(false) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (f_ && owned_) std::fclose(f_);
  }
  FILE* get() const { return f_; }
  bool close() {
    if (!f_ || !owned_) return f_ && std::fflush(f_) == 0;
    const bool ok = std::fclose(f_) == 0;
    f_ = nullptr;
    return ok;
  }

 private:
  FILE* f_;
  bool owned_ = true;
};

bool read_all(const char* name, std::vector<uint8_t>& data) {
  File in(name, "rb");
  if (!in.get()) return false;
  uint8_t buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
    data.insert(data.end(), buffer, buffer + got);
  }
  return !std::ferror(in.get());
}

bool write_all(File& out, const std::vector<uint8_t>& data) {
  if (!out.get()) return false;
  const bool written = std::fwrite(data.data(), 1, data.size(), out.get()) == data.size();
  return out.close() && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: ans2avt INPUT.ANS [OUTPUT.AVT]\n");
    return 2;
  }
  std::vector<uint8_t> input;
  if (!read_all(argv[1], input)) {
    std::fprintf(stderr, "ans2avt: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> avatar = paint_whole_screen(input);
  if (avatar.empty()) {
    AvatarWriter writer;
    writer.convert(input);
    avatar = writer.output();
  }
  File out = argc == 3 ? File(argv[2], "wb") : File(stdout);
  if (!write_all(out, avatar)) {
    std::fprintf(stderr, "ans2avt: cannot write %s\n", argc == 3 ? argv[2] : "standard output");
    return 1;
  }
  return 0;
}
