#pragma once
// The in-process door the game benchmarks play on: a caller as a drop file
// would describe them, the kit started on a given clock and line, no
// inactivity limit, and a fresh caller's record with white cards on black.
#include <string>

#include "doorkit/clock.h"
#include "doorkit/door.h"
#include "game/records/player_state.h"
#include "game/session/game_config.h"
#include "shared/player_record.h"

inline void set_up_caller(SessionInfo& session, bool avatar) {
  session = SessionInfo{};
  copy_text_field(session.user_name, sizeof session.user_name, "Bench Caller");
  copy_text_field(session.system_name, sizeof session.system_name, "Bench BBS");
  session.node_number = 1;
  session.minutes_left = 60;
  session.ansi_enabled = 1;
  session.avatar_enabled = avatar ? 1 : 0;
  session.connection_speed = 38400;
}

inline void start_door(Clock& clock, Connection& line, SessionInfo& session,
                       const std::string& dir) {
  door_kit_reset();
  DoorPlatform platform;
  platform.clock = &clock;
  platform.connection = &line;
  platform.session = &session;
  platform.start_dir = dir;
  door_set_platform(platform);
  door_settings().config_reader = false;
  door_init();
  door_config().inactivity_timeout = 0;
  game_config_defaults();
  copy_text_field(gameConfig.backgroundColor, sizeof gameConfig.backgroundColor, "black");
  copy_text_field(gameConfig.cardColor, sizeof gameConfig.cardColor, "white");
  playerRecord = PlayerRecord{};
  copy_text_field(playerRecord.userName, sizeof playerRecord.userName, "Bench Caller");
  recordDate = clock.local_time();
  playDay = recordDate.day - 1;
  playerRecordLoaded = true;
}
