/*
 * Reads the four score files into one BulletinScores from which the bulletins are made. Each read
 * reports how it went, and tell turns that into a console message and, for a failed read, into the
 * mark that stops the bulletins. A file that cannot be opened leaves default or empty scores, and
 * the rest are still read.
 */
#include "bulletin/score_reading.h"

#include <cerrno>

#include "shared/record_file.h"
#include "shared/score_line.h"

namespace {

void make_printable(PlayerRecord& record) {
  make_name_printable(record.userName, sizeof record.userName);
}

void make_printable(BulletinList& list) {
  for (int i = 0; i < list.count; ++i) make_printable(list.entries[i]);
}

// A missing file, one a game node holds, or something in its place that is
// no file of scores (a FIFO, a directory) counts as no scores; any other
// failure of the open (an I/O error, a server gone) is a failed read.
ScoreRead unopened(const ShareOpenResult& opened, int& error) {
  error = opened.error;
  const bool missing = opened.status == ShareStatus::Denied || opened.error == ENOENT ||
                       opened.error == NOT_A_REGULAR_FILE;
  return missing ? ScoreRead::Unopened : ScoreRead::Failed;
}

}  // namespace

ScoreRead read_leader(const char* name, ShareAccess access, PlayerRecord& out, int& error) {
  // Set before the open, so the caller has a valid record on every path, failure included.
  out = default_score_record();
  const ShareOpenResult opened = share_open(name, access);
  if (opened.status != ShareStatus::Opened) return unopened(opened, error);
  const SharedFile file(opened.fd);
  // Read into a separate record, so a read that breaks off cannot spoil the default in out.
  PlayerRecord entry;
  if (read_record_at(file, 0, entry)) out = entry;
  error = file.error();
  return error == 0 ? ScoreRead::Read : ScoreRead::Failed;
}

ScoreRead read_bulletin_list(const char* name, BulletinList& out, int& error) {
  // BulletinList gives count no initial value, and the later loops run up to it even when the open
  // fails.
  out.count = 0;
  const ShareOpenResult opened = share_open(name, ShareAccess::SharedRead);
  if (opened.status != ShareStatus::Opened) return unopened(opened, error);
  const SharedFile file(opened.fd);
  // count is also the next index and rises after a whole record only: three records and a fragment
  // give 3.
  while (out.count < SCORE_LIST_SHOWN &&
         read_record_at(file, uint32_t(out.count), out.entries[out.count])) {
    ++out.count;
  }
  // The loop stops alike at the end of the file and on an error; this tells them apart.
  error = file.error();
  return error == 0 ? ScoreRead::Read : ScoreRead::Failed;
}

namespace {

// An unopened file is reported but leaves unreadable null, so bulletins are still written. The
// pointer itself is kept, so name must outlive scores.
void tell(Console& console, const char* name, ScoreRead read, int error, BulletinScores& scores) {
  if (read == ScoreRead::Unopened) console_show_score_file_error(console, name);
  if (read != ScoreRead::Failed) return;
  console_show_score_read_error(console, name, share_error_text(error));
  if (scores.unreadable == nullptr) scores.unreadable = name;
}

}  // namespace

BulletinScores read_bulletin_scores(Console& console) {
  BulletinScores scores;
  int error = 0;
  ScoreRead read = read_leader(LAST_MONTH_FILE, ShareAccess::SharedRead, scores.last_month, error);
  tell(console, LAST_MONTH_FILE, read, error, scores);
  read = read_leader(ALL_TIME_FILE, ShareAccess::ExclusiveRead, scores.all_time, error);
  tell(console, ALL_TIME_FILE, read, error, scores);
  read = read_bulletin_list(MONTHLY_TOP_FILE, scores.monthly, error);
  tell(console, MONTHLY_TOP_FILE, read, error, scores);
  read = read_bulletin_list(SINGLE_GAME_FILE, scores.single_game, error);
  tell(console, SINGLE_GAME_FILE, read, error, scores);
  make_printable(scores.last_month);
  make_printable(scores.all_time);
  make_printable(scores.monthly);
  make_printable(scores.single_game);
  return scores;
}
