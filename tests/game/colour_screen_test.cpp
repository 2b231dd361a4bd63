// The colour screen: the two colour cycles, the keys B, C and Q, and the
// screen's frame and preview as the caller's terminal shows them.
#include "game/screens/colour_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "game/play/colour_cycle.h"
#include "game/session/colour_change.h"
#include "game/state/game_config.h"
#include "game/state/player_state.h"
#include "shared/player_record.h"
#include "tests/support/door_harness.h"
#include "tests/support/screen_recorder.h"

namespace {

// --- the cycles ---------------------------------------------------------------

TEST(game_colour_cycles, EachWordHasItsSuccessor) {
  // Both cycles are asked about the same word, so a row shows where they part: cyan goes on to red
  // as a background but to magenta as a card, and white to black but to blue.
  struct Step {
    const char* from;
    const char* background;
    const char* card;
  };
  const Step steps[] = {
      {"black", "blue", "blue"},
      {"blue", "green", "green"},
      {"green", "cyan", "cyan"},
      {"cyan", "red", "magenta"},
      {"red", "magenta", "magenta"},
      {"magenta", "brown", "brown"},
      {"brown", "white", "white"},
      {"white", "black", "blue"},
      // Capitals are recognised; the successor is written in lower case.
      {"BLUE", "green", "green"},
      {"Cyan", "red", "magenta"},
      {"wHITE", "black", "blue"},
      // Anything else becomes white.
      {"purple", "white", "white"},
      {"", "white", "white"},
      {"grey", "white", "white"},
      {"yellow", "white", "white"},
      {"blu", "white", "white"},
      {"blues", "white", "white"},
  };
  for (const Step& s : steps) {
    EXPECT_STREQ(next_background_colour(s.from), s.background) << s.from;
    EXPECT_STREQ(next_card_colour(s.from), s.card) << s.from;
  }
}

// Each result is fed back in. Seven words that differ from the start, then the start itself on the
// eighth step, prove that the background ring has eight members and no shorter loop.
TEST(game_colour_cycles, EightBackgroundStepsComeBackAndCardsNeverReachBlackOrRed) {
  for (const char* start : {"black", "blue", "green", "cyan", "red", "magenta", "brown", "white"}) {
    const char* word = start;
    for (int i = 0; i < 8; ++i) {
      word = next_background_colour(word);
      if (i < 7) {
        EXPECT_STRNE(word, start) << start << " after " << i + 1;
      }
    }
    EXPECT_STREQ(word, start);

    word = start;
    // The card ring has six words, so twenty steps go round it three times from any start. Black
    // and red are tried as starts but must not come up as results.
    for (int i = 0; i < 20; ++i) {
      word = next_card_colour(word);
      EXPECT_STRNE(word, "black");
      EXPECT_STRNE(word, "red");
    }
  }
}

// --- the screen through the door -------------------------------------------------

class game_colour_screen : public ::testing::Test {
 protected:
  // The recorder's clock and line replace the harness's own in the platform, and the platform is
  // set before door_init so that the door starts with the recorder in place.
  game_colour_screen() {
    DoorPlatform platform = door.platform();
    platform.clock = &screen.clock();
    platform.connection = &screen.line();
    door_set_platform(platform);
    door_init();
  }
  // The kit was given pointers to members of this fixture and must drop them before those members
  // are destroyed, right after this body.
  ~game_colour_screen() override { door_kit_reset(); }

  static void set(char* field, const char* word) {
    copy_text_field(field, COLOUR_WORD_CAPACITY, word);
  }

  // The record's colours, then the caller's keys; returns the errorlevel, -1 when it
  // returned, and keeps the colours the screen returned in chosen.
  int run(const char* background, const char* card, const std::string& keys) {
    set(playerRecord.backgroundColor, background);
    set(playerRecord.cardColor, card);
    // The sysop's defaults, which the caller's choice never touches.
    set(settings.backgroundColor, "brown");
    set(settings.cardColor, "cyan");
    // The keys are queued before the visit begins, because door.run comes back only when the
    // screen has ended.
    for (char key : keys) door.line.then(500, std::string(1, key));
    // chosen is assigned only when configure_colors returns. If the visit ends inside it, chosen
    // keeps what it held before, so check for -1 before reading it.
    return door.run([this] { chosen = configure_colors(colour_choice_of(playerRecord)); });
  }

