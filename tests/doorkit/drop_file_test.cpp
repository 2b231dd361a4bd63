#include "doorkit/codecs/drop_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "doorkit/codecs/config_reader.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string FIXTURES = std::string(MORVANTE_SOURCE_DIR) + "/tests/fixtures/dropfiles/";

// Starts from the defaults and applies the pairs in order. CUSTOMFILELINE may repeat: each one
// describes the next line of the custom file, so the order of the pairs is the layout of that
// file.
KitConfig config_from(const std::vector<std::pair<const char*, const char*>>& lines) {
  KitConfig config;
  kit_config_defaults(config);
  for (const auto& [keyword, value] : lines) apply_kit_keyword(config, keyword, value);
  return config;
}

const KitConfig& custom_config() {
  // Built on the first call and kept until the program ends, so tests can hold its address in a
  // DropSearch without caring about its lifetime.
  static const KitConfig config = config_from({{"CUSTOMFILENAME", "DROP.TXT"},
                                               {"CUSTOMFILELINE", "UserName"},
                                               {"CUSTOMFILELINE", "alias"},
                                               {"CUSTOMFILELINE", "MinutesLeft"},
                                               {"CUSTOMFILELINE", "ANSI"},
                                               {"CUSTOMFILELINE", "AVATAR"},
                                               {"CUSTOMFILELINE", "Node"},
                                               {"CUSTOMFILELINE", "SystemName"},
                                               {"CUSTOMFILELINE", "ModemBPS"},
                                               {"CUSTOMFILELINE", "Ignore"}});
  return config;
}

// One row of expected results. Where a format does not carry a value, the row holds what the
// reader leaves there: an empty string, handle -1, node 0 or 0 screen rows.
struct FixtureCase {
  const char* file;  // under the fixture directory
  const char* real_name;
  const char* alias;
  // Only the DOOR32.SYS rows expect a definite type. The fixtures in other formats all stay
  // Unknown, since none of them is a local caller.
  DropCommType comm_type;
  int handle;
  uint32_t baud;
  const char* bbs_id;
  int minutes_left;
  bool ansi, avatar, rip;
  int node;
  // False in every row, even for the DOOR32.SYS files with comm type 0, because that type alone
  // does not prove a caller at the console.
  bool local;
  uint16_t security;
  const char* system_name;
  const char* sysop_name;
  int screen_rows;
};

// What each fixture holds; the ENiGMA and WWIV ones were written by those BBSes.
const FixtureCase FIXTURE_CASES[] = {
    // ENiGMA: type 2 with handle -1 (stdio), the fixed 546 minutes, CR LF.
    {"enigma/door32.sys", "Carol Q Caller", "Carol Caller", DropCommType::Telnet, -1, 115200,
     "Research BBS", 546, true, false, false, 1, false, 30, "", "", 0},
    {"enigma/DOOR.SYS", "Carol Q Caller", "Carol Caller", DropCommType::Unknown, -1, 57600, "", 256,
     true, false, false, 1, false, 30, "", "SysopSam", 25},
    // ENiGMA writes the first word of the name twice and 2 for graphics.
    {"enigma/DORINFO1.DEF", "Carol Carol", "", DropCommType::Unknown, -1, 57600, "", 546, true,
     true, false, 0, false, 30, "Research BBS", "SysopSam SysopSam", 0},
    // WWIV: comm type 0 with the caller's socket 4, seconds on line 9, LF only.
    {"wwiv/door32.sys", "Carol Q Caller", "CAROL CALLER", DropCommType::Local, 4, 38400,
     "WWIV 5.9.0", 253, true, false, false, 1, false, 255, "", "", 0},
    {"wwiv/door.sys", "Carol Q Caller", "CAROL CALLER", DropCommType::Unknown, -1, 38400, "", 253,
     true, false, false, 1, false, 255, "", "The New Sysop", 25},
    {"wwiv/dorinfo1.def", "CAROL CALLER", "", DropCommType::Unknown, -1, 38400, "", 252, true,
     false, false, 0, false, 255, "My WWIV BBS", "The New Sysop", 0},
    {"synchronet-stdio/DOOR32.SYS", "Dave Dialer", "Dave", DropCommType::Local, -1, 38400,
     "Synchronet BBS 3.20", 90, true, false, false, 2, false, 60, "", "", 0},
    {"synchronet-socket/DOOR32.SYS", "Dave Dialer", "Dave", DropCommType::Telnet, 7, 115200,
     "Synchronet BBS 3.20", 90, true, false, false, 2, false, 60, "", "", 0},
    {"mystic/door32.sys", "Mona Modem", "Mona", DropCommType::Telnet, 0, 38400, "Mystic BBS 1.10",
     60, true, false, false, 4, false, 20, "", "", 0},
    // 31 lines in NG mode: no alias, no ANSI line 39, so plain text.
    {"doorsys-short/DOOR.SYS", "Peter Pager", "", DropCommType::Unknown, -1, 19200, "", 45, false,
     false, false, 3, false, 50, "", "", 24},
    {"dorinfo-13/DORINFO1.DEF", "CAROL CALLER", "", DropCommType::Unknown, -1, 19200, "", 45, true,
     false, false, 0, false, 30, "THE TEST BOARD", "JOHN SYSOP", 0},
    {"chain/CHAIN.TXT", "Carol Q Caller", "CAROL CALLER", DropCommType::Unknown, -1, 38400, "", 253,
     true, false, false, 0, false, 255, "My WWIV BBS", "The New Sysop", 25},
    {"callinfo/CALLINFO.BBS", "CAROL CALLER", "", DropCommType::Unknown, -1, 9600, "", 45, true,
     false, false, 2, false, 30, "", "", 24},
    {"sfdoors/SFDOORS.DAT", "Carol Caller", "", DropCommType::Unknown, -1, 19200, "", 45, true,
     false, false, 3, false, 30, "", "", 0},
    {"custom/DROP.TXT", "Carol Caller", "CC", DropCommType::Unknown, -1, 38400, "", 45, true, false,
     false, 2, false, 0, "The Custom Board", "", 0},
};

