#pragma once
// The game on an in-process door for the benchmarks: a caller of our own, no
// configuration file, a visit with the game's default settings and the
// caller's record in the given colours.
#include <string>

#include "doorkit/door/door.h"
#include "doorkit/lines/clock.h"
#include "doorkit/lines/connection.h"
#include "game/session/visit.h"
#include "shared/player_record.h"

// A caller of 38400 bps with 60 minutes left, ANSI unless plain, AVATAR when asked.
inline void set_up_caller(SessionInfo& session, bool avatar, bool plain = false) {
  session = SessionInfo{};
  copy_text_field(session.user_name, sizeof session.user_name, "Bench Caller");
  copy_text_field(session.system_name, sizeof session.system_name, "Bench BBS");
  session.node_number = 1;
  session.minutes_left = 60;
  session.ansi_enabled = plain ? 0 : 1;
  session.avatar_enabled = avatar ? 1 : 0;
  session.connection_speed = 38400;
}

// The visit is fresh, or was started here before: it is set up anew.
inline void start_door(Clock& clock, Connection& line, SessionInfo& session, const std::string& dir,
                       Visit& visit, const char* background = "black") {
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
  visit.settings = GameConfig{};
  visit.table = TableState{};
  CallerState& caller = visit.caller;
  caller = CallerState{};
  PlayerRecord& record = caller.playerRecord;
  copy_text_field(record.userName, sizeof record.userName, "Bench Caller");
  copy_text_field(record.backgroundColor, sizeof record.backgroundColor, background);
  copy_text_field(record.cardColor, sizeof record.cardColor, "white");
  caller.recordDate = clock.local_time();
  caller.playDay = caller.recordDate.day - 1;
  caller.playerRecordLoaded = true;
}
