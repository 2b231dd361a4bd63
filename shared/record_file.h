#pragma once
// Whole records in and out of an open record file (MORVANTE.DAT or a score
// file): slot k at byte k x 196, one positioned read or write per record.
#include <cstdint>

#include "shared/file_sharing.h"
#include "shared/player_record.h"

// Whole records in the file; a trailing part of one does not count.
uint32_t record_count(const SharedFile& file);
// False when the slot holds no whole record.
bool read_record_at(const SharedFile& file, uint32_t slot, PlayerRecord& out);
bool write_record_at(const SharedFile& file, uint32_t slot, const PlayerRecord& record);
