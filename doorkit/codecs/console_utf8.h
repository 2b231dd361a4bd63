#pragma once
// The door's screen bytes (CP437 ANSI) for a sysop's terminal that reads
// UTF-8: every CP437 glyph becomes its Unicode character, the control-range
// glyphs (suits, arrows, the house at 0x7F) included; escape sequences and
// the controls a terminal acts on pass as they are.
#include <cstddef>
#include <string>

#include "doorkit/codecs/escape_lexer.h"

class ConsoleUtf8 {
 public:
  // Appends the translation to out; a sequence cut between calls carries over.
  void translate(const char* data, size_t size, std::string& out);

 private:
  EscapeLexer lexer_;
};
