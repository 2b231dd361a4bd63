/*
 * Pins the CP437 tables from three sides: hand-picked glyphs, the control bytes, and a sweep over
 * bytes 1 to 255. The sweep takes cp437_glyph as its reference and checks the reverse lookup and
 * the UTF-8 length against it.
 */
#include "doorkit/codecs/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct GlyphCase {
  uint8_t byte;
  uint32_t code_point;
  const char* utf8;
};

TEST(Cp437, KnownGlyphs) {
  const GlyphCase cases[] = {
      {0x01, 0x263A, "\u263a"}, {0x03, 0x2665, "\u2665"}, {0x04, 0x2666, "\u2666"},
      {0x05, 0x2663, "\u2663"}, {0x06, 0x2660, "\u2660"}, {0x0B, 0x2642, "\u2642"},
      {0x0E, 0x266B, "\u266b"}, {0x18, 0x2191, "\u2191"}, {0x19, 0x2193, "\u2193"},
      {0x1A, 0x2192, "\u2192"}, {0x1F, 0x25BC, "\u25bc"}, {' ', 0x20, " "},
      {'A', 0x41, "A"},         {'~', 0x7E, "~"},         {0x7F, 0x2302, "\u2302"},
      {0x80, 0x00C7, "\u00c7"}, {0x9B, 0x00A2, "\u00a2"}, {0x9E, 0x20A7, "\u20a7"},
      {0xB0, 0x2591, "\u2591"}, {0xB3, 0x2502, "\u2502"}, {0xBF, 0x2510, "\u2510"},
      {0xC0, 0x2514, "\u2514"}, {0xC4, 0x2500, "\u2500"}, {0xC9, 0x2554, "\u2554"},
      {0xCD, 0x2550, "\u2550"}, {0xD9, 0x2518, "\u2518"}, {0xDA, 0x250C, "\u250c"},
      {0xDB, 0x2588, "\u2588"}, {0xE1, 0x00DF, "\u00df"}, {0xE6, 0x00B5, "\u00b5"},
      {0xF9, 0x2219, "\u2219"}, {0xFA, 0x00B7, "\u00b7"}, {0xFE, 0x25A0, "\u25a0"},
      {0xFF, 0x00A0, "\u00a0"},
  };
  for (const GlyphCase& c : cases) {
    // The cast makes a failure print the byte as a number; a uint8_t would stream as a raw
    // character.
    EXPECT_EQ(cp437_code_point(c.byte), c.code_point) << int(c.byte);
    EXPECT_EQ(cp437_to_utf8(c.byte), c.utf8) << int(c.byte);
  }
}

TEST(Cp437, ControlsATerminalActsOnStayThemselves) {
  for (uint8_t control : {0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x1B}) {
    EXPECT_EQ(cp437_to_utf8(control), std::string(1, char(control)));
    // Zero means no translation, though cp437_glyph still has a picture for the byte.
    EXPECT_EQ(cp437_code_point(control), 0u);
    EXPECT_NE(cp437_glyph(control), 0u);
  }
  // Kept out of the loop because NUL yields empty text, not a one-character string.
  EXPECT_EQ(cp437_to_utf8(0), "");
  EXPECT_EQ(cp437_code_point(0), 0u);
}

TEST(Cp437, EveryGlyphIsDistinctAndRoundTrips) {
  std::set<uint32_t> seen;
  for (int b = 1; b < 256; ++b) {
    uint32_t cp = cp437_glyph(uint8_t(b));
    // A repeated glyph would leave the reverse lookup two bytes to choose from.
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " repeats U+" << std::hex << cp;
    EXPECT_EQ(cp437_from_code_point(cp), b);
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(cp, uint32_t(b));
    }
    std::string_view utf8 = cp437_to_utf8(uint8_t(b));
    ASSERT_FALSE(utf8.empty());
    // For example, 0x80 is U+00C7 and takes two bytes; 0xB0 is U+2591 and takes three.
    size_t expected = cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
    // Untranslated controls go out as one byte, whatever length their glyph would need.
    if (cp437_code_point(uint8_t(b)) != 0) {
      EXPECT_EQ(utf8.size(), expected) << b;
    }
  }
  EXPECT_EQ(cp437_from_code_point(0x4E00), -1);
}

}  // namespace
