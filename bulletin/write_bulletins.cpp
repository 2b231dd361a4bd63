#include "bulletin/write_bulletins.h"

#include "bulletin/rip_bulletin.h"
#include "bulletin/score_reading.h"
#include "bulletin/text_bulletins.h"

bool write_bulletins(const BulletinConfig& config, BulletinOutputs& outputs, Console& console) {
  // Each list file is read once and closed at once, so a game node waiting to
  // update it is held up no longer than the read; all three bulletins then
  // show the same entries.
  const BulletinScores scores = read_bulletin_scores(console);
  if (scores.unreadable != nullptr) return false;
  if (outputs.plain.is_open()) write_plain_bulletin(outputs.plain.stream(), config, scores);
  if (outputs.ansi.is_open()) write_ansi_bulletin(outputs.ansi.stream(), config, scores);
  if (outputs.rip.is_open()) write_rip_bulletin(outputs.rip.stream(), config, scores);
  return true;
}
