// Arbitrary bytes as a configuration file: every line handed over must obey
// the reading rules, and be safe to apply as a kit keyword.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "doorkit/codecs/config_reader.h"
#include "doorkit/codecs/kit_config.h"

namespace {

// Parses the input with read_config_text, which calls check_line back; the context pointer carries
// one Seen through the calls, so keywords pile up in a single KitConfig that starts from the
// defaults. The limits on that config are tested once the whole text is read.
struct Seen {
  KitConfig config;
  size_t lines = 0;
};

void check_line(const char* keyword, const char* value, void* context) {
  const size_t k = std::strlen(keyword);
  const size_t v = std::strlen(value);
  if (k == 0 || k > CONFIG_KEYWORD_MAX || v > CONFIG_LINE_MAX) std::abort();
  // Lower case aborts too: NODE passes, Node stops at its o.
  for (size_t i = 0; i < k; ++i)
    if (keyword[i] == ' ' || keyword[i] == '\t' || keyword[i] == ';' ||
        (keyword[i] >= 'a' && keyword[i] <= 'z'))
      std::abort();
  // An empty value is allowed; testing v first keeps value[v - 1] from reading before the string.
  if (v > 0 && (value[0] == ' ' || value[0] == '\t' || value[v - 1] == ' ' || value[v - 1] == '\t'))
    std::abort();
  Seen& seen = *static_cast<Seen*>(context);
  apply_kit_keyword(seen.config, keyword, value);
  ++seen.lines;
  (void)config_number(value);
  (void)config_hex(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Seen seen;
  kit_config_defaults(seen.config);
  read_config_text(reinterpret_cast<const char*>(data), size, check_line, &seen);
  if (seen.config.custom_line_count < 0 || seen.config.custom_line_count > KIT_MAX_CUSTOM_LINES)
    std::abort();
  // 39 characters pass, 40 abort.
  for (const char* text : {seen.config.sysop_name, seen.config.system_name})
    if (std::strlen(text) > 39) std::abort();
  return 0;
}
