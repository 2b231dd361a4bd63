// The colour markup on arbitrary texts (what the sysop writes in prompts and
// settings): no backquote is ever printed and the plain runs are the text
// outside the backquotes; every colour change, in ANSI and in AVATAR, leaves
// the caller's terminal in exactly the attribute asked for; and the bytes
// sent give the same screen however they are cut into writes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doorkit/codecs/markup.h"
#include "doorkit/codecs/shadow_screen.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

struct Collect final : MarkupSink {
  std::string text;
  std::vector<uint8_t> attributes;
  std::string ansi;
  std::string avatar;
  int last = -1;

  void on_text(std::string_view t) override {
    require(!t.empty());
    require(t.find('`') == std::string_view::npos);
    text += t;
    ansi += t;
    avatar += t;
  }
  void on_attribute(uint8_t attribute) override {
    attributes.push_back(attribute);
    ansi += ansi_attribute_change(last, attribute);
    avatar += avatar_attribute_change(last, attribute);
    last = attribute;
  }
};

// The text outside backquote runs, each backquote opening or closing one.
std::string outside_backquotes(std::string_view text, size_t& runs) {
  std::string out;
  bool in_words = false;
  runs = 0;
  for (char c : text) {
    if (c == '`') {
      in_words = !in_words;
      if (in_words) ++runs;
    } else if (!in_words) {
      out += c;
    }
  }
  return out;
}

// Each change applied alone to a terminal in the previous attribute.
void check_changes(const std::vector<uint8_t>& attributes, bool avatar) {
  ShadowScreen screen;
  ScreenInterpreter interpreter(screen);
  interpreter.set_avatar(avatar);
  int last = -1;
  for (uint8_t a : attributes) {
    const std::string bytes =
        avatar ? avatar_attribute_change(last, a) : ansi_attribute_change(last, a);
    interpreter.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    require(screen.attribute == a);
    require(!interpreter.in_sequence());
    last = a;
  }
}

ShadowScreen show(const std::string& bytes, bool avatar, uint32_t seed) {
  ShadowScreen screen;
  ScreenInterpreter interpreter(screen);
  interpreter.set_avatar(avatar);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t done = 0;
  while (done < bytes.size()) {
    size_t piece = bytes.size() - done;
    if (seed != 0) {
      seed = seed * 1103515245u + 12345u;
      piece = std::min(piece, size_t(1 + (seed >> 16) % 11));
    }
    interpreter.feed(data + done, piece);
    done += piece;
  }
  return screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Collect sink;
  apply_markup(text, sink);

  size_t runs = 0;
  require(sink.text == outside_backquotes(text, runs));
  require(sink.attributes.size() == runs);
  // A run of words alone gives the attribute its words build.
  const size_t tick = text.find('`');
  if (tick != std::string_view::npos) {
    const size_t close = text.find('`', tick + 1);
    const std::string_view words = text.substr(
        tick + 1, close == std::string_view::npos ? std::string_view::npos : close - tick - 1);
    require(sink.attributes.front() == colour_words_attribute(words));
  }

  check_changes(sink.attributes, false);
  check_changes(sink.attributes, true);

  const uint32_t seed = uint32_t(size) * 2654435761u | 1u;
  require(show(sink.ansi, false, 0) == show(sink.ansi, false, seed));
  require(show(sink.avatar, true, 0) == show(sink.avatar, true, seed));
  return 0;
}
