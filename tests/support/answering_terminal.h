#pragma once
// A plain VT terminal (libvterm) as a caller's terminal that the door asks
// questions: one that decodes UTF-8, or one that shows a code page and draws
// every byte as a glyph. It answers what it is asked (cursor-position
// reports) the way the real thing does, through libvterm's output callback.
//
//   AnsweringTerminal term(AnsweringTerminal::Charset::Utf8);
//   std::string answer = term.feed(bytes_from_the_door);
//
// TerminalOnLine puts such a terminal at the far end of an in-memory line on
// the fake clock: what the door writes reaches the terminal, and its answers
// come back latency_ms later, cut into pieces when asked.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "doorkit/lines/memory_connection.h"
#include "tests/support/bbs_front.h"

class AnsweringTerminal {
 public:
  // CodePage acts on C0 bytes as controls, as libvterm does; CodePageGlyphs
  // draws the CP437 glyphs among them, each as C0_GLYPH in one cell.
  enum class Charset : uint8_t { Utf8, CodePage, CodePageGlyphs };
  static constexpr uint32_t C0_GLYPH = '~';
  explicit AnsweringTerminal(Charset charset);
  ~AnsweringTerminal();
  AnsweringTerminal(const AnsweringTerminal&) = delete;
  AnsweringTerminal& operator=(const AnsweringTerminal&) = delete;

  // Applies the bytes; returns what the terminal sent back for them.
  std::string feed(std::string_view bytes);
  TerminalPosition cursor() const;
  // The character shown in a cell, 0 for one never written or erased.
  uint32_t code_point(int row, int column) const;

 private:
  struct Emulator;
  std::unique_ptr<Emulator> emulator_;
  bool draws_c0_ = false;
};

class TerminalOnLine final : public Connection {
 public:
  TerminalOnLine(FakeClock& clock, AnsweringTerminal& terminal)
      : line_(clock), clock_(clock), terminal_(terminal) {}

  // How long an answer takes to arrive, and into how many bytes it is cut
  // (0: whole), each piece piece_gap_ms after the one before.
  int latency_ms = 40;
  size_t piece_size = 0;
  int piece_gap_ms = 10;
  // The terminal stays silent: it answers nothing.
  bool silent = false;
  // What the caller types, arriving at an absolute time.
  void type_at(int64_t at_ms, const std::string& bytes) { line_.arrive_at(at_ms, bytes); }
  void set_hangup_when_done(bool on) { line_.set_hangup_when_done(on); }
  // Everything the door wrote.
  const std::string& written() const { return written_; }

  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    return line_.read_some(buffer, capacity);
  }
  bool wait_readable(int timeout_ms) override { return line_.wait_readable(timeout_ms); }
  bool write_all(const uint8_t* data, size_t size, int stall_ms) override;

 private:
  MemoryConnection line_;
  FakeClock& clock_;
  AnsweringTerminal& terminal_;
  std::string written_;
};