TEST(DropFile, ReadsEveryFixture) {
  for (const FixtureCase& c : FIXTURE_CASES) {
    SCOPED_TRACE(c.file);
    DropSearch search;
    // The custom layout is given for every fixture but matters only to custom/DROP.TXT; the other
    // files are recognised by their own names.
    search.config = &custom_config();
    DropInfo info;
    DropError error;
    // A failed read ends the whole test, so later fixtures are not tried. The trace above and the
    // error text say which file and line stopped it.
    ASSERT_TRUE(read_drop_file(FIXTURES + c.file, search, info, error))
        << error.file << " line " << error.line << ": " << error.reason;
    // The info keeps the bare file name in the spelling found on disk, without the directory.
    EXPECT_STREQ(info.file_name, fs::path(c.file).filename().c_str());
    EXPECT_STREQ(info.real_name, c.real_name);
    EXPECT_STREQ(info.alias, c.alias);
    EXPECT_EQ(info.comm_type, c.comm_type);
    EXPECT_EQ(info.handle, c.handle);
    EXPECT_EQ(info.baud, c.baud);
    EXPECT_STREQ(info.bbs_id, c.bbs_id);
    EXPECT_EQ(info.minutes_left, c.minutes_left);
    EXPECT_EQ(info.ansi, c.ansi);
    EXPECT_EQ(info.avatar, c.avatar);
    EXPECT_EQ(info.rip, c.rip);
    EXPECT_EQ(info.node, c.node);
    EXPECT_EQ(info.local, c.local);
    EXPECT_EQ(info.security_level, c.security);
    EXPECT_STREQ(info.system_name, c.system_name);
    EXPECT_STREQ(info.sysop_name, c.sysop_name);
    EXPECT_EQ(info.screen_rows, c.screen_rows);
  }
}

TEST(DropFile, OtherFieldsOfTheFixtures) {
  DropSearch search;
  // One info serves all four reads, so a value left over from the file before would show up:
  // com_port has to go from 1 to 2 and back to 1.
  DropInfo info;
  DropError error;
  ASSERT_TRUE(read_drop_file(FIXTURES + "enigma/DOOR.SYS", search, info, error));
  EXPECT_EQ(info.com_port, 1);
  EXPECT_STREQ(info.city, "Testville");
  ASSERT_TRUE(read_drop_file(FIXTURES + "dorinfo-13/DORINFO1.DEF", search, info, error));
  EXPECT_EQ(info.com_port, 2);
  EXPECT_STREQ(info.city, "TESTVILLE, NY");
  ASSERT_TRUE(read_drop_file(FIXTURES + "sfdoors/SFDOORS.DAT", search, info, error));
  EXPECT_STREQ(info.city, "Testville, NY");
  EXPECT_EQ(info.com_port, 1);
  ASSERT_TRUE(read_drop_file(FIXTURES + "callinfo/CALLINFO.BBS", search, info, error));
  EXPECT_STREQ(info.city, "TESTVILLE, NY");
  EXPECT_EQ(info.com_port, 1);
  EXPECT_TRUE(info.page_pausing);
}

// Up to 1440, a day, the value is taken as minutes. Anything larger is taken as seconds and
// divided by 60, rounding down: 1441 gives 24 and 32719 gives 545. The result is capped at 1440,
// so 100000000 gives 1440, and negative values give 0.
TEST(DropFile, SaneMinutesLeft) {
  const struct {
    long value;
    int minutes;
  } cases[] = {
      {-5, 0},      {0, 0},       {546, 546},    {1440, 1440},      {1441, 24},
      {15180, 253}, {32719, 545}, {86400, 1440}, {100000000, 1440},
  };
  for (const auto& c : cases) EXPECT_EQ(sane_minutes_left(c.value), c.minutes) << c.value;
}

