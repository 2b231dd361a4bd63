#pragma once
// The charset probe's bytes and the terminal's answers to it: the two
// cursor-position reports taken out of what the caller sends, what they say,
// and the bytes that wipe the probe off the screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The question, sent in one write so that it costs one round trip.
std::string_view charset_probe_bytes();

// A cursor-position report, 1-based as the terminal sends it.
struct CursorReport {
  int row;
  int column;
};

enum class ProbeVerdict : uint8_t { Utf8, CodePage, NoAnswer, Unclear };

// Takes the two cursor-position reports (ESC [ row ; column R) out of what
// the caller's side sends; every other byte is kept, in the order it came.
// Reports may arrive split across reads.
class ProbeReplyScanner {
 public:
  void feed(const uint8_t* data, size_t size, std::string& kept);
  // The wait is over: the bytes of a report cut off half-way are the caller's.
  void finish(std::string& kept);
  int count() const { return count_; }
  const CursorReport& report(int index) const { return reports_[index]; }

 private:
  enum State : uint8_t { OUTSIDE, ESCAPE, ROW, COLUMN };
  static constexpr int MAX_DIGITS = 4;
  static constexpr int MAX_REPORT = 3 + 2 * MAX_DIGITS + 1;

  void take(uint8_t byte, std::string& kept);
  bool number_digit(uint8_t byte, int& value);
  void give_back(std::string& kept);

  State state_ = OUTSIDE;
  uint8_t pending_[MAX_REPORT] = {};
  int pending_length_ = 0;
  int digits_ = 0;
  CursorReport current_{};
  CursorReport reports_[2] = {};
  int count_ = 0;
};

// What the reports say: one column between them is UTF-8, two or three a
// code page; reports on different rows (the probe wrapped) say nothing sure.
ProbeVerdict judge_probe(const ProbeReplyScanner& scanner);

// The bytes that blank what the probe drew and put the cursor back where it
// was. Without an answer the terminal is taken to have drawn two glyphs.
std::string probe_cleanup_bytes(const ProbeReplyScanner& scanner, ProbeVerdict verdict);