  const BbsTerminal& terminal() const { return screen.terminal(); }

  // door must stay above screen: members are built in the order they are declared, and the
  // recorder is built from door's clock and line.
  DoorHarness door;
  ScreenRecorder screen{door.clock, door.line};
  // The parts of a visit the colours touch: the settings and the caller's record.
  GameConfig settings;
  PlayerRecord playerRecord{};
  ColourChoice chosen{};
};

// The keys of a case have to end in Q or q, since the test expects the screen to return.
struct KeysCase {
  const char* what;
  const char* background;
  const char* card;
  const char* keys;
  const char* new_background;
  const char* new_card;
};

// Six presses of C take red through magenta, brown, white, blue and green to cyan, one full turn
// without meeting red. BbB takes green through cyan and red to magenta, so the small b counts as
// well.
const KeysCase kKeys[] = {
    {"Q at once keeps the colours", "blue", "white", "Q", "blue", "white"},
    {"eight presses of B come round", "blue", "white", "BBBBBBBBQ", "blue", "white"},
    {"three presses of B", "green", "white", "BbBQ", "magenta", "white"},
    {"black cards start at blue", "blue", "black", "CQ", "blue", "blue"},
    {"red cards start at magenta", "blue", "red", "CQ", "blue", "magenta"},
    {"red cards never come back", "blue", "red", "CCCCCCQ", "blue", "cyan"},
    {"an unknown word becomes white", "purple", "pink", "BCQ", "white", "white"},
    {"capitals are read, lower case written", "CYAN", "Brown", "BCq", "red", "white"},
    {"other keys are ignored", "blue", "white", "XB9 CZQ", "green", "blue"},
};

TEST_F(game_colour_screen, KeysStepTheColoursAndQCopiesThemIntoTheRecord) {
  for (const KeysCase& c : kKeys) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(c.background, c.card, c.keys), -1);
    // The screen returns the choice and writes nothing itself.
    EXPECT_STREQ(chosen.backgroundColor, c.new_background);
    EXPECT_STREQ(chosen.cardColor, c.new_card);
    // The record still holds the old words, letter for letter: "CYAN" stays in capitals until
    // take_colours puts "red" there.
    EXPECT_STREQ(playerRecord.backgroundColor, c.background);
    EXPECT_STREQ(playerRecord.cardColor, c.card);
    // The session takes it into the record, which the screens are drawn in.
    take_colours(playerRecord, chosen);
    EXPECT_STREQ(playerRecord.backgroundColor, c.new_background);
    EXPECT_STREQ(playerRecord.cardColor, c.new_card);
    EXPECT_STREQ(settings.backgroundColor, "brown");
    EXPECT_STREQ(settings.cardColor, "cyan");
  }
}

// B and C would step blue to green and white to blue, but the keys run out with no Q. Errorlevel 1
// shows that the visit ended inside the screen, so there is no choice to take over.
TEST_F(game_colour_screen, ALostCarrierLeavesTheRecordsColoursAlone) {
  EXPECT_EQ(run("blue", "white", "BC"), 1);
  // Nothing was chosen: the record, which the screens are drawn in, stays.
  EXPECT_STREQ(playerRecord.backgroundColor, "blue");
  EXPECT_STREQ(playerRecord.cardColor, "white");
}

// Screen columns count from 1 and string offsets from 0, so column 13 is offset 12. A length that
// runs past the row's end is cut by substr.
std::string text_at(const BbsTerminal& t, int row, int column, size_t length) {
  return t.row_text(row).substr(size_t(column - 1), length);
}

