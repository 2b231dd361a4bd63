#pragma once
// A BBS caller's terminal for tests: libvterm behind the BbsFront, read back
// as CP437 characters and PC attributes. It is independent of the kit's shadow
// screen, so feeding both the same bytes checks one against the other.
//
//   BbsTerminal term;                 // or BbsTerminal(BbsTerminal::Mode::Avatar)
//   term.feed(bytes);                 // everything the door sent
//   term.cell(1, 1).character         // 1-based row, column
//   term.row_text(3)                  // 80 CP437 bytes
//   term.cursor()                     // {row, column}, 1-based
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/bbs_front.h"

struct TerminalCell {
  uint8_t character;  // CP437; an erased cell reads as a space
  uint8_t attribute;  // PC attribute: fg | bright 0x08 | bg << 4 | blink 0x80
  // Never written since it was erased. libvterm keeps only the colours of an
  // erased cell, not bold or blink, so those two bits are unknown for it.
  bool erased;
};

class BbsTerminal {
 public:
  // Utf8Vt: a sysop's own UTF-8 terminal (an xterm), fed straight (but for
  // xterm's CSI s and CSI u), with no BBS front: what the sysop console and
  // the local door paint on.
  enum class Mode : uint8_t { Ansi, Avatar, Utf8Vt };
  explicit BbsTerminal(Mode mode = Mode::Ansi, int rows = 25);
  ~BbsTerminal();
  BbsTerminal(const BbsTerminal&) = delete;
  BbsTerminal& operator=(const BbsTerminal&) = delete;

  void feed(std::string_view bytes);
  TerminalCell cell(int row, int column) const;
  std::string row_text(int row) const;
  TerminalPosition cursor() const;
  // The colour the next character would get.
  uint8_t attribute() const;

 private:
  struct Emulator;
  std::unique_ptr<Emulator> emulator_;
};
