// A line whose path takes every byte below 0x20 for a control (a host that
// converts CP437 to UTF-8 but passes C0 on): the glyphs among those bytes go
// out as printable stand-ins, so each still fills the one cell the screen
// was drawn for.
#include <memory>

#include "doorkit/codecs/cp437.h"
#include "doorkit/lines/line_openers.h"
#include "doorkit/lines/wrapping_line.h"

namespace {

constexpr size_t CHUNK = 512;

class PrintableLine final : public WrappingLine {
 public:
  explicit PrintableLine(std::unique_ptr<Connection> inner) : WrappingLine(std::move(inner)) {}

  bool write_all(const uint8_t* data, size_t size, int stall_ms) override {
    uint8_t shown[CHUNK];
    for (size_t done = 0; done < size;) {
      const size_t part = size - done < CHUNK ? size - done : CHUNK;
      for (size_t i = 0; i < part; ++i) shown[i] = cp437_printable_stand_in(data[done + i]);
      if (!inner().write_all(shown, part, stall_ms)) return false;
      done += part;
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<Connection> make_printable_line(std::unique_ptr<Connection> inner) {
  if (!inner) return nullptr;
  return std::make_unique<PrintableLine>(std::move(inner));
}
