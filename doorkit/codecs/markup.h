#pragma once
// The colour markup: a backquote starts colour words that run to the next
// backquote (or the end of the text). "`bright white black`" is 15,
// "`black white`" 112, "`red white`" 116, "`bright yellow white`" 126.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The attribute that a run of colour words builds, from grey on black.
uint8_t colour_words_attribute(std::string_view words);

// Receives the pieces of a marked-up text in order.
class MarkupSink {
 public:
  virtual ~MarkupSink() = default;
  virtual void on_text(std::string_view text) = 0;
  virtual void on_attribute(uint8_t attribute) = 0;
};

// Splits text into plain runs and colour changes.
void apply_markup(std::string_view text, MarkupSink& sink);

// The SGR sequence that moves a terminal from one attribute to another, with
// only the parts that changed ("0" first when bright or blink must go off).
// Empty when nothing changed; from = -1 when the terminal's colour is unknown
// (then everything is sent, "0" first).
std::string ansi_attribute_change(int from, uint8_t to);
// The AVATAR form: 22, 1, attribute (empty when unchanged).
std::string avatar_attribute_change(int from, uint8_t to);
