// The output under door_print and the other drawing operations: the screen
// writer's picture turned into bytes and sent on the line, and how the line
// keeps up.
#include "doorkit/door/output/door_output.h"

#include <cstdint>
#include <cstring>

#include "doorkit/codecs/markup.h"
#include "doorkit/door/kit_state.h"

namespace {

// Sends once this much is waiting, so a long burst never piles up in memory.
constexpr size_t SEND_THRESHOLD = 4096;
// A remote caller whose speed nobody gave is waited for as a modem caller.
constexpr uint32_t UNKNOWN_SPEED_BPS = 2400;

class WriterSink final : public MarkupSink {
 public:
  explicit WriterSink(ScreenWriter& writer) : writer_(writer) {}
  void on_text(std::string_view text) override { writer_.text(text.data(), text.size()); }
  void on_attribute(uint8_t attribute) override { writer_.set_attribute(attribute); }

 private:
  ScreenWriter& writer_;
};

bool drawable(uint8_t c) {
  // Bytes a terminal acts on instead of drawing never come back from a cell.
  return c != 0 && c != 7 && c != 8 && c != 9 && c != 10 && c != 12 && c != 13 && c != 27;
}

}  // namespace

// Taking output brings the caller's cursor to the program's, so a print
// whose text the caller already had would still cost a cursor move: take it
// only when it is large or the door waits.
void send_if_large() {
  KitState& kit = kit_state();
  if (kit.out.size() + kit.writer.pending_size() >= SEND_THRESHOLD) send_pending();
}

int write_stall_ms() {
  const int seconds = kit_state().config.stall_timeout;
  return (seconds > 0 ? seconds : DEFAULT_STALL_TIMEOUT) * 1000;
}

uint32_t line_bps() {
  const KitState& kit = kit_state();
  const uint32_t measured = kit.line ? kit.line->measured_bps() : 0;
  return effective_bps(kit.info.connection_speed, measured);
}

// Also asked inside door_init (the charset probe), so it never starts the kit.
int64_t door_line_transfer_ms(long bytes) {
  const KitState& kit = kit_state();
  if (kit.info.local_mode || (kit.line && kit.line->is_local())) return 0;
  const uint32_t bps = line_bps();
  return transfer_ms(bps > 0 ? bps : UNKNOWN_SPEED_BPS, bytes);
}

void look_at_line() {
  KitState& kit = kit_state();
  if (!kit.line || kit.line_dead) return;
  const int64_t now = kit.clock->now_ms();
  const int64_t previous_look = kit.progress.look_ms;
  const bool moved = progress_look(kit.progress, kit.line->unsent_bytes(), now, line_bps());
  if (kit.awaiting_screen) {
    // The caller is receiving the screen a key asked for while bytes of it
    // may still be on their way: at the line's rate, or, where the line
    // cannot show its queue (a pty), at a modem's behind a faster rate the
    // drop file gives. Once all have arrived, idle time counts from when the
    // last could have.
    const bool uncounted = !kit.progress.counted;
    const int64_t clear = uncounted && kit.progress.modem_clear_ms > kit.progress.model_clear_ms
                              ? kit.progress.modem_clear_ms
                              : kit.progress.model_clear_ms;
    const bool arriving = kit.progress.busy || clear > now;
    int64_t seen = now;
    if (!arriving && !moved) {
      seen = clear > previous_look ? clear : previous_look;
      if (seen > now) seen = now;
    }
    if (seen > kit.screen_seen_ms) kit.screen_seen_ms = seen;
    if (!arriving) kit.awaiting_screen = false;
  }
  if (progress_stalled(kit.progress, now, write_stall_ms())) {
    kit.end_reason = "User lost carrier (nothing reached the caller any more)";
    kit.line_dead = true;
    kit_end(1, false);
  }
}

bool kit_output_waiting() {
  KitState& kit = kit_state();
  if (kit.progress.written_since_look || kit.progress.busy) look_at_line();
  return kit.progress.busy;
}

void sync_emulation() {
  KitState& kit = kit_state();
  Emulation e = Emulation::Plain;
  if (kit.info.avatar_enabled) {
    e = Emulation::Avatar;
  } else if (kit.info.ansi_enabled || kit.info.rip_enabled) {
    e = Emulation::Ansi;
  }
  if (kit.writer.emulation() != e) kit.writer.set_emulation(e);
}

