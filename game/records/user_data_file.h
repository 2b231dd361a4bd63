#pragma once
// MORVANTE.DAT, the callers of this month, one record each.

struct CallerState;

// The write-back step of save_player_record: the record to the slot settled
// under the exclusive open, which becomes the caller's recordIndex. False
// when the file could not be used: the door is then ending (errorlevel 12).
bool write_back_player_record(CallerState& caller);
