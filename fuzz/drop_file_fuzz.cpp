// Arbitrary bytes as every kind of drop file (the custom one with every line
// meaning): no crash, and what is accepted is clean text within its fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "doorkit/codecs/drop_file.h"

namespace {

// Tries the same bytes as each DropKind in turn, with a fresh DropInfo and DropError so that
// nothing carries over between kinds. An accepted parse goes through check, which aborts on a
// field out of bounds; a refused one must give a reason. The custom layout is built once, on the
// first call, with line i meaning CustomLine(i).
const KitConfig& custom_config() {
  static const KitConfig config = [] {
    KitConfig c;
    kit_config_defaults(c);
    for (int i = 0; i <= int(CustomLine::RIP); ++i) c.custom_lines[i] = CustomLine(i);
    c.custom_line_count = int(CustomLine::RIP) + 1;
    return c;
  }();
  return config;
}

void check_text(const char* text, size_t capacity) {
  const size_t n = strnlen(text, capacity);
  // strnlen returns capacity when the field holds no NUL: in 4 bytes, "abc" passes and an
  // unterminated "abcd" aborts.
  if (n == capacity) std::abort();
  for (size_t i = 0; i < n; ++i) {
    // Unsigned, so that bytes from 0x80 up don't turn negative and fail the test for control
    // characters.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) std::abort();
  }
  if (n > 0 && (text[0] == ' ' || text[n - 1] == ' ')) std::abort();
}

void check(const DropInfo& info) {
  check_text(info.real_name, sizeof info.real_name);
  check_text(info.alias, sizeof info.alias);
  check_text(info.city, sizeof info.city);
  check_text(info.sysop_name, sizeof info.sysop_name);
  check_text(info.system_name, sizeof info.system_name);
  check_text(info.bbs_id, sizeof info.bbs_id);
  // Either name may be empty, but not both.
  if (!info.real_name[0] && !info.alias[0]) std::abort();
  // 1440 minutes is a full day.
  if (info.minutes_left < -1 || info.minutes_left > 1440) std::abort();
  if (info.node < 0 || info.node > 65535 || info.screen_rows < 0 || info.screen_rows > 255)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr DropKind KINDS[] = {DropKind::Door32Sys, DropKind::DoorSys,     DropKind::DorinfoDef,
                                DropKind::ChainTxt,  DropKind::CallinfoBbs, DropKind::SfdoorsDat,
                                DropKind::Custom};
  for (DropKind kind : KINDS) {
    DropInfo info;
    DropError error;
    if (parse_drop_text(kind, reinterpret_cast<const char*>(data), size, &custom_config(), info,
                        error)) {
      check(info);
    } else if (error.reason.empty()) {
      std::abort();
    }
  }
  return 0;
}