TEST_F(game_colour_screen, FrameAndTitleAreDrawnInTheirPlaces) {
  ASSERT_EQ(run("blue", "white", "Q"), -1);
  const BbsTerminal& t = terminal();
  struct Row {
    int row;
    std::string text;  // columns 13 to 65
  };
  // Both widths must add up to 53 columns: the outer edge is 2 + 49 + 2, and an inner box with the
  // frame on both sides is 4 + 45 + 4.
  const std::string h45(45, '\xC4');
  const std::string h49(49, '\xC4');
  // Rows 7 to 12 are left out because they hold the preview, which has its own test.
  const Row rows[] = {
      {2, " \xDA" + h49 + "\xBF "},
      {3, " \xB3 \xDA" + h45 + "\xBF \xB3 "},
      {4, " \xB3 \xB3 Morvante Solitaire 1.00 Color Configuration \xB3 \xB3 "},
      {5, " \xB3 \xC0" + h45 + "\xD9 \xB3 "},
      {6, " \xB3" + std::string(49, ' ') + "\xB3 "},
      {13, " \xB3" + std::string(49, ' ') + "\xB3 "},
      {14, " \xB3 \xDA" + h45 + "\xBF \xB3 "},
      {15, " \xB3 \xB3   B = Change Background,  C = Change Card   \xB3 \xB3 "},
      {16, " \xB3 \xB3            Q = Quit Back to Game            \xB3 \xB3 "},
      {17, " \xB3 \xC0" + h45 + "\xD9 \xB3 "},
      {18, " \xC0" + h49 + "\xD9 "},
  };
  for (const Row& r : rows) {
    // This checks the table, not the screen: a miscounted row would otherwise look like a drawing
    // error.
    ASSERT_EQ(r.text.size(), 53u) << "row " << r.row;
    EXPECT_EQ(text_at(t, r.row, 13, 53), r.text) << "row " << r.row;
    EXPECT_EQ(text_at(t, r.row, 66, 15), std::string(15, ' ')) << "row " << r.row;
  }
  struct Colour {
    int row;
    int column;
    uint8_t attribute;
  };
  const Colour colours[] = {
      {2, 14, 0x70},  {2, 63, 0x70},  {2, 64, 0x7F},  // top edge dark, corner lit
      {3, 14, 0x70},  {3, 16, 0x70},  {3, 61, 0x70},  {3, 62, 0x7F},  {3, 64, 0x7F}, {4, 14, 0x70},
      {4, 16, 0x70},  {4, 18, 0x7E},  {4, 60, 0x7E},  {4, 62, 0x7F},  {4, 64, 0x7F}, {5, 16, 0x70},
      {5, 17, 0x7F},  {5, 62, 0x7F},  {5, 64, 0x7F},  {6, 14, 0x70},  {6, 64, 0x7F}, {15, 20, 0x70},
      {15, 62, 0x7F}, {18, 14, 0x70}, {18, 15, 0x7F}, {18, 64, 0x7F},
  };
  for (const Colour& c : colours) {
    EXPECT_EQ(t.cell(c.row, c.column).attribute, c.attribute) << c.row << "," << c.column;
  }
  // The panel's margins are white, the screen beside it black.
  for (int row = 2; row <= 18; ++row) {
    // The mask 0x70 keeps the background bits alone, as the foreground of a blank cell cannot be
    // seen.
    for (int column : {13, 65}) {
      EXPECT_EQ(t.cell(row, column).attribute & 0x70, 0x70) << row << "," << column;
    }
    for (int column : {12, 66}) {
      EXPECT_EQ(t.cell(row, column).attribute & 0x70, 0x00) << row << "," << column;
    }
  }
}

struct PreviewCase {
  const char* background;
  const char* card;
  const char* keys;
  uint8_t background_attribute;  // bright white on the background
  uint8_t card_paper;            // the card colour as a background
};

