#include "doorkit/codecs/config_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

struct Line {
  std::string keyword;
  std::string value;
  // Lets whole vectors of lines be compared in one EXPECT_EQ; the operator below makes gtest print
  // them readably when they differ.
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << "{" << line.keyword << ", \"" << line.value << "\"}";
}

// The context must point to a std::vector<Line>, as the cast cannot check it. Line copies both
// strings, so nothing here depends on the reader's buffers after the call.
void collect(const char* keyword, const char* value, void* context) {
  static_cast<std::vector<Line>*>(context)->push_back({keyword, value});
}

std::vector<Line> read_text(const std::string& text) {
  std::vector<Line> lines;
  // The size is passed along with the pointer, so a text with NUL bytes in it reaches the reader
  // in full.
  read_config_text(text.data(), text.size(), collect, &lines);
  return lines;
}

TEST(ConfigReader, SplitsOneLine) {
  // Keywords come back in capitals, while values keep their case and inner spaces and lose only
  // the blanks around them. A semicolon ends the content even without a space before it, and so
  // does a CR or LF. The 36-character keyword is cut after 26 letters and 6 digits, and the lost
  // "6789" does not spill into the value.
  const struct {
    const char* line;
    bool has_keyword;
    const char* keyword;
    const char* value;
  } cases[] = {
      {"GAMESPERDAY 5      ; five a day", true, "GAMESPERDAY", "5"},
      {"gamesperday 7", true, "GAMESPERDAY", "7"},
      {"  \tSecondsPerGame\t \t 300 \t ", true, "SECONDSPERGAME", "300"},
      {"BACKGROUNDCOLOR Bright Blue", true, "BACKGROUNDCOLOR", "Bright Blue"},
      {"SysopName   Sam   the   Sysop  ", true, "SYSOPNAME", "Sam   the   Sysop"},
      {"GAMESPERDAY", true, "GAMESPERDAY", ""},
      {"GAMESPERDAY   ", true, "GAMESPERDAY", ""},
      {"KEY;VALUE", true, "KEY", ""},
      {"KEY VAL\rUE", true, "KEY", "VAL"},
      {"KEY VAL\nUE", true, "KEY", "VAL"},
      {"; a comment line", false, "", ""},
      {"   ; indented comment", false, "", ""},
      {"", false, "", ""},
      {" \t  ", false, "", ""},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 value", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
       "value"},
      {"LogFileName C:\\BBS\\LOGS\\DOOR.LOG", true, "LOGFILENAME", "C:\\BBS\\LOGS\\DOOR.LOG"},
      {"\xb0\xb1\xb2 \xdb", true, "\xb0\xb1\xb2", "\xdb"},  // CP437 bytes are kept, not case-folded
  };
  for (const auto& c : cases) {
    // Room for 32 and 256 characters plus the closing NUL.
    char keyword[33] = "unchanged";
    char value[257] = "unchanged";
    EXPECT_EQ(split_config_line(c.line, keyword, value), c.has_keyword) << c.line;
    // What the buffers hold is left open when there is no keyword, so they are not compared.
    if (!c.has_keyword) continue;
    EXPECT_STREQ(keyword, c.keyword) << c.line;
    EXPECT_STREQ(value, c.value) << c.line;
  }
}

TEST(ConfigReader, OnlyTheFirst256CharactersOfALineCount) {
  char keyword[33];
  char value[257];
  const std::string line = "KEY " + std::string(300, 'v');
  ASSERT_TRUE(split_config_line(line.c_str(), keyword, value));
  // "KEY " uses 4 of the 256 characters, which leaves 252 of the 300 for the value.
  EXPECT_EQ(std::string(value), std::string(252, 'v'));
}

