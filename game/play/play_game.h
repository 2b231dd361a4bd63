#pragma once
// The game's operations other parts of the door call.

void reset_deck();
void play_games();

enum class CalendarMode { MakeUp = 21, PlayAhead = 24 };
// 0 when the caller accepted a day (playDay set, deck reset, record saved), else 1.
int pick_calendar_day(CalendarMode mode);
void configure_colors();