// Ends every line, the last one included, with the given line end. It does nothing specific to
// DOOR32.SYS, and the tests use it to build the other formats too.
std::string door32(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// A valid file to start from. By index: 0 comm type, 1 handle, 2 baud, 3 BBS name, 5 real name, 6
// alias, 7 security, 8 time left, 9 emulation, 10 node. Tests overwrite single entries, so a
// change to the order here breaks them all.
std::vector<std::string> door32_lines() {
  return {"2", "-1", "38400", "Test BBS", "1", "Real Name", "Handle", "30", "60", "1", "3"};
}

struct ParseResult {
  bool ok;
  DropInfo info;
  DropError error;
};

// Passes the text with its size, so NUL bytes inside it reach the parser. The config is needed
// only for DropKind::Custom; the other kinds are parsed with a null one.
ParseResult parse(DropKind kind, const std::string& text, const KitConfig* config = nullptr) {
  ParseResult r;
  r.ok = parse_drop_text(kind, text.data(), text.size(), config, r.info, r.error);
  return r;
}

TEST(DropFile, Door32Emulation) {
  const struct {
    const char* line;
    bool ansi, avatar, rip;
  } cases[] = {
      {"0", false, false, false}, {"1", true, false, false}, {"2", true, true, false},
      {"3", true, false, true},   {"4", true, false, false}, {"x", false, false, false},
  };
  for (const auto& c : cases) {
    auto lines = door32_lines();
    lines[9] = c.line;
    const ParseResult r = parse(DropKind::Door32Sys, door32(lines));
    ASSERT_TRUE(r.ok) << c.line;
    EXPECT_EQ(r.info.ansi, c.ansi) << c.line;
    EXPECT_EQ(r.info.avatar, c.avatar) << c.line;
    EXPECT_EQ(r.info.rip, c.rip) << c.line;
  }
}

// WWIV's line 9 is seconds at every length of visit; other hosts' minutes
// count as seconds only above a day.
TEST(DropFile, Door32TimeLeftByHost) {
  const struct {
    const char* bbs;
    const char* line9;
    int minutes;
  } cases[] = {
      {"WWIV 5.9.0", "480", 8},       {"WWIV 5.9.0", "15180", 253},
      {"WWIV 5.9.0", "59", 0},        {"WWIV 5.9.0", "0", 0},
      {"WWIV 5.9.0", "-60", 0},       {"WWIV", "86400", 1440},
      {"WWIV 5.9.0", "999999", 1440}, {"Test BBS", "480", 480},
      {"Mystic BBS 1.10", "60", 60},  {"Synchronet BBS 3.20", "1441", 24},
      {"Research BBS", "546", 546},
  };
  for (const auto& c : cases) {
    auto lines = door32_lines();
    lines[3] = c.bbs;
    lines[8] = c.line9;
    const ParseResult r = parse(DropKind::Door32Sys, door32(lines));
    ASSERT_TRUE(r.ok) << c.bbs;
    EXPECT_EQ(r.info.minutes_left, c.minutes) << c.bbs << " " << c.line9;
  }
}

// Neither line can reject the file. An unlisted or unreadable type becomes Unknown while the
// handle beside it is still kept, as with 7 and 3. An unreadable or negative handle becomes -1, so
// -7 ends up as -1, but 0 is a valid handle.
TEST(DropFile, Door32CommTypeAndHandle) {
  const struct {
    const char* type;
    const char* handle;
    DropCommType comm;
    int fd;
  } cases[] = {
      {"0", "-1", DropCommType::Local, -1}, {"1", "1", DropCommType::Serial, 1},
      {"2", "0", DropCommType::Telnet, 0},  {"2", "12", DropCommType::Telnet, 12},
      {"7", "3", DropCommType::Unknown, 3}, {"two", "x", DropCommType::Unknown, -1},
      {"", "", DropCommType::Unknown, -1},  {"2", "-7", DropCommType::Telnet, -1},
  };
  for (const auto& c : cases) {
    auto lines = door32_lines();
    lines[0] = c.type;
    lines[1] = c.handle;
    const ParseResult r = parse(DropKind::Door32Sys, door32(lines));
    ASSERT_TRUE(r.ok) << c.type;
    EXPECT_EQ(r.info.comm_type, c.comm) << c.type;
    EXPECT_EQ(r.info.handle, c.fd) << c.handle;
    EXPECT_FALSE(r.info.local) << "type 0 is written for remote stdio callers";
  }
}

TEST(DropFile, LineEndsAndTrailingBlanks) {
  const auto lines = door32_lines();
  const std::string forms[] = {
      door32(lines, "\r\n"),
      door32(lines, "\n"),
      door32(lines, "\r"),
      door32(lines, "\r\r\n"),
      door32(lines, "  \t\r\n"),
      door32(lines, "\n").substr(0, door32(lines, "\n").size() - 1),  // no end on the last line
  };
  for (const std::string& text : forms) {
    const ParseResult r = parse(DropKind::Door32Sys, text);
    ASSERT_TRUE(r.ok) << r.error.reason;
    EXPECT_STREQ(r.info.real_name, "Real Name");
    EXPECT_STREQ(r.info.alias, "Handle");
    EXPECT_EQ(r.info.minutes_left, 60);
    EXPECT_EQ(r.info.node, 3);
  }
}

TEST(DropFile, MissingOptionalLines) {
  auto lines = door32_lines();
  // Seven lines reach just past the alias, which is enough. The missing time gives -1, meaning not
  // known, which differs from 0 for a caller with no time left.
  lines.resize(7);
  const ParseResult r = parse(DropKind::Door32Sys, door32(lines));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.info.minutes_left, -1);
  EXPECT_EQ(r.info.node, 0);
  EXPECT_FALSE(r.info.ansi);
  EXPECT_EQ(r.info.security_level, 0);

  lines.resize(5);
  const ParseResult short_file = parse(DropKind::Door32Sys, door32(lines));
  EXPECT_FALSE(short_file.ok);
  EXPECT_EQ(short_file.error.line, 6);
}

