/*
 * Puts the end-of-game question on the prompt line and waits for one of its five letters, which it
 * returns for the caller to act on.
 */
#include "game/screens/play_again_question.h"

#include "doorkit/door/door.h"
#include "game/screens/play_screen.h"
#include "game/screens/screen_pens.h"

namespace {

constexpr int QUESTION_COLUMN = 15;

}  // namespace

int16_t ask_play_again_question(ScreenColours colours) {
  const char* bg = colours.background;
  door_goto(PROMPT_ROW, 1);
  select_line_colour(colours);
  // Cleared from column 1, so nothing of an earlier prompt stays beside the question.
  door_clear_to_eol();
  door_goto(PROMPT_ROW, QUESTION_COLUMN);
  door_print(
      "`bright white %s`Play another game [`bright yellow %s`Y`bright white %s`es/`bright "
      "yellow %s`N`bright white %s`o/`bright yellow %s`A`bright white %s`bort/`bright yellow "
      "%s`M`bright white %s`akeup",
      bg, bg, bg, bg, bg, bg, bg, bg, bg);
  door_print("/`bright yellow %s`P`bright white %s`lay Ahead]?", bg, bg);
  return int16_t(door_get_answer("MPYNA"));
}
