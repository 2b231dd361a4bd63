#include "doorkit/codecs/probe_reply.h"

namespace {

constexpr uint8_t ESC = 27;
// U+00E9 as UTF-8. Both bytes lie above the C1 range, so a terminal that
// shows Latin-1 or a code page draws them instead of acting on them. Then
// the heart, which a CP437 line draws and a line that passes C0 bytes on as
// controls does not.
constexpr std::string_view kProbe = "\x1b[6n\xc3\xa9\x1b[6n\x03\x1b[6n";

std::string cursor_to(const CursorReport& at) {
  return "\x1b[" + std::to_string(at.row) + ";" + std::to_string(at.column) + "H";
}

}  // namespace

std::string_view charset_probe_bytes() { return kProbe; }

void ProbeReplyScanner::feed(const uint8_t* data, size_t size, std::string& kept) {
  for (size_t i = 0; i < size; ++i) take(data[i], kept);
}

void ProbeReplyScanner::finish(std::string& kept) { give_back(kept); }

void ProbeReplyScanner::give_back(std::string& kept) {
  kept.append(reinterpret_cast<const char*>(pending_), size_t(pending_length_));
  pending_length_ = 0;
  state_ = OUTSIDE;
}

bool ProbeReplyScanner::number_digit(uint8_t byte, int& value) {
  if (byte < '0' || byte > '9' || digits_ == MAX_DIGITS) return false;
  value = value * 10 + (byte - '0');
  ++digits_;
  return true;
}

void ProbeReplyScanner::take(uint8_t byte, std::string& kept) {
  switch (state_) {
    case OUTSIDE:
      if (byte == ESC && count_ < PROBE_REPORTS) {
        state_ = ESCAPE;
        pending_[pending_length_++] = byte;
      } else {
        kept += char(byte);
      }
      return;
    case ESCAPE:
      if (byte == '[') {
        state_ = ROW;
        digits_ = 0;
        current_ = CursorReport{};
        pending_[pending_length_++] = byte;
        return;
      }
      break;
    case ROW:
      if (number_digit(byte, current_.row) || (byte == ';' && digits_ > 0)) {
        if (byte == ';') {
          state_ = COLUMN;
          digits_ = 0;
        }
        pending_[pending_length_++] = byte;
        return;
      }
      break;
    case COLUMN:
      if (number_digit(byte, current_.column)) {
        pending_[pending_length_++] = byte;
        return;
      }
      if (byte == 'R' && digits_ > 0) {
        reports_[count_++] = current_;
        pending_length_ = 0;
        state_ = OUTSIDE;
        return;
      }
      break;
  }
  // Not a report after all: what looked like one is the caller's typing
  // (an arrow key, say), and this byte starts afresh.
  give_back(kept);
  take(byte, kept);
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