// A text that must be refused, with a label for the failure message.
struct BadCase {
  const char* what;
  DropKind kind;
  std::string text;
  int line;  // the line the error names
};

TEST(DropFile, BadFilesNameTheLine) {
  auto lines = door32_lines();
  lines[10] = "one";
  auto no_names = door32_lines();
  no_names[5] = no_names[6] = "  \x1b\x07 ";
  std::string doorsys =
      door32({"COM1:", "38400", "8", "x1", "38400", "Y", "Y", "Y", "Y", "A Caller"});
  std::string not_com =
      door32({"LPT1", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "A Caller"});
  const BadCase cases[] = {
      {"non-numeric node", DropKind::Door32Sys, door32(lines), 11},
      {"names of control characters only", DropKind::Door32Sys, door32(no_names), 6},
      {"non-numeric DOOR.SYS node", DropKind::DoorSys, doorsys, 4},
      {"DOOR.SYS without a COM port", DropKind::DoorSys, not_com, 1},
      {"node out of range", DropKind::Door32Sys,
       door32({"2", "-1", "1", "X", "1", "A", "B", "1", "1", "1", "70000"}), 11},
      {"empty DOOR32.SYS", DropKind::Door32Sys, "", 1},
      {"empty CALLINFO.BBS", DropKind::CallinfoBbs, "", 1},
      {"DORINFO with a bad port", DropKind::DorinfoDef,
       door32({"B", "S", "Y", "PORT", "0", "0", "U"}), 4},
      {"SFDOORS node", DropKind::SfdoorsDat,
       door32({"1", "Name", "",  "",  "0", "0", "5", "0", "", "TRUE", "10", "0",
               "0", "0",    "0", "0", "",  "",  "",  "",  "", "",     "",   "N2"}),
       24},
  };
  for (const BadCase& c : cases) {
    const ParseResult r = parse(c.kind, c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.error.line, c.line) << c.what;
    EXPECT_FALSE(r.error.reason.empty()) << c.what;
  }
}

// True when the field ends with a NUL inside its capacity and holds no control characters. Without
// that NUL the text is refused before the loop runs. The cast matters: where char is signed, bytes
// from 0x80 up would be negative and would be taken for control characters, though they are
// allowed.
bool clean(const char* text, size_t capacity) {
  const size_t n = strnlen(text, capacity);
  if (n == capacity) return false;
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f) return false;
  return true;
}

// Names are cut to 35 characters and the BBS name to 63. In the alias ESC and BEL are dropped,
// while the tab turns into a space so that the words on both sides stay apart.
TEST(DropFile, NamesAreCutAndCleaned) {
  auto lines = door32_lines();
  lines[5] = std::string(80, 'N');
  lines[6] = "\x1b[2JEvil\x1b[0m\tName\x07";
  lines[3] = std::string(100, 'B');
  const ParseResult r = parse(DropKind::Door32Sys, door32(lines));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(std::string(r.info.real_name), std::string(35, 'N'));
  // The escape bytes go; what they carried is plain text.
  EXPECT_STREQ(r.info.alias, "[2JEvil[0m Name");
  EXPECT_EQ(std::strlen(r.info.bbs_id), 63u);
}

// The rest of an overlong line is thrown away up to its line end. If it spilled over into the next
// line, the alias and the node would be read from the wrong places.
TEST(DropFile, HugeLineIsCutAndLaterLinesStillRead) {
  auto lines = door32_lines();
  lines[5] = std::string(10000, 'x');
  const ParseResult r = parse(DropKind::Door32Sys, door32(lines));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(std::strlen(r.info.real_name), 35u);
  EXPECT_STREQ(r.info.alias, "Handle");
  EXPECT_EQ(r.info.node, 3);
}

TEST(DropFile, NulBytesAreNotDigits) {
  auto lines = door32_lines();
  lines[10] = std::string("1\0", 2) + "2";
  lines[6] = std::string("Ha\0ndle", 7);
  const ParseResult r = parse(DropKind::Door32Sys, door32(lines));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.line, 11);
  // With a good node the file is accepted, and the NUL inside the alias is simply dropped: "Ha",
  // NUL, "ndle" becomes "Handle".
  lines[10] = "3";
  const ParseResult named = parse(DropKind::Door32Sys, door32(lines));
  ASSERT_TRUE(named.ok);
  EXPECT_STREQ(named.info.alias, "Handle");
}

