#include "bulletin/score_reading.h"

#include "shared/record_file.h"
#include "shared/score_line.h"

namespace {

void make_printable(PlayerRecord& record) {
  make_name_printable(record.userName, sizeof record.userName);
}

void make_printable(BulletinList& list) {
  for (int i = 0; i < list.count; ++i) make_printable(list.entries[i]);
}

}  // namespace

bool read_leader(const char* name, ShareAccess access, PlayerRecord& out) {
  out = default_score_record();
  const ShareOpenResult opened = share_open(name, access);
  if (opened.status != ShareStatus::Opened) return false;
  const SharedFile file(opened.fd);
  PlayerRecord entry;
  if (read_record_at(file, 0, entry)) out = entry;
  return true;
}

bool read_bulletin_list(const char* name, BulletinList& out) {
  out.count = 0;
  const ShareOpenResult opened = share_open(name, ShareAccess::SharedRead);
  if (opened.status != ShareStatus::Opened) return false;
  const SharedFile file(opened.fd);
  while (out.count < SCORE_LIST_SHOWN &&
         read_record_at(file, uint32_t(out.count), out.entries[out.count])) {
    ++out.count;
  }
  return true;
}

BulletinScores read_bulletin_scores(Console& console) {
  BulletinScores scores;
  if (!read_leader(LAST_MONTH_FILE, ShareAccess::SharedRead, scores.last_month)) {
    console_show_score_file_error(console, LAST_MONTH_FILE);
  }
  if (!read_leader(ALL_TIME_FILE, ShareAccess::ExclusiveRead, scores.all_time)) {
    console_show_score_file_error(console, ALL_TIME_FILE);
  }
  if (!read_bulletin_list(MONTHLY_TOP_FILE, scores.monthly)) {
    console_show_score_file_error(console, MONTHLY_TOP_FILE);
  }
  if (!read_bulletin_list(SINGLE_GAME_FILE, scores.single_game)) {
    console_show_score_file_error(console, SINGLE_GAME_FILE);
  }
  make_printable(scores.last_month);
  make_printable(scores.all_time);
  make_printable(scores.monthly);
  make_printable(scores.single_game);
  return scores;
}