TEST(ConfigReader, EveryLineInFileOrder) {
  // GAMESPERDAY appears twice because the reader passes on repeats and leaves the choice to its
  // callback. Comments and blank lines cause no call, but a keyword without a value does.
  const std::vector<Line> expected = {{"NODE", "2"},
                                      {"GAMESPERDAY", "5"},
                                      {"CARDCOLOR", "red"},
                                      {"GAMESPERDAY", "6"},
                                      {"ALLOWLOGOFF", ""}};
  EXPECT_EQ(read_text("Node 2\r\n; comment\r\n\r\nGAMESPERDAY 5 ; note\r\n  cardcolor red  \r\n"
                      "GamesPerDay 6\r\nALLOWLOGOFF"),
            expected);
  // LF only, a lone CR and CR CR LF all end lines.
  EXPECT_EQ(read_text("Node 2\nGAMESPERDAY 5\rCARDCOLOR red\r\r\nGAMESPERDAY 6\n\nALLOWLOGOFF\n"),
            expected);
}

TEST(ConfigReader, LongLinesAreReadInPiecesOf256) {
  // 300 characters: the first 256 are one line, the other 44 the next.
  const std::string line =
      "GAMESPERDAY " + std::string(244, 'x') + "SECONDSPERGAME 45" + std::string(27, ' ');
  ASSERT_EQ(line.size(), 300u);
  const std::vector<Line> expected = {{"GAMESPERDAY", std::string(244, 'x')},
                                      {"SECONDSPERGAME", "45"}};
  EXPECT_EQ(read_text(line + "\r\n"), expected);
}

TEST(ConfigReader, TenThousandCharacterLine) {
  const std::vector<Line> lines = read_text(std::string(10000, 'A') + "\nNODE 3\n");
  // 39 pieces of 256 and one of 16, each a keyword of its first 32 characters.
  ASSERT_EQ(lines.size(), 41u);
  for (size_t i = 0; i < 39; ++i) EXPECT_EQ(lines[i], (Line{std::string(32, 'A'), ""}));
  EXPECT_EQ(lines[39], (Line{std::string(16, 'A'), ""}));
  EXPECT_EQ(lines.back(), (Line{"NODE", "3"}));
}

// The explicit length of 23 keeps what follows the NUL. The NUL ends the content of its own line
// only: KEY loses its value, and NEXT on the following line is still read.
TEST(ConfigReader, NulBytesAndBinaryJunk) {
  EXPECT_EQ(read_text(std::string("KEY\0 junk VALUE\nNEXT 1\n", 23)),
            (std::vector<Line>{{"KEY", ""}, {"NEXT", "1"}}));
  std::string junk;
  // A fixed formula, so the junk is the same in every run and a failure can be repeated.
  for (int i = 0; i < 20000; ++i) junk += char((i * 7919 + i / 13) & 0xff);
  const std::vector<Line> lines = read_text(junk);
  // Whatever the bytes, a delivered line must fit the limits and have a keyword that is not empty
  // and holds no separator.
  for (const Line& line : lines) {
    EXPECT_LE(line.keyword.size(), 32u);
    EXPECT_LE(line.value.size(), 256u);
    EXPECT_FALSE(line.keyword.empty());
    EXPECT_EQ(line.keyword.find_first_of(" \t\r\n;"), std::string::npos);
  }
  EXPECT_FALSE(lines.empty());
}

struct FileRead {
  bool opened;
  std::vector<Line> lines;
};

// When the file cannot be opened, the tests look at opened alone.
FileRead read_file(const std::string& path, const std::string& fallback_dir) {
  FileRead r;
  r.opened = read_config_file(path.c_str(), fallback_dir.c_str(), collect, &r.lines);
  return r;
}

