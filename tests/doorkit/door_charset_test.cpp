// The caller's character set as the door's start-up settles it on a line
// that reaches the terminal directly: asked of a libvterm terminal, used for
// the output and the keys of the whole session, and left alone when the
// sysop has chosen.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/door/door.h"
#include "doorkit/lines/charset_probe.h"
#include "shared/player_record.h"
#include "tests/support/answering_terminal.h"
#include "tests/support/door_harness.h"

namespace {

using TermCharset = AnsweringTerminal::Charset;

class DoorCharset : public ::testing::Test {
 protected:
  explicit DoorCharset(TermCharset charset = TermCharset::Utf8) : terminal(charset) {}
  // The kit still points at this test's line: let go of it first.
  ~DoorCharset() override { door_kit_reset(); }

  // door_init on the direct line, with the options and the configuration given.
  void start(Charset option = Charset::Auto, const char* config = nullptr) {
    DoorPlatform platform = door.platform();
    platform.connection = &line;
    platform.connection_is_direct = true;
    platform.command_line.charset = option;
    door_set_platform(platform);
    if (config) {
      door.write_file("DOOR.CFG", config);
      door_settings().config_reader = true;
      copy_text_field(door_settings().config_file_name, sizeof door_settings().config_file_name,
                      (door.dir() / "DOOR.CFG").c_str());
    }
    door_init();
  }
  // The keys the door has, until none comes for a second.
  std::string keys() {
    std::string got;
    while (const uint8_t key = door_get_key_within(1000)) got += char(key);
    return got;
  }
  DoorHarness door;
  AnsweringTerminal terminal;
  TerminalOnLine line{door.clock, terminal};
};

TEST_F(DoorCharset, AUtf8CallerGetsUtf8OutputAndCp437Keys) {
  line.set_hangup_when_done(false);
  // The caller types a name at once; the first letters come with the answer.
  line.type_at(40, "Ren");
  line.type_at(60, "\xc3\xa9\r");
  start();
  EXPECT_EQ(door_info().utf8_enabled, 1);
  EXPECT_EQ(door_info().charset_source, CharsetSource::Answer);
  door_goto(2, 1);
  door_print("\xda\xc4\xbf \x03\x06 \x18");
  door_flush();
  const uint32_t expected[] = {0x250C, 0x2500, 0x2510, 0, 0x2665, 0x2660, 0, 0x2191};
  for (int column = 1; column <= 8; ++column)
    EXPECT_EQ(terminal.code_point(2, column), expected[column - 1]) << "column " << column;
  EXPECT_EQ(keys(), "Ren\x82\r");
}

class CodePageCaller : public DoorCharset {
 protected:
  CodePageCaller() : DoorCharset(TermCharset::CodePage) {}
};

TEST_F(CodePageCaller, GetsCp437BytesAndItsKeysAsTyped) {
  line.set_hangup_when_done(false);
  line.type_at(40, "y\x82");
  start();
  EXPECT_EQ(door_info().utf8_enabled, 0);
  EXPECT_EQ(door_info().charset_source, CharsetSource::Answer);
  const size_t probe_end = line.written().size();
  door_print("\xda\xc4\xbf");
  door_flush();
  // Untranslated: the box pieces go out as their single CP437 bytes.
  EXPECT_NE(line.written().find("\xda\xc4\xbf", probe_end), std::string::npos);
  EXPECT_EQ(keys(), "y\x82");
}

// A code-page path that takes C0 bytes for controls (a host converting CP437
// to UTF-8 that passes them on) gets letters for the suits, cell for cell; a
// terminal that draws the C0 glyphs gets the bytes themselves.
TEST(DoorSuits, DrawnWithLettersWhereC0BytesAreControls) {
  struct Case {
    const char* name;
    TermCharset charset;
    uint8_t stand_ins;
    uint32_t heart;
  } cases[] = {
      {"C0 bytes are controls", TermCharset::CodePage, 1, 'H'},
      {"C0 glyphs drawn", TermCharset::CodePageGlyphs, 0, AnsweringTerminal::C0_GLYPH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorHarness door;
    AnsweringTerminal terminal(c.charset);
    TerminalOnLine line{door.clock, terminal};
    line.set_hangup_when_done(false);
    DoorPlatform platform = door.platform();
    platform.connection = &line;
    platform.connection_is_direct = true;
    door_set_platform(platform);
    door_init();
    EXPECT_EQ(door_info().utf8_enabled, 0);
    EXPECT_EQ(door_info().glyph_stand_ins, c.stand_ins);
    door_goto(2, 1);
    door_print("\xb3\x03\x04\x05\x06\xb3");
    door_flush();
    EXPECT_EQ(terminal.code_point(2, 2), c.heart);
    // The box's right edge stays in its column either way.
    EXPECT_EQ(terminal.cursor(), (TerminalPosition{2, 7}));
    if (c.stand_ins) {
      const uint32_t letters[] = {'H', 'D', 'C', 'S'};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(terminal.code_point(2, 2 + i), letters[i]);
    }
    door_kit_reset();
  }
}

TEST_F(DoorCharset, ASilentTerminalCostsTheBoundAndGetsCp437) {
  line.silent = true;
  line.set_hangup_when_done(false);
  start();
  EXPECT_EQ(door.clock.now_ms(), charset_probe_bound_ms(door_info().connection_speed));
  EXPECT_EQ(door_info().utf8_enabled, 0);
  EXPECT_EQ(door_info().charset_source, CharsetSource::NoAnswer);
}

TEST_F(DoorCharset, AnAnswerThatComesTooLateIsNoKey) {
  line.latency_ms = charset_probe_bound_ms(0) + 200;
  line.set_hangup_when_done(false);
  line.type_at(charset_probe_bound_ms(0) + 400, "q");
  start();
  EXPECT_EQ(door_info().charset_source, CharsetSource::NoAnswer);
  EXPECT_EQ(keys(), "q");
}

TEST_F(DoorCharset, TheSysopsChoiceIsNotAsked) {
  struct Case {
    const char* name;
    Charset option;
    const char* config;
    uint8_t utf8;
    CharsetSource source;
  } cases[] = {
      {"--utf8", Charset::Utf8, nullptr, 1, CharsetSource::CommandLine},
      {"--cp437", Charset::Cp437, nullptr, 0, CharsetSource::CommandLine},
      {"--cp437 over UTF8 Yes", Charset::Cp437, "UTF8 Yes\r\n", 0, CharsetSource::CommandLine},
      {"UTF8 Yes", Charset::Auto, "UTF8 Yes\r\n", 1, CharsetSource::Configuration},
      {"UTF8 No", Charset::Auto, "UTF8 No\r\n", 0, CharsetSource::Configuration},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    door_kit_reset();
    line.set_hangup_when_done(false);
    const size_t before = line.written().size();
    start(c.option, c.config);
    EXPECT_EQ(line.written().size(), before) << "the terminal was asked";
    EXPECT_EQ(door_info().utf8_enabled, c.utf8);
    EXPECT_EQ(door_info().charset_source, c.source);
  }
}

TEST_F(DoorCharset, ACallerWithoutAnsiIsNotAsked) {
  // The question would only print on such a terminal.
  door.session.ansi_enabled = 0;
  start();
  EXPECT_EQ(line.written(), "");
  EXPECT_EQ(door_info().charset_source, CharsetSource::Default);
  EXPECT_EQ(door_info().utf8_enabled, 0);
}

TEST(DoorCharsetHost, ALineThroughAHostIsNotAsked) {
  DoorHarness door;
  door.start();
  EXPECT_EQ(door.sent(), "");
  EXPECT_EQ(door_info().charset_source, CharsetSource::Default);
  EXPECT_EQ(door_info().utf8_enabled, 0);
}

}  // namespace
