#pragma once
// The charset probe's bytes and the terminal's answers to it: the three
// cursor-position reports taken out of what the caller sends, what they say,
// and the bytes that wipe the probe off the screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doorkit/codecs/escape_lexer.h"

// The question, sent in one write so that it costs one round trip: a report,
// a character whose UTF-8 form is two bytes, a report, a suit (CP437 0x03),
// a report.
std::string_view charset_probe_bytes();
constexpr int PROBE_REPORTS = 3;
// The longest answer the probe can draw: three reports of a wide screen.
constexpr int PROBE_ANSWER_BYTES = PROBE_REPORTS * 10;

// A cursor-position report, 1-based as the terminal sends it.
struct CursorReport {
  int row;
  int column;
};

enum class ProbeVerdict : uint8_t { Utf8, CodePage, NoAnswer, Unclear };
// Whether the line draws a C0 byte as its CP437 glyph: a host that converts
// CP437 to UTF-8 may pass 0x01-0x1F on as controls, and a terminal acts on
// them, so the cursor does not move.
enum class SuitVerdict : uint8_t { Print, Control, Unknown };

// Takes the three cursor-position reports (ESC [ row ; column R) out of what
// the caller's side sends; every other byte is kept, in the order it came.
// Reports may arrive split across reads. The escape lexer tells where a
// sequence ends; the scanner only decides whether it is a report.
class ProbeReplyScanner {
 public:
  ProbeReplyScanner();
  void feed(const uint8_t* data, size_t size, std::string& kept);
  // The wait is over: the bytes of a report cut off half-way are the caller's.
  void finish(std::string& kept);
  int count() const { return count_; }
  // A report has begun and not yet ended.
  bool in_report() const { return lexer_.in_sequence(); }
  const CursorReport& report(int index) const { return reports_[index]; }

 private:
  // ESC [ 9999 ; 9999 R: a sequence that grows longer is the caller's.
  static constexpr int MAX_REPORT = 12;

  void take(uint8_t byte, std::string& kept);
  void hold(uint8_t byte, std::string& kept);
  void give_back(std::string& kept);

  EscapeLexer lexer_;
  uint8_t pending_[MAX_REPORT] = {};
  int pending_length_ = 0;
  CursorReport reports_[PROBE_REPORTS] = {};
  int count_ = 0;
};

// What the first two reports say: one column between them is UTF-8, two or
// three a code page; reports on different rows (the probe wrapped) say
// nothing sure.
ProbeVerdict judge_probe(const ProbeReplyScanner& scanner);
// What the last two say: one column is a suit drawn, none a control.
SuitVerdict judge_suits(const ProbeReplyScanner& scanner);

// The bytes that blank what the probe drew and put the cursor back where it
// was. Without an answer the terminal is taken for a code page: two glyphs
// back, three cells blanked (the suit may have drawn a third).
std::string probe_cleanup_bytes(const ProbeReplyScanner& scanner, ProbeVerdict verdict);