TEST(DropFile, BinaryJunkNeverYieldsUncleanText) {
  // The fixed seed gives the same junk on every run, so a failure can be repeated.
  std::mt19937 random(1994);
  const DropKind kinds[] = {DropKind::Door32Sys, DropKind::DoorSys,     DropKind::DorinfoDef,
                            DropKind::ChainTxt,  DropKind::CallinfoBbs, DropKind::SfdoorsDat,
                            DropKind::Custom};
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    std::string junk(random() % 3000, '\0');
    // About one byte in four is a line end. That makes lines of a few bytes, and so enough of them
    // for some texts to get past the checks for missing lines.
    for (char& c : junk) c = char(random() % 4 == 0 ? '\n' : random() % 256);
    for (DropKind kind : kinds) {
      const ParseResult r = parse(kind, junk, &custom_config());
      if (!r.ok) {
        EXPECT_FALSE(r.error.reason.empty());
        continue;
      }
      ++accepted;
      EXPECT_TRUE(clean(r.info.real_name, sizeof r.info.real_name));
      EXPECT_TRUE(clean(r.info.alias, sizeof r.info.alias));
      EXPECT_TRUE(clean(r.info.system_name, sizeof r.info.system_name));
      EXPECT_TRUE(clean(r.info.sysop_name, sizeof r.info.sysop_name));
      EXPECT_TRUE(clean(r.info.bbs_id, sizeof r.info.bbs_id));
      EXPECT_TRUE(clean(r.info.city, sizeof r.info.city));
      // These hold for every accepted file, whatever the kind: at least one name is not empty, the
      // minutes lie between -1 and 1440, and the node fits in 16 bits.
      EXPECT_TRUE(r.info.real_name[0] || r.info.alias[0]);
      EXPECT_GE(r.info.minutes_left, -1);
      EXPECT_LE(r.info.minutes_left, 1440);
      EXPECT_GE(r.info.node, 0);
      EXPECT_LE(r.info.node, 65535);
    }
  }
  // Junk with enough lines passes as text: make sure the checks above ran.
  EXPECT_GT(accepted, 0);
}

