/*
 * Checks the escape lexer by feeding it bytes one at a time and comparing what it reports with
 * short text traces. A fresh lexer is built for each traced input, its modes are set before the
 * first byte, and each event is rendered together with the sequence data the lexer holds at that
 * moment. Most expectations therefore sit in tables of input and trace, with AVATAR and the 8-bit
 * terminator switched on only where a test asks for them. The last two tests drive a lexer
 * directly, for its length count, its reset and its parameter fallback.
 */
#include "doorkit/codecs/escape_lexer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

std::string hex(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x", byte);
  return text;
}

// One token per event that is not None, so a case reads as what a consumer sees.
std::string describe(LexEvent event, uint8_t byte, const EscapeSequence& s) {
  std::string out;
  switch (event) {
    case LexEvent::None:
      return "";
    case LexEvent::Print:
      // Printable ASCII stands for itself and other bytes go in angle brackets, so 0x7F reads <7f>
      // and 0xC4 reads <c4>, and neither can vanish from a failure message.
      return byte >= 0x20 && byte < 0x7F ? std::string(1, char(byte)) : "<" + hex(byte) + ">";
    case LexEvent::Control:
      // The caret keeps a control apart from a character with the same value: 0x0D gives ^0d here
      // but would give <0d> as a Print. The trailing space separates tokens, while printed
      // characters run together.
      return "^" + hex(byte) + " ";
    case LexEvent::Cancelled:
      return "CANCEL ";
    case LexEvent::Csi:
      out = "CSI(";
      if (s.private_marker) out += char(s.private_marker);
      for (int i = 0; i < s.param_count; ++i) {
        // sub_param[i] describes the separator in front of parameter i, so 38:5:196;4:3 has it set
        // for indexes 1, 2 and 4 and clear for 3.
        if (i) out += s.sub_param[i] ? ":" : ";";
        // A negative value marks a parameter left out, which keeps it distinct from an explicit 0:
        // ESC [ ; 5 ; H reads CSI(-;5;-H).
        out += s.params[i] < 0 ? "-" : std::to_string(s.params[i]);
      }
      for (int i = 0; i < s.intermediate_count; ++i) out += char(s.intermediates[i]);
      out += char(s.final_byte);
      if (s.clipped) out += " clipped";
      return out + (s.malformed ? "!) " : ") ");
    case LexEvent::Escape:
      out = "ESC(";
      for (int i = 0; i < s.intermediate_count; ++i) out += char(s.intermediates[i]);
      return out + char(s.final_byte) + (s.malformed ? "!) " : ") ");
    case LexEvent::String:
      // The terminator tells how the string ended: 07 for BEL, 9c for the 8-bit form, 1b for ESC.
      // An ESC also opens the next sequence, so a two-byte ST shows up as STR(P 1b) followed by
      // ESC(\).
      return std::string("STR(") + char(s.final_byte) + " " + hex(s.terminator) + ") ";
    case LexEvent::Avatar:
      return "AVT(" + hex(s.final_byte) + " " + hex(s.avatar_args[0]) + " " +
             hex(s.avatar_args[1]) + ") ";
  }
  // Reached only if the event matches none of the cases above; no expected trace contains this
  // token, so the comparison fails.
  return "?";
}

std::string lex(const std::string& bytes, bool avatar = false, bool eight_bit_st = false) {
  EscapeLexer lexer;
  lexer.set_avatar(avatar);
  lexer.set_eight_bit_terminator(eight_bit_st);
  std::string trace;
  for (char c : bytes) {
    // Plain char may be signed, so bytes from 0x80 up are brought into 0 to 255 first.
    const uint8_t byte = uint8_t(c);
    trace += describe(lexer.feed(byte), byte, lexer.sequence());
  }
  // Marks input that stopped inside a sequence. Without it, bytes still being held would look the
  // same as bytes dropped for good, since both leave the trace empty.
  if (lexer.in_sequence()) trace += "...";
  return trace;
}