TEST_F(game_colour_screen, PreviewShowsTwoAcesOnTheChosenColours) {
  const PreviewCase cases[] = {
      {"blue", "white", "Q", 0x1F, 0x70},
      {"blue", "white", "BQ", 0x2F, 0x70},    // green background
      {"black", "cyan", "CQ", 0x0F, 0x50},    // magenta cards
      {"white", "brown", "BCQ", 0x0F, 0x70},  // black background, white cards
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(std::string(c.background) + " " + c.card + " " + c.keys);
    ASSERT_EQ(run(c.background, c.card, c.keys), -1);
    const BbsTerminal& t = terminal();
    const uint8_t paper = c.card_paper;
    const uint8_t dark = paper;  // black on the card colour
    const uint8_t red = uint8_t(paper | 0x04);
    // The card colour is copied down into the foreground bits and brightened: paper 0x70 gives
    // 0x7F, and magenta paper 0x50 gives 0x5D.
    const uint8_t lit = uint8_t(paper | (paper >> 4) | 0x08);
    for (int row = 7; row <= 12; ++row) {
      EXPECT_EQ(text_at(t, row, 13, 3), " \xB3 ") << row;
      EXPECT_EQ(t.cell(row, 14).attribute, 0x70) << row;
      EXPECT_EQ(text_at(t, row, 63, 3), " \xB3 ") << row;
      EXPECT_EQ(t.cell(row, 64).attribute, 0x7F) << row;
      // Columns 16 and 62 are the ends of the coloured area. The cards fill 31 to 37 and 41 to 47,
      // so the other four are the cells right beside them.
      for (int column : {16, 30, 38, 40, 48, 62}) {
        EXPECT_EQ(t.cell(row, column).character, ' ') << row << "," << column;
        EXPECT_EQ(t.cell(row, column).attribute & 0x70, c.background_attribute & 0x70)
            << row << "," << column;
      }
    }
    EXPECT_EQ(text_at(t, 8, 31, 17), "\xDA\xC4\xC4\xC4\xC4\xC4\xBF   \xDA\xC4\xC4\xC4\xC4\xC4\xBF");
    // The literals are split because A is a hex digit: written in one piece, the escape before it
    // would swallow the A.
    EXPECT_EQ(text_at(t, 9, 31, 17),
              "\xB3"
              "A\x03   \xB3   \xB3"
              "A\x06   \xB3");
    // The lower corner is mirrored, suit before rank: the heart is in column 35 and its A in 36.
    EXPECT_EQ(text_at(t, 10, 31, 17),
              "\xB3   \x03"
              "A\xB3   \xB3   \x06"
              "A\xB3");
    EXPECT_EQ(text_at(t, 11, 31, 17),
              "\xC0\xC4\xC4\xC4\xC4\xC4\xD9   \xC0\xC4\xC4\xC4\xC4\xC4\xD9");
    struct Colour {
      int row;
      int column;
      uint8_t attribute;
    };
    // The heart's rank and suit are red and the spade's black. The edges are lit like the frame's:
    // top and left dark, right and bottom bright, with the lower left corner dark.
    const Colour colours[] = {
        {8, 31, dark},  {8, 36, dark}, {8, 37, lit},   {8, 41, dark},  {8, 47, lit},
        {9, 31, dark},  {9, 32, red},  {9, 33, red},   {9, 37, lit},   {9, 41, dark},
        {9, 42, dark},  {9, 43, dark}, {9, 47, lit},   {10, 31, dark}, {10, 34, dark},
        {10, 35, red},  {10, 36, red}, {10, 37, lit},  {10, 44, dark}, {10, 45, dark},
        {10, 46, dark}, {10, 47, lit}, {11, 31, dark}, {11, 32, lit},  {11, 37, lit},
        {11, 41, dark}, {11, 47, lit},
    };
    for (const Colour& k : colours) {
      EXPECT_EQ(t.cell(k.row, k.column).attribute, k.attribute) << k.row << "," << k.column;
    }
  }
}

}  // namespace