TEST(ConfigReader, OpensTheFileOrItsBareName) {
  ScratchDir dir("config_reader_test");
  dir.write("start/GAME.CFG", "NODE 1\n");
  dir.write("start/lower.cfg", "NODE 2\n");
  dir.write("conf/MORVANTE.CFG", "NODE 3\n");
  const std::string start = dir.path() + "/start";
  // The three files hold different NODE values, so the value tells which one was opened.
  // "C:\\BBS\\LOWER.CFG" is not found as given; its bare name LOWER.CFG is then looked for in the
  // start directory, where it matches lower.cfg and gives 2.
  const struct {
    std::string path;
    bool opened;
    const char* node;
  } cases[] = {
      {dir.path() + "/conf/MORVANTE.CFG", true, "3"},
      {dir.path() + "/conf/morvante.cfg", true, "3"},  // a DOS name in another case
      {"C:\\BBS\\GAME.CFG", true, "1"},                // not there: the bare name in the start
      {"C:GAME.CFG", true, "1"},
      {"C:\\BBS\\LOWER.CFG", true, "2"},
      {"/no/such/dir/GAME.CFG", true, "1"},
      {"D:\\DOORS\\MISSING.CFG", false, ""},
      {"MISSING.CFG", false, ""},  // no directory in the name: no second try
      {"C:\\BBS\\", false, ""},    // no bare name left
      {"", false, ""},
      {dir.path() + "/conf", false, ""},  // a directory is not a configuration file
  };
  for (const auto& c : cases) {
    const FileRead r = read_file(c.path, start);
    EXPECT_EQ(r.opened, c.opened) << c.path;
    if (!c.opened) continue;
    ASSERT_EQ(r.lines.size(), 1u) << c.path;
    EXPECT_EQ(r.lines[0], (Line{"NODE", c.node})) << c.path;
  }
}

TEST(ConfigReader, BareNameIsTriedOnlyInTheFallbackDirectory) {
  ScratchDir dir("config_reader_test");
  dir.write("elsewhere/GAME.CFG", "NODE 9\n");
  // The fallback directory is not searched downwards: from its parent, the file in elsewhere stays
  // unfound.
  EXPECT_FALSE(read_file("C:\\BBS\\GAME.CFG", dir.path()).opened);
  EXPECT_TRUE(read_file("C:\\BBS\\GAME.CFG", dir.path() + "/elsewhere").opened);
}

TEST(ConfigReader, NumberLikeAtoiWrappingTo16Bits) {
  // The result keeps the low 16 bits as a signed number: 70000 - 65536 = 4464, and 32768 becomes
  // -32768. Reading stops at the first character that does not fit, so "- 5" gives 0, and a
  // leading zero does not mean octal.
  const struct {
    const char* text;
    int16_t value;
  } cases[] = {
      {"5", 5},
      {"-1", -1},
      {"+7", 7},
      {"  42", 42},
      {"\t-3x", -3},
      {"abc", 0},
      {"", 0},
      {"12abc", 12},
      {"- 5", 0},
      {"32767", 32767},
      {"32768", -32768},
      {"65535", -1},
      {"65536", 0},
      {"70000", 4464},
      {"-32769", 32767},
      {"0040", 40},
      // Far beyond 32 bits, still modulo 2^16: 10^20 = 2^20 * 5^20.
      {"100000000000000000000", 0},
      {"123456789012", 6676},
  };
  for (const auto& c : cases) EXPECT_EQ(config_number(c.text), c.value) << c.text;
}

TEST(ConfigReader, FirstDigitsAndHex) {
  // Takes the first run of digits wherever it stands and ignores a sign before it, so "-5" gives
  // 5. Values wrap at 32 bits: 4294967295 still fits, and one more gives 0.
  const struct {
    const char* text;
    uint32_t value;
  } digits[] = {
      {"COM2", 2}, {"abc 123 456", 123}, {"", 0},
      {"none", 0}, {"38400", 38400},     {"115200 bps", 115200},
      {"-5", 5},   {"4294967296", 0},    {"4294967295", 4294967295u},
  };
  for (const auto& c : digits) EXPECT_EQ(config_first_digits(c.text), c.value) << c.text;
  // The 0x prefix is optional, and a trailing h simply ends the number, as in "2E8h". A text
  // without hex digits, a bare "0x" included, gives 0.
  const struct {
    const char* text;
    uint32_t value;
  } hex[] = {
      {"3F8", 0x3f8}, {"0x2f8", 0x2f8}, {"2E8h", 0x2e8}, {"  10", 0x10},
      {"zz", 0},      {"", 0},          {"0x", 0},
  };
  for (const auto& c : hex) EXPECT_EQ(config_hex(c.text), c.value) << c.text;
}

}  // namespace
