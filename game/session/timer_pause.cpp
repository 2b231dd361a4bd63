/*
 * Feeds the current clock reading to the pause and resume calculations, in one case only after
 * waiting for the output to be delivered.
 */
#include "game/session/timer_pause.h"

#include "doorkit/door/door.h"
#include "game/play/timer_count.h"
#include "game/screens/game_timer.h"

void pause_game_timer(GameState& game) { pause_timer_at(game, game_clock_seconds()); }

void resume_game_timer(GameState& game) { resume_timer_at(game, game_clock_seconds()); }

void resume_game_timer_when_seen(GameState& game) {
  door_wait_delivered();
  resume_game_timer(game);
}