void send_pending() {
  KitState& kit = kit_state();
  kit.writer.take_output(kit.out);
  if (kit.out.empty()) return;
  if (kit.line_dead || !kit.line) {
    kit.out.clear();
    return;
  }
  // No byte leaving for the stall limit beyond the time the line needs for
  // what is still on its way and for these bytes: a caller who reads at the
  // line's rate may leave a write waiting that long behind a full buffer.
  const uint32_t bps = line_bps();
  const int64_t now_before = kit.clock->now_ms();
  int64_t stall = write_stall_ms() + transfer_ms(bps, progress_in_flight(kit.progress, now_before) +
                                                          long(kit.out.size()));
  if (stall > INT32_MAX) stall = INT32_MAX;
  const long long out_before = kit.line->bytes_out();
  const bool ok = kit.line->write_all(reinterpret_cast<const uint8_t*>(kit.out.data()),
                                      kit.out.size(), int(stall));
  const long long out_after = kit.line->bytes_out();
  // The bytes as they went on the line: a UTF-8 caller's are more.
  const long sent = out_before >= 0 && out_after >= out_before ? long(out_after - out_before)
                                                               : long(kit.out.size());
  const int64_t now = kit.clock->now_ms();
  // The bytes started across the line when the write began; a write that
  // waited for room had them cross as room came.
  progress_written(kit.progress, sent, now_before, bps);
  if (kit.progress.model_clear_ms < now) kit.progress.model_clear_ms = now;
  kit.progress.moved_ms = now;
  if (kit.key_since_write) {
    kit.key_since_write = false;
    kit.awaiting_screen = true;
  }
  // A screen the door is still handing over is a screen the caller is receiving.
  if (kit.awaiting_screen) kit.screen_seen_ms = now;
  kit.out.clear();
  if (!ok) {
    kit.line_dead = true;
    kit_end(1, false);
  }
}

void kit_print_markup(const char* text) {
  sync_emulation();
  WriterSink sink(kit_state().writer);
  apply_markup(text, sink);
  send_if_large();
}

void kit_goto(int row, int column) {
  if (row < 1 || column < 1) return;
  sync_emulation();
  if (row > DOOR_ROWS) row = DOOR_ROWS;
  if (column > DOOR_COLUMNS) column = DOOR_COLUMNS;
  kit_state().writer.go_to(row, column);
}

void kit_clear_screen() {
  sync_emulation();
  KitState& kit = kit_state();
  if (kit.info.rip_enabled) {
    // Resets the RIP windows before the text screen is cleared.
    static const char reset[] = "\r!|*\r\n";
    kit.writer.raw(reinterpret_cast<const uint8_t*>(reset), sizeof reset - 1);
  }
  kit.writer.clear_screen();
  send_if_large();
}

void kit_clear_to_eol() {
  sync_emulation();
  kit_state().writer.clear_to_eol();
}

int door_cursor_row() { return kit_state().writer.cursor_row(); }
int door_cursor_column() { return kit_state().writer.cursor_column(); }

bool kit_save_screen(uint8_t* buffer) {
  KitState& kit = kit_state();
  send_pending();
  const ShadowScreen& screen = kit.writer.screen();
  buffer[0] = uint8_t(kit.writer.cursor_column());
  buffer[1] = uint8_t(kit.writer.cursor_row());
  buffer[2] = kit.writer.attribute();
  buffer[3] = DOOR_ROWS;
  uint8_t* p = buffer + 4;
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    for (int c = 0; c < SCREEN_COLUMNS; ++c) {
      *p++ = screen.cells[r][c].character;
      *p++ = screen.cells[r][c].attribute;
    }
  }
  return true;
}

bool kit_restore_screen(const uint8_t* buffer) {
  const int column = buffer[0], row = buffer[1], rows = buffer[3];
  if (rows != DOOR_ROWS || row < 1 || row > DOOR_ROWS || column < 1 || column > DOOR_COLUMNS)
    return false;
  sync_emulation();
  ScreenWriter& writer = kit_state().writer;
  // Clearing in the last cell's colour brings that cell back too, since
  // writing it would scroll a BBS terminal.
  writer.set_attribute(buffer[4 + (DOOR_ROWS * DOOR_COLUMNS - 1) * 2 + 1]);
  writer.clear_screen();
  const uint8_t* p = buffer + 4;
  for (int r = 1; r <= DOOR_ROWS; ++r) {
    writer.go_to(r, 1);
    for (int c = 1; c <= DOOR_COLUMNS; ++c, p += 2) {
      if (r == DOOR_ROWS && c == DOOR_COLUMNS) break;
      const char ch = drawable(p[0]) ? char(p[0]) : ' ';
      writer.set_attribute(p[1]);
      writer.go_to(r, c);
      writer.text(&ch, 1);
    }
    send_if_large();
  }
  writer.go_to(row, column);
  writer.set_attribute(buffer[2]);
  send_pending();
  return true;
}
