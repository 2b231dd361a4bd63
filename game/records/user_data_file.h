#pragma once
// MORVANTE.DAT, the callers of this month, one record each.

// The write-back step of save_player_record. False when the file could not
// be used: the door is then ending (errorlevel 12).
bool write_back_player_record();