// The bytes are built from C literals, so a case written this way would stop at its first zero
// byte.
struct LexCase {
  const char* name;
  std::string bytes;
  std::string trace;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of LexCase; otherwise
// a failure shows the parameter as a raw byte dump.
void PrintTo(const LexCase& c, std::ostream* os) { *os << c.name; }

// A \x escape takes in every hex digit that follows, so literals are split where the next
// character is one: "\x1a" "A" is two bytes, while "\x1aA" would be a single value too large for a
// char. The rows also pin the limits: values stop at 9999 and set clipped, parameters after the
// sixteenth are dropped without it, and a malformed sequence is still consumed up to its final
// byte.
const LexCase kAnsiCases[] = {
    {"text and controls", "a\r\n\x03", "a^0d ^0a ^03 "},
    {"DEL and 8-bit bytes are characters outside", "\x7f\x9b\xff", "<7f><9b><ff>"},
    {"CSI with parameters", "\x1b[5;10H", "CSI(5;10H) "},
    {"CSI without parameters", "\x1b[m", "CSI(m) "},
    {"missing parameters", "\x1b[;5;H", "CSI(-;5;-H) "},
    {"private marker", "\x1b[?25l\x1b[>c\x1b[=1h\x1b[<0m", "CSI(?25l) CSI(>c) CSI(=1h) CSI(<0m) "},
    {"intermediates", "\x1b[2 q\x1b[1$}", "CSI(2 q) CSI(1$}) "},
    {"sub-parameters", "\x1b[38:5:196;4:3m", "CSI(38:5:196;4:3m) "},
    {"parameters capped, the sequence ends at its final", "\x1b[123456789;99999H",
     "CSI(9999;9999H clipped) "},
    {"the largest parameter is not clipped", "\x1b[9999;0009999H", "CSI(9999;9999H) "},
    {"parameters past sixteen dropped", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19m",
     "CSI(1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16m) "},
    // Terminals execute a control that arrives inside a sequence and go on with it.
    {"C0 inside CSI acts, the sequence goes on", "\x1b[12\r;20H", "^0d CSI(12;20H) "},
    {"backspace and line feed inside CSI", "\x1b[2\b\nC", "^08 ^0a CSI(2C) "},
    {"glyph-range C0 inside CSI is a control there", "\x1b[3\x03;4H", "^03 CSI(3;4H) "},
    {"ESC inside CSI starts anew", "\x1b[12\x1b[3;3H", "CSI(3;3H) "},
    {"CAN aborts CSI", "\x1b[12\x18;2H", "CANCEL ;2H"},
    {"SUB aborts CSI",
     "\x1b[12\x1a"
     "A",
     "CANCEL A"},
    {"CAN aborts ESC",
     "\x1b\x18"
     "A",
     "CANCEL A"},
    {"CAN outside a sequence is a control", "\x18\x1a", "^18 ^1a "},
    {"DEL inside CSI ignored", "\x1b[5\x7f;7H", "CSI(5;7H) "},
    {"8-bit byte drops CSI and is a character", "\x1b[1\xc4", "<c4>"},
    {"8-bit byte drops ESC",
     "\x1b\x9b"
     "A",
     "<9b>A"},
    {"private marker after a parameter is malformed", "\x1b[3?4HQ", "CSI(3H!) Q"},
    {"two private markers malformed", "\x1b[??H", "CSI(?H!) "},
    {"parameter after an intermediate malformed", "\x1b[3 4HQ", "CSI(3 H!) Q"},
    {"three intermediates malformed", "\x1b[!!!p", "CSI(!!p!) "},
    {"two-byte escapes",
     "\x1b"
     "7\x1b"
     "8\x1b"
     "c",
     "ESC(7) ESC(8) ESC(c) "},
    {"escape with intermediate", "\x1b(B\x1b#8", "ESC((B) ESC(#8) "},
    {"C0 inside an escape acts", "\x1b(\rB", "^0d ESC((B) "},
    {"ESC ESC restarts", "\x1b\x1b[A", "CSI(A) "},
    {"ESC then CR then a letter", "\x1b\rAB", "^0d ESC(A) B"},
    {"unfinished CSI waits", "\x1b[12;", "..."},
    // String sequences: swallowed whole, never acted on inside.
    {"DCS with ST", "\x1bP1$r0m\x1b\\Q", "STR(P 1b) ESC(\\) Q"},
    {"OSC with BEL", "\x1b]11;rgb:0000/0000/0000\aQ", "STR(] 07) Q"},
    {"OSC with ST", "\x1b]0;title\x1b\\", "STR(] 1b) ESC(\\) "},
    {"APC PM SOS with ST", "\x1b_a\x1b\\\x1b^b\x1b\\\x1bXc\x1b\\",
     "STR(_ 1b) ESC(\\) STR(^ 1b) ESC(\\) STR(X 1b) ESC(\\) "},
    {"BEL does not end DCS", "\x1bPab\acd\x1b\\", "STR(P 1b) ESC(\\) "},
    {"controls and 8-bit bytes inside a string", "\x1b]0;a\r\n\x9c\xff\a", "STR(] 07) "},
    {"CAN aborts a string", "\x1b]0;ab\x18Q", "CANCEL Q"},
    {"ESC ends a string and starts a sequence", "\x1b]0;ab\x1b[3;3HQ", "STR(] 1b) CSI(3;3H) Q"},
    {"unfinished string waits", "\x1bP1$r", "..."},
    {"AVATAR codes are controls without AVATAR", "\x16\x01\x1f\x19", "^16 ^01 ^1f ^19 "},
};

class LexTest : public testing::TestWithParam<LexCase> {};

TEST_P(LexTest, ReportsWhatEachByteIs) {
  const LexCase& c = GetParam();
  // Generated tests are numbered by default, so the case name is added here to identify the row.
  EXPECT_EQ(lex(c.bytes), c.trace) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Ansi, LexTest, testing::ValuesIn(kAnsiCases));

TEST(EscapeLexer, EightBitTerminatorOnlyWhenAsked) {
  const std::string dcs = "\x1bP1$r0m\x9cQ";
  EXPECT_EQ(lex(dcs), "...");  // the Q is still inside the string
  EXPECT_EQ(lex(dcs, false, true), "STR(P 9c) Q");
  // Outside a string 0x9C stays a character either way.
  EXPECT_EQ(lex("\x9c", false, true), "<9c>");
}

// Arguments that a command does not take read as 00. 0x16 0x01 takes one and 0x16 0x08 takes two,
// and the byte after 0x16 is reported as the final byte; the repeat code 0x19 is reported as
// itself, with the character and the count as its arguments.
TEST(EscapeLexer, AvatarCodes) {
  const LexCase cases[] = {
      {"attribute",
       "\x16\x01\x1f"
       "a",
       "AVT(01 1f 00) a"},
      {"goto", "\x16\x08\x05\x0a", "AVT(08 05 0a) "},
      {"argument bytes are raw, ESC included", "\x16\x01\x1b\x16\x08\x1b\x18",
       "AVT(01 1b 00) AVT(08 1b 18) "},
      {"commands without arguments", "\x16\x02\x16\x07\x16\x63",
       "AVT(02 00 00) AVT(07 00 00) AVT(63 00 00) "},
      {"repeat",
       "\x19*\x05"
       "b",
       "AVT(19 2a 05) b"},
      {"repeat of a code byte", "\x19\x16\x03", "AVT(19 16 03) "},
      {"no AVATAR code inside an escape sequence",
       "\x1b[2\x16"
       "C",
       "^16 CSI(2C) "},
      {"unfinished code waits", "\x16\x08\x05", "..."},
  };
  for (const LexCase& c : cases) EXPECT_EQ(lex(c.bytes, true), c.trace) << c.name;
}

TEST(EscapeLexer, LengthCountsTheOpenSequence) {
  EscapeLexer lexer;
  // ESC, the bracket and 300 characters make 302 bytes, and the length must include those
  // swallowed inside the string.
  const std::string bytes = "\x1b]" + std::string(300, 'x');
  for (char c : bytes) lexer.feed(uint8_t(c));
  EXPECT_EQ(lexer.state(), EscapeLexer::State::String);
  EXPECT_EQ(lexer.length(), int(bytes.size()));
  lexer.reset();
  EXPECT_FALSE(lexer.in_sequence());
  // Had reset left the string open, this A would be swallowed instead of printed.
  EXPECT_EQ(lexer.feed('A'), LexEvent::Print);
}

TEST(EscapeSequence, ParamFallsBackWhenMissingOrZero) {
  EscapeLexer lexer;
  // Gives three parameters: an explicit 0, a missing one and 7. The first two yield the fallback
  // 1, and the third keeps its value.
  for (char c : std::string("\x1b[0;;7H")) lexer.feed(uint8_t(c));
  const EscapeSequence& s = lexer.sequence();
  EXPECT_EQ(s.param(0, 1), 1);
  EXPECT_EQ(s.param(1, 1), 1);
  EXPECT_EQ(s.param(2, 1), 7);
  // Index 3 lies just past the last parameter and must give the fallback too; 4 is used so that
  // the result cannot be mistaken for the fallback of the earlier checks.
  EXPECT_EQ(s.param(3, 4), 4);
  EXPECT_TRUE(s.plain());
}

}  // namespace
