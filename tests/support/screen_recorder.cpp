/*
 * Stands between a door and its clock and connection, and keeps a snapshot of the screen at its
 * pauses. Bytes the inner connection accepts are fed to the recorder's own terminal, and record()
 * takes the rows and cursor from there. A write sets two flags: one lets the next wait add a
 * moment, the other makes the next record() read the terminal again. The wrappers refer back to
 * the recorder, so it must outlive their use.
 */
#include "tests/support/screen_recorder.h"

class ScreenRecorder::RecordingClock final : public Clock {
 public:
  explicit RecordingClock(ScreenRecorder& owner) : owner_(owner) {}
  int64_t now_ms() override { return owner_.fake_.now_ms(); }
  int64_t now_seconds() override { return owner_.fake_.now_seconds(); }
  LocalDateTime local_time() override { return owner_.fake_.local_time(); }
  void sleep_ms(int64_t ms) override {
    // Recorded before the fake clock sleeps, so at_ms is when the pause began.
    owner_.record(ms);
    owner_.fake_.sleep_ms(ms);
  }

 private:
  ScreenRecorder& owner_;
};

class ScreenRecorder::RecordingLine final : public Connection {
 public:
  RecordingLine(ScreenRecorder& owner, Connection& inner) : owner_(owner), inner_(inner) {}
  ReadResult read_some(uint8_t* buffer, size_t capacity) override {
    return inner_.read_some(buffer, capacity);
  }
  bool wait_readable(int timeout_ms) override {
    // A wait that follows nothing new adds no moment: long idle waits stay cheap.
    if (owner_.written_since_wait_) owner_.record(0);
    owner_.written_since_wait_ = false;
    return inner_.wait_readable(timeout_ms);
  }
  bool write_all(const uint8_t* data, size_t size, int stall_ms) override {
    const bool ok = inner_.write_all(data, size, stall_ms);
    // A failed write leaves the terminal and both flags as they were. On success the terminal is
    // fed first, so on_write already finds the new screen there.
    if (ok) {
      owner_.terminal_.feed(std::string_view(reinterpret_cast<const char*>(data), size));
      if (owner_.on_write)
        owner_.on_write(std::string_view(reinterpret_cast<const char*>(data), size));
      owner_.written_since_wait_ = true;
      owner_.written_since_record_ = true;
    }
    return ok;
  }
  void drain(int timeout_ms) override { inner_.drain(timeout_ms); }
  long unsent_bytes() override { return inner_.unsent_bytes(); }
  void hang_up() override { inner_.hang_up(); }
  void restore() override { inner_.restore(); }
  bool is_local() const override { return inner_.is_local(); }

 private:
  ScreenRecorder& owner_;
  Connection& inner_;
};

std::string ScreenMoment::text_at(int row, int column, size_t length) const {
  // Keeps the unsigned subtractions below from wrapping. A length past the row's end is cut:
  // column 79 with length 5 gives 2 bytes.
  if (row < 1 || row > 25 || column < 1 || column > 80) return {};
  return rows[size_t(row - 1)].substr(size_t(column - 1), length);
}

// Text that would run past column 80 never matches, while an empty text matches at any position.
bool ScreenMoment::shows(int row, int column, std::string_view text) const {
  return text_at(row, column, text.size()) == text;
}

ScreenRecorder::ScreenRecorder(FakeClock& clock, Connection& line)
    : fake_(clock),
      clock_(std::make_unique<RecordingClock>(*this)),
      line_(std::make_unique<RecordingLine>(*this, line)) {}

// Defined here because the unique_ptrs need both wrapper classes complete to delete them.
ScreenRecorder::~ScreenRecorder() = default;

Clock& ScreenRecorder::clock() { return *clock_; }
Connection& ScreenRecorder::line() { return *line_; }

void ScreenRecorder::record(int64_t sleep_ms) {
  ScreenMoment moment;
  moment.at_ms = fake_.now_ms();
  moment.sleep_ms = sleep_ms;
  // The empty test guards the back() calls in the other branch.
  if (written_since_record_ || moments_.empty()) {
    for (int row = 1; row <= 25; ++row) moment.rows[size_t(row - 1)] = terminal_.row_text(row);
    moment.cursor = terminal_.cursor();
  } else {
    // Nothing new on the screen (a retry loop's short pauses, say): no need to read it again.
    moment.rows = moments_.back().rows;
    moment.cursor = moments_.back().cursor;
  }
  // Cleared before the callback, so a write made inside it counts as new.
  written_since_record_ = false;
  moments_.push_back(moment);
  // A copy: the callback may make the door record more moments.
  if (on_moment) on_moment(moment);
}

// The pointer leads into moments_, so a later record() may invalidate it. With ms 0 this finds
// waits for input.
const ScreenMoment* ScreenRecorder::find_sleep(int64_t ms, int row, int column,
                                               std::string_view text) const {
  for (const ScreenMoment& m : moments_) {
    if (m.sleep_ms == ms && m.shows(row, column, text)) return &m;
  }
  return nullptr;
}

const ScreenMoment* ScreenRecorder::find(int row, int column, std::string_view text) const {
  for (const ScreenMoment& m : moments_) {
    if (m.shows(row, column, text)) return &m;
  }
  return nullptr;
}
