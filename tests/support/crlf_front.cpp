/*
 * Inserts a CR before every LF, so CR LF becomes CR CR LF.
 */
#include "tests/support/crlf_front.h"

std::string lf_to_crlf(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