TEST(DropFile, DoorSysGraphics) {
  const struct {
    const char* line20;
    const char* line39;
    bool ansi, rip;
  } cases[] = {
      {"GR", "N", true, false},  {"gr", "N", true, false},  {"NG", "Y", true, false},
      {"NG", "N", false, false}, {"7E", "Y", false, false}, {"RIP", "N", true, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines(52, "0");
    lines[0] = "COM1:";
    lines[9] = "A Caller";
    lines[19] = c.line20;
    lines[38] = c.line39;
    const ParseResult r = parse(DropKind::DoorSys, door32(lines));
    ASSERT_TRUE(r.ok) << c.line20;
    EXPECT_EQ(r.info.ansi, c.ansi) << c.line20 << " " << c.line39;
    EXPECT_EQ(r.info.rip, c.rip) << c.line20;
  }
}

// Each format marks a local caller in its own way, and all of them must end up in the same local
// flag. The arrays are filled with "0" so that only the lines that matter need to be set.
TEST(DropFile, LocalCallers) {
  std::vector<std::string> doorsys(31, "0");
  doorsys[0] = "COM0:";
  doorsys[9] = "Sam Sysop";
  doorsys[18] = "";  // no minutes line: the seconds on line 18 count
  doorsys[17] = "600";
  const ParseResult d = parse(DropKind::DoorSys, door32(doorsys));
  ASSERT_TRUE(d.ok);
  EXPECT_TRUE(d.info.local);
  EXPECT_EQ(d.info.comm_type, DropCommType::Local);
  EXPECT_EQ(d.info.minutes_left, 10);

  const ParseResult dorinfo = parse(
      DropKind::DorinfoDef, door32({"B", "S", "", "COM0", "0 BAUD,N,8,1", "0", "Sam", "Sysop"}));
  ASSERT_TRUE(dorinfo.ok);
  EXPECT_TRUE(dorinfo.info.local);
  EXPECT_STREQ(dorinfo.info.real_name, "Sam Sysop");
  // The sysop's last name is empty here, and the joined name must not end in a blank.
  EXPECT_STREQ(dorinfo.info.sysop_name, "S");

  std::vector<std::string> callinfo(36, "0");
  callinfo[0] = "SAM SYSOP";
  callinfo[1] = "5";
  callinfo[27] = "LOCAL";
  const ParseResult c = parse(DropKind::CallinfoBbs, door32(callinfo));
  ASSERT_TRUE(c.ok);
  EXPECT_TRUE(c.info.local);
  EXPECT_EQ(c.info.baud, 0u);

  // The text stops after five lines and is still accepted: the fields further down are optional.
  const ParseResult sf = parse(DropKind::SfdoorsDat, door32({"1", "Sam Sysop", "", "Sam", "0"}));
  ASSERT_TRUE(sf.ok);
  EXPECT_TRUE(sf.info.local);

  std::vector<std::string> chain(20, "0");
  chain[1] = "SAM";
  chain[2] = "Sam Sysop";
  chain[14] = "0";
  chain[19] = "KB";
  const ParseResult ch = parse(DropKind::ChainTxt, door32(chain));
  ASSERT_TRUE(ch.ok);
  EXPECT_TRUE(ch.info.local);
}

// The n-th CUSTOMFILELINE gives the meaning of the n-th line of the file, so the two lists have to
// be kept in step. First and last names arrive on separate lines and are joined with one blank,
// for the caller and the sysop alike.
TEST(DropFile, CustomFileMeanings) {
  const KitConfig config = config_from({{"CUSTOMFILENAME", "MY.DRP"},
                                        {"CUSTOMFILELINE", "UserFirstName"},
                                        {"CUSTOMFILELINE", "UserLastName"},
                                        {"CUSTOMFILELINE", "FossilPort"},
                                        {"CUSTOMFILELINE", "HoursLeft"},
                                        {"CUSTOMFILELINE", "RIP"},
                                        {"CUSTOMFILELINE", "PagePausing"},
                                        {"CUSTOMFILELINE", "LocalMode"},
                                        {"CUSTOMFILELINE", "SysopFirstName"},
                                        {"CUSTOMFILELINE", "SysopLastName"},
                                        {"CUSTOMFILELINE", "ScreenLength"},
                                        {"CUSTOMFILELINE", "Security"},
                                        {"CUSTOMFILELINE", "City"}});
  const ParseResult r = parse(DropKind::Custom,
                              door32({"Carol", "Caller", "0", "2", "  yes", "False", "t", "Sam",
                                      "Sysop", "43", "99", "Nowhere"}),
                              &config);
  ASSERT_TRUE(r.ok) << r.error.reason;
  EXPECT_STREQ(r.info.real_name, "Carol Caller");
  // FossilPort counts from 0 and com_port from 1, so the 0 in the file becomes port 1.
  EXPECT_EQ(r.info.com_port, 1);
  // HoursLeft is converted to minutes: 2 * 60 = 120.
  EXPECT_EQ(r.info.minutes_left, 120);
  EXPECT_TRUE(r.info.rip);
  EXPECT_FALSE(r.info.page_pausing);
  EXPECT_TRUE(r.info.local);
  EXPECT_STREQ(r.info.sysop_name, "Sam Sysop");
  EXPECT_EQ(r.info.screen_rows, 43);
  EXPECT_EQ(r.info.security_level, 99);
  EXPECT_STREQ(r.info.city, "Nowhere");
}

// Only the first character that is not a blank or tab counts: 1, G, T or Y in either case means
// yes, and everything else, an empty line included, means no. So "YES" is yes, but "x1" and "2"
// are no. The Alias line is there because a file without a name would be refused.
TEST(DropFile, CustomYesRule) {
  const KitConfig config = config_from({{"CUSTOMFILELINE", "Alias"}, {"CUSTOMFILELINE", "ANSI"}});
  const struct {
    const char* line;
    bool yes;
  } cases[] = {{"1", true},   {"G", true},     {"T", true},   {"Y", true},  {"g", true},
               {"t", true},   {"  \ty", true}, {"YES", true}, {"0", false}, {"N", false},
               {"no", false}, {"", false},     {"x1", false}, {"2", false}};
  for (const auto& c : cases) {
    const ParseResult r = parse(DropKind::Custom, door32({"Someone", c.line}), &config);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.info.ansi, c.yes) << "'" << c.line << "'";
  }
}

TEST(DropFile, CustomFileWithoutNameLine) {
  const KitConfig config = config_from({{"CUSTOMFILELINE", "MinutesLeft"}});
  const ParseResult r = parse(DropKind::Custom, door32({"30", "whatever"}), &config);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.reason.find("CustomFileLine"), std::string::npos);
  const KitConfig named =
      config_from({{"CUSTOMFILELINE", "Ignore"}, {"CUSTOMFILELINE", "UserName"}});
  const ParseResult empty = parse(DropKind::Custom, door32({"x", ""}), &named);
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.error.line, 2);
}

