#include "doorkit/codecs/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct WordsCase {
  const char* words;
  int attribute;
};

TEST(ColourWords, BuildAttributesFromGreyOnBlack) {
  const std::string long_word(39, 'X');
  const WordsCase cases[] = {
      {"bright white black", 15},
      {"black white", 112},
      {"red white", 116},
      {"bright yellow white", 126},
      {"", 7},
      {"   ", 7},
      {"yellow", 6},
      {"white", 7},
      {"BROWN", 6},
      {"grey blue", 0x17},
      {"Blue", 1},
      {"bLuE rEd", 0x41},
      {"red green blue", 0x14},  // the last background wins
      {"flashing red", 0x84},
      {"red flashing", 0x84},
      {"red white flashing bright", 0xFC},
      {"bright", 0x0F},  // bright grey without a colour word
      {"flashing", 0x87},
      {"purple red", 4},    // unknown words are ignored
      {"red\tblue", 0x14},  // tabs separate words
      {" \t red  \t  blue \t", 0x14},
      {"redblue", 7},  // not two words
      {"red,", 7},
      {"bright white %s", 15},
  };
  for (const WordsCase& c : cases) {
    EXPECT_EQ(int(colour_words_attribute(c.words)), c.attribute) << "\"" << c.words << "\"";
  }
}

TEST(ColourWords, ComparesOnlyTheFirst39Characters) {
  // A word of 39 characters is compared whole; a longer one on its first 39,
  // which no colour word can equal, so it adds nothing and does not end the run.
  std::string words = std::string(39, 'r') + " red " + std::string(60, 'b') + "lue blue";
  EXPECT_EQ(colour_words_attribute(words), 0x14);
  EXPECT_EQ(colour_words_attribute("RED" + std::string(40, ' ') + "GREEN"), 0x24);
  EXPECT_EQ(colour_words_attribute(std::string(1000, 'x')), 7);
}

class Recorder : public MarkupSink {
 public:
  void on_text(std::string_view text) override { log += "[" + std::string(text) + "]"; }
  void on_attribute(uint8_t attribute) override { log += "{" + std::to_string(attribute) + "}"; }
  std::string log;
};

struct MarkupCase {
  const char* text;
  const char* log;
};

TEST(ApplyMarkup, SplitsTextAndColourChanges) {
  const MarkupCase cases[] = {
      {"plain", "[plain]"},
      {"", ""},
      {"`bright white black`Hi", "{15}[Hi]"},
      {"a`red`b`blue`c", "[a]{4}[b]{1}[c]"},
      {"``grey", "{7}[grey]"},
      {"`red```blue", "{4}{7}[blue]"},
      {"`red```blue`", "{4}{7}[blue]{7}"},  // the last backquote opens an empty run
      {"x`bright red", "[x]{12}"},          // unclosed: the rest are colour words
      {"x`", "[x]{7}"},
      {"`", "{7}"},
      {"`bright white `text", "{15}[text]"},  // an empty %s word adds nothing
      {"`bright white  `text", "{15}[text]"},
      {"a\r\n`red`\a", "[a\r\n]{4}[\a]"},
      {"`red`", "{4}"},
  };
  for (const MarkupCase& c : cases) {
    Recorder r;
    apply_markup(c.text, r);
    EXPECT_EQ(r.log, c.log) << "\"" << c.text << "\"";
  }
}

struct ChangeCase {
  int from;
  int to;
  const char* sgr;
};

TEST(AnsiAttributeChange, SendsOnlyWhatChanged) {
  const ChangeCase cases[] = {
      {7, 7, ""},
      {0x1F, 0x1F, ""},
      {-1, 7, "\x1b[0;37;40m"},
      {-1, 0x0F, "\x1b[0;1;37;40m"},
      {-1, 0x9E, "\x1b[0;5;1;33;44m"},
      {-1, 0x14, "\x1b[0;31;44m"},  // PC red 4 is ANSI 1, PC blue 1 is ANSI 4
      {7, 0x0F, "\x1b[1m"},
      {7, 0x87, "\x1b[5m"},
      {7, 0x8F, "\x1b[5;1m"},
      {7, 0x01, "\x1b[34m"},
      {7, 0x03, "\x1b[36m"},
      {7, 0x06, "\x1b[33m"},
      {7, 0x70, "\x1b[30;47m"},
      {7, 0x27, "\x1b[42m"},
      {0x0F, 0x07, "\x1b[0;37;40m"},  // bright off: reset, then everything
      {0x0F, 0x1E, "\x1b[33;44m"},    // bright stays
      {0x0F, 0x16, "\x1b[0;33;44m"},
      {0x8C, 0x0C, "\x1b[0;1;31;40m"},  // flashing off
      {0x8C, 0x84, "\x1b[0;5;31;40m"},
      {0x0C, 0x0E, "\x1b[33m"},  // bright stays: no reset
      {0x0C, 0x8E, "\x1b[5;33m"},
      {0x01, 0x0B, "\x1b[1;36m"},
      {0x10, 0x20, "\x1b[42m"},
      {0x55, 0x77, "\x1b[37;47m"},
  };
  for (const ChangeCase& c : cases) {
    EXPECT_EQ(ansi_attribute_change(c.from, uint8_t(c.to)), c.sgr) << c.from << " -> " << c.to;
  }
}

TEST(AvatarAttributeChange, IsControlVAAttributeWhenChanged) {
  EXPECT_EQ(avatar_attribute_change(7, 7), "");
  EXPECT_EQ(avatar_attribute_change(7, 0x1F), std::string("\x16\x01\x1F", 3));
  EXPECT_EQ(avatar_attribute_change(-1, 7), std::string("\x16\x01\x07", 3));
  EXPECT_EQ(avatar_attribute_change(-1, 0), std::string("\x16\x01\x00", 3));
  EXPECT_EQ(avatar_attribute_change(3, 0x8C), std::string("\x16\x01\x8C", 3));
}

}  // namespace
