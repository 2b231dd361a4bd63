#pragma once
// Helpers of the bulletin creator's tests: score records, configurations,
// golden files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "bulletin/bulletin_config.h"
#include "bulletin/score_reading.h"
#include "shared/player_record.h"
#include "tests/support/record_bytes.h"
#include "tests/support/scratch_dir.h"

namespace bulletin_test {

// Works in a directory for the lifetime of the object.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~InDirectory() { std::filesystem::current_path(previous_); }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

inline bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

inline PlayerRecord make_record(const char* name, uint32_t played, int16_t won, uint32_t points,
                                int month, int day, int year) {
  PlayerRecord r = empty_score_slot();
  copy_text_field(r.userName, sizeof r.userName, name);
  r.gamesPlayed = played;
  r.gamesWon = won;
  r.totalPoints = points;
  r.visitMonth = uint8_t(month);
  r.visitDay = uint8_t(day);
  r.visitYear = int16_t(year);
  return r;
}

// A stream of bytes written to memory; text() gives what was written.
class MemoryStream {
 public:
  MemoryStream() : stream_(open_memstream(&buffer_, &size_)) {}
  ~MemoryStream() {
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(buffer_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  FILE* get() const { return stream_; }
  std::string text() {
    std::fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  FILE* stream_;
};

// What the bulletin creator has when no score file can be read: both leaders
// the stand-in record, both lists empty.
inline BulletinScores no_scores() {
  BulletinScores s{};
  s.last_month = default_score_record();
  s.all_time = default_score_record();
  return s;
}

// The bytes one of the bulletin writers writes for config and scores.
using BulletinWriter = void (*)(FILE*, const BulletinConfig&, const BulletinScores&);
inline std::string bulletin_text(BulletinWriter write, const BulletinConfig& config,
                                 const BulletinScores& scores) {
  MemoryStream out;
  write(out.get(), config, scores);
  return out.text();
}

// The lines of text without their CR LF ends; a last line without one is kept.
inline std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The colours of the door's own score screens: light grey panel, bright
// white and black edges, red titles, bright white headings, bright yellow
// entries, blue credit line.
inline BulletinConfig screen_like_config() {
  BulletinConfig c{};
  copy_text_field(c.ansi_file, sizeof c.ansi_file, "MORBOARD.ANS");
  copy_text_field(c.plain_file, sizeof c.plain_file, "MORBOARD.ASC");
  copy_text_field(c.rip_file, sizeof c.rip_file, "MORBOARD.RIP");
  c.background = 47;
  c.frame_light = {1, 37};
  c.frame_dark = {0, 30};
  c.footer_frame_light = {1, 37};
  c.footer_frame_dark = {0, 30};
  c.title_colour = {0, 31};
  c.heading_colour = {1, 37};
  c.entry_colour = {1, 33};
  c.footer_colour = {0, 34};
  copy_text_field(c.header_line, sizeof c.header_line, "NONE");
  copy_text_field(c.trailer_line, sizeof c.trailer_line, "NONE");
  return c;
}

// The 22 value lines of config, CR LF ended, with a comment first.
inline std::string config_file_text(const BulletinConfig& c) {
  int16_t numbers[COLOUR_VALUE_COUNT];
  colour_values(c, numbers);
  std::string text = "; morboard test configuration\r\n";
  for (const char* t : {c.ansi_file, c.plain_file, c.rip_file}) text += std::string(t) + "\r\n";
  for (int16_t n : numbers) text += std::to_string(n) + "\r\n";
  text += std::string(c.header_line) + "\r\n" + c.trailer_line + "\r\n";
  return text;
}

inline std::string fixture_path(const std::string& name) {
  return std::string(MORVANTE_SOURCE_DIR) + "/tests/fixtures/bulletin/" + name;
}

// Compares bytes with a committed golden file. With MORVANTE_UPDATE_GOLDEN
// set, writes the golden file instead (to be checked by eye before commit).
inline void expect_golden(const std::string& actual, const std::string& name) {
  const std::string path = fixture_path(name);
  if (std::getenv("MORVANTE_UPDATE_GOLDEN") != nullptr) {
    write_whole_file(path, actual);
    return;
  }
  ASSERT_TRUE(file_exists(path)) << "missing golden file " << path;
  const std::string expected = read_whole_file(path);
  if (expected == actual) return;
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  ADD_FAILURE() << name << " differs from byte " << at << " (expected " << expected.size()
                << " bytes, got " << actual.size()
                << ")\nexpected: " << ::testing::PrintToString(expected.substr(at, 60))
                << "\nactual:   " << ::testing::PrintToString(actual.substr(at, 60));
}

}  // namespace bulletin_test