// Case does not matter, and DORINFO needs one more character before the dot, a digit or a letter.
// EXITINFO.BBS is recognised as a kind although reading it fails, as FailuresNameTheFile shows.
// The custom name is known only through the config, so with a null config drop.txt is Unknown.
TEST(DropFile, KindsFromNames) {
  const KitConfig& config = custom_config();
  const struct {
    const char* name;
    DropKind kind;
  } cases[] = {
      {"DOOR32.SYS", DropKind::Door32Sys},     {"door32.sys", DropKind::Door32Sys},
      {"Door.Sys", DropKind::DoorSys},         {"DORINFO1.DEF", DropKind::DorinfoDef},
      {"dorinfo3.def", DropKind::DorinfoDef},  {"DORINFOA.DEF", DropKind::DorinfoDef},
      {"DORINFO.DEF", DropKind::Unknown},      {"chain.txt", DropKind::ChainTxt},
      {"CALLINFO.BBS", DropKind::CallinfoBbs}, {"sfdoors.dat", DropKind::SfdoorsDat},
      {"drop.txt", DropKind::Custom},          {"EXITINFO.BBS", DropKind::ExitinfoBbs},
      {"PCBOARD.SYS", DropKind::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(drop_kind_from_name(c.name, &config), c.kind) << c.name;
  EXPECT_EQ(drop_kind_from_name("drop.txt", nullptr), DropKind::Unknown);
}

struct Found {
  bool ok;
  DropInfo info;
  DropError error;
};

// Starts with a fresh info and error for each search, so nothing carries over from the one before.
Found find(const DropSearch& search) {
  Found f;
  f.ok = find_drop_file(search, f.info, f.error);
  return f;
}

// Puts one name in both the real name and the alias, so a test can tell from the info which of
// several files was read.
std::string named(const char* name) {
  return door32({"2", "-1", "1", "X", "1", name, name, "1", "9", "1", "1"});
}

// All six files exist at first. Each round must pick the best one left, which is then deleted so
// that the next round shows the next choice. The entries of order and expected belong together by
// index.
TEST(DropFile, FindsInTheOrderOfPreference) {
  ScratchDir dir("drop_file_test");
  dir.write("SFDOORS.DAT", door32({"1", "From Sfdoors"}));
  dir.write("chain.txt", door32({"1", "", "From Chain"}));
  dir.write("DORINFO1.DEF", door32({"B", "S", "", "COM1", "0", "0", "From", "Dorinfo1"}));
  dir.write("DORINFO3.DEF", door32({"B", "S", "", "COM1", "0", "0", "From", "Dorinfo3"}));
  dir.write("door.sys", door32({"COM1:", "0", "8", "1", "0", "Y", "Y", "Y", "Y", "From Doorsys"}));
  dir.write("door32.sys", named("From Door32"));
  const char* order[] = {"door32.sys",   "door.sys",  "DORINFO3.DEF",
                         "DORINFO1.DEF", "chain.txt", "SFDOORS.DAT"};
  const char* expected[] = {"From Door32",   "From Doorsys", "From Dorinfo3",
                            "From Dorinfo1", "From Chain",   "From Sfdoors"};
  for (size_t i = 0; i < std::size(order); ++i) {
    DropSearch search;
    search.explicit_path = dir.path();
    // Node 3 puts DORINFO3.DEF ahead of DORINFO1.DEF, which serves as the fallback.
    search.node = 3;
    const Found f = find(search);
    ASSERT_TRUE(f.ok) << f.error.reason;
    EXPECT_STREQ(f.info.real_name, expected[i]);
    fs::remove(dir.path() + "/" + order[i]);
  }
  DropSearch search;
  search.explicit_path = dir.path();
  const Found none = find(search);
  EXPECT_FALSE(none.ok);
  // With every file gone there is no single file to blame, so the error names the directory that
  // was searched.
  EXPECT_EQ(none.error.file, dir.path());
}

// The character in the name stands for the node: 10 is written as 0, and 12 as the letter B. Node
// 2 has no file of its own here and falls back to DORINFO1.DEF.
TEST(DropFile, DorinfoOfTheNodeThenDorinfo1) {
  ScratchDir dir("drop_file_test");
  dir.write("DORINFO1.DEF", door32({"B", "S", "", "COM1", "0", "0", "Node", "One"}));
  dir.write("DORINFO0.DEF", door32({"B", "S", "", "COM1", "0", "0", "Node", "Ten"}));
  dir.write("DORINFOB.DEF", door32({"B", "S", "", "COM1", "0", "0", "Node", "Twelve"}));
  const struct {
    int node;
    const char* name;
  } cases[] = {{1, "Node One"}, {2, "Node One"}, {10, "Node Ten"}, {12, "Node Twelve"}};
  for (const auto& c : cases) {
    DropSearch search;
    search.explicit_path = dir.path();
    search.node = c.node;
    const Found f = find(search);
    ASSERT_TRUE(f.ok);
    EXPECT_STREQ(f.info.real_name, c.name) << c.node;
  }
}

TEST(DropFile, CustomFileComesFirstWhenConfigured) {
  ScratchDir dir("drop_file_test");
  dir.write("DOOR32.SYS", named("From Door32"));
  dir.write("drop.txt", door32({"From Custom"}));
  const KitConfig config =
      config_from({{"CUSTOMFILENAME", "DROP.TXT"}, {"CUSTOMFILELINE", "UserName"}});
  DropSearch search;
  search.work_dir = dir.path();
  // The search holds only a pointer, so each config has to live until the find calls that use it
  // are done.
  search.config = &config;
  Found f = find(search);
  ASSERT_TRUE(f.ok) << f.error.reason;
  EXPECT_STREQ(f.info.real_name, "From Custom");
  EXPECT_STREQ(f.info.file_name, "drop.txt");

  // A set-up moved from DOS keeps its drive and directory: the bare name counts.
  const KitConfig dos =
      config_from({{"CUSTOMFILENAME", "C:\\BBS\\DROP.TXT"}, {"CUSTOMFILELINE", "UserName"}});
  search.config = &dos;
  f = find(search);
  ASSERT_TRUE(f.ok) << f.error.reason;
  EXPECT_STREQ(f.info.real_name, "From Custom");
  search.config = &config;

  // Once the custom file is gone the search goes on to the standard names instead of failing.
  fs::remove(dir.path() + "/drop.txt");
  f = find(search);
  ASSERT_TRUE(f.ok);
  EXPECT_STREQ(f.info.real_name, "From Door32");

  // A configured path is followed as it stands, into a directory the search would not otherwise
  // look in. It still comes before the DOOR32.SYS in the work directory.
  const std::string elsewhere = dir.write("sub/OTHER.DRP", door32({"From Path"}));
  const KitConfig by_path =
      config_from({{"CUSTOMFILENAME", elsewhere.c_str()}, {"CUSTOMFILELINE", "UserName"}});
  search.config = &by_path;
  f = find(search);
  ASSERT_TRUE(f.ok) << f.error.reason;
  EXPECT_STREQ(f.info.real_name, "From Path");
}

// An explicit path wins over the BBS directory, which wins over the work directory. In the row
// with all three, each place holds a readable file, so only the order decides. The explicit path
// may be a file or a directory, and blanks in it or a slash at the end of the BBS directory do no
// harm.
TEST(DropFile, WhereItLooks) {
  ScratchDir dir("drop_file_test");
  dir.write("work/DOOR32.SYS", named("In Work"));
  dir.write("bbs/node1/door32.sys", named("In BBSDir"));
  const std::string file = dir.write("explicit/node1/DOOR32.SYS", named("Explicit"));
  const std::string spaced = dir.write(
      "with space/door.sys", door32({"COM1:", "0", "8", "1", "0", "Y", "Y", "Y", "Y", "Spaced"}));
  const std::string work = dir.path() + "/work";
  const struct {
    std::string explicit_path, bbs_dir, work_dir;
    const char* name;
  } cases[] = {
      {"", "", work, "In Work"},
      {"", "bbs/node1", dir.path(), "In BBSDir"},  // relative to the starting directory
      {"", dir.path() + "/bbs/node1/", work, "In BBSDir"},
      {file, dir.path() + "/bbs/node1", work, "Explicit"},
      {dir.path() + "/explicit/node1", "", work, "Explicit"},
      {spaced, "", work, "Spaced"},
  };
  for (const auto& c : cases) {
    DropSearch search;
    search.explicit_path = c.explicit_path;
    search.bbs_dir = c.bbs_dir;
    search.work_dir = c.work_dir;
    const Found f = find(search);
    ASSERT_TRUE(f.ok) << c.explicit_path << " " << c.bbs_dir << ": " << f.error.reason;
    EXPECT_STREQ(f.info.real_name, c.name);
  }
}

TEST(DropFile, FailuresNameTheFile) {
  ScratchDir dir("drop_file_test");
  const std::string broken = dir.write(
      "node/DOOR32.SYS", door32({"2", "-1", "1", "X", "1", "A", "B", "1", "1", "1", "x"}));
  dir.write("node/DOOR.SYS", door32({"COM1:", "0", "8", "1", "0", "Y", "Y", "Y", "Y", "Good"}));
  const std::string exitinfo = dir.write("EXITINFO.BBS", std::string(100, '\0'));
  const std::string unknown = dir.write("PCBOARD.SYS", "x");
  const struct {
    std::string path;
    std::string file;
    int line;
  } cases[] = {
      // The first file found is this session's: an older DOOR.SYS beside it is not used.
      {dir.path() + "/node", broken, 11},
      {broken, broken, 11},
      {dir.path() + "/missing/DOOR32.SYS", dir.path() + "/missing/DOOR32.SYS", 0},
      {exitinfo, exitinfo, 0},
      {unknown, unknown, 0},
  };
  for (const auto& c : cases) {
    DropSearch search;
    search.explicit_path = c.path;
    const Found f = find(search);
    EXPECT_FALSE(f.ok) << c.path;
    EXPECT_EQ(f.error.file, c.file);
    EXPECT_EQ(f.error.line, c.line) << c.path;
    EXPECT_FALSE(f.error.reason.empty());
  }
}

TEST(DropFile, UnreadableAndOddFiles) {
  ScratchDir dir("drop_file_test");
  // A directory that happens to bear the name is passed over and the search goes on to DOOR.SYS,
  // unlike a real file with bad contents, which ends it.
  fs::create_directories(dir.path() + "/node/DOOR32.SYS");  // a directory, not a file
  dir.write("node/DOOR.SYS", door32({"COM1:", "0", "8", "1", "0", "Y", "Y", "Y", "Y", "Good"}));
  DropSearch search;
  search.explicit_path = dir.path() + "/node";
  Found f = find(search);
  ASSERT_TRUE(f.ok);
  EXPECT_STREQ(f.info.real_name, "Good");

  if (geteuid() != 0) {  // root reads any file
    const std::string locked = dir.write("locked/DOOR32.SYS", named("Locked"));
    // Without any permission bits the file exists but cannot be opened, and the error must name
    // it.
    chmod(locked.c_str(), 0);
    search.explicit_path = locked;
    f = find(search);
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.error.file, locked);
  }
}

}  // namespace
