#include "doorkit/codecs/probe_reply.h"

namespace {

// U+00E9 as UTF-8. Both bytes lie above the C1 range, so a terminal that
// shows Latin-1 or a code page draws them instead of acting on them. Then
// the heart, which a CP437 line draws and a line that passes C0 bytes on as
// controls does not.
constexpr std::string_view kProbe = "\x1b[6n\xc3\xa9\x1b[6n\x03\x1b[6n";

// ESC [ row ; column R, both numbers written, as a terminal sends it.
bool report_sequence(const EscapeSequence& s) {
  return s.final_byte == 'R' && s.plain() && !s.clipped && s.param_count == 2 && s.params[0] >= 0 &&
         s.params[1] >= 0 && !s.sub_param[1];
}

std::string cursor_to(const CursorReport& at) {
  return "\x1b[" + std::to_string(at.row) + ";" + std::to_string(at.column) + "H";
}

}  // namespace

std::string_view charset_probe_bytes() { return kProbe; }

ProbeReplyScanner::ProbeReplyScanner() {
  // The caller may type ESC P or ESC ] (Alt and a letter): keys, not strings.
  lexer_.set_strings(false);
}

void ProbeReplyScanner::feed(const uint8_t* data, size_t size, std::string& kept) {
  for (size_t i = 0; i < size; ++i) take(data[i], kept);
}

void ProbeReplyScanner::finish(std::string& kept) {
  give_back(kept);
  lexer_.reset();
}

void ProbeReplyScanner::give_back(std::string& kept) {
  kept.append(reinterpret_cast<const char*>(pending_), size_t(pending_length_));
  pending_length_ = 0;
}

void ProbeReplyScanner::take(uint8_t byte, std::string& kept) {
  // Once the three have come, whatever follows is the caller's.
  if (count_ == PROBE_REPORTS && !lexer_.in_sequence()) {
    kept += char(byte);
    return;
  }
  const LexEvent event = lexer_.feed(byte);
  if (event == LexEvent::None) return hold(byte, kept);
  const EscapeSequence& s = lexer_.sequence();
  if (event == LexEvent::Csi && report_sequence(s)) {
    reports_[count_++] = CursorReport{s.params[0], s.params[1]};
    pending_length_ = 0;
    return;
  }
  // Not a report after all: what looked like one is the caller's typing
  // (an arrow key, say), and so is this byte. A control inside a sequence
  // leaves it open: what follows starts afresh, as it did before the ESC.
  give_back(kept);
  kept += char(byte);
  lexer_.reset();
}

// A byte of a sequence not yet ended.
void ProbeReplyScanner::hold(uint8_t byte, std::string& kept) {
  // An ESC inside a sequence drops it and starts another.
  if (lexer_.length() == 1) give_back(kept);
  if (pending_length_ == MAX_REPORT) {
    give_back(kept);
    kept += char(byte);
    lexer_.reset();
    return;
  }
  pending_[pending_length_++] = byte;
}

ProbeVerdict judge_probe(const ProbeReplyScanner& scanner) {
  if (scanner.count() == 0) return ProbeVerdict::NoAnswer;
  if (scanner.count() < 2) return ProbeVerdict::Unclear;
  const CursorReport& before = scanner.report(0);
  const CursorReport& after = scanner.report(1);
  if (before.row != after.row) return ProbeVerdict::Unclear;
  const int moved = after.column - before.column;
  if (moved == 1) return ProbeVerdict::Utf8;
  if (moved == 2 || moved == 3) return ProbeVerdict::CodePage;
  return ProbeVerdict::Unclear;
}

SuitVerdict judge_suits(const ProbeReplyScanner& scanner) {
  if (scanner.count() < PROBE_REPORTS) return SuitVerdict::Unknown;
  const CursorReport& before = scanner.report(1);
  const CursorReport& after = scanner.report(2);
  if (before.row != after.row) return SuitVerdict::Unknown;
  if (after.column == before.column + 1) return SuitVerdict::Print;
  if (after.column == before.column) return SuitVerdict::Control;
  return SuitVerdict::Unknown;
}

std::string probe_cleanup_bytes(const ProbeReplyScanner& scanner, ProbeVerdict verdict) {
  if (scanner.count() == 0) return "\b\b   \b\b\b";
  const CursorReport& before = scanner.report(0);
  std::string bytes = cursor_to(before);
  const bool charset_known = verdict == ProbeVerdict::Utf8 || verdict == ProbeVerdict::CodePage;
  if (charset_known && judge_suits(scanner) != SuitVerdict::Unknown) {
    bytes.append(size_t(scanner.report(2).column - before.column), ' ');
  } else {
    // How far the probe reached is not known: clear the rest of its row.
    bytes += "\x1b[K";
  }
  return bytes + cursor_to(before);
}
