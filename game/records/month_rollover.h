#pragma once
// The first session of a new month starts the month's files afresh.
#include "doorkit/lines/clock.h"
#include "shared/file_sharing.h"

// When MORVANTE.DAT was last written in another month (or year) than today:
// this month's top list becomes last month's (replacing it, or deleting it
// when there is none) and MORVANTE.DAT is deleted. Done under an exclusive
// hold of MORVANTE.DAT with the date checked again once held, so it runs once
// however many nodes start together. A rollover cut short by a crash at any
// step is completed by the next session, with the same files as one that ran
// through: MORVANTE.ROL, a second name of the held MORVANTE.DAT (or, where
// the file system has no hard links, a file naming it), tells it that this
// month's list has been moved on already. A step that fails ends the door
// (errorlevel 12, the reason on the console) and returns false; the next
// visit finishes the rollover.
bool roll_over_month(const LocalDateTime& today);

// Dates MORVANTE.DAT's last write by the door's clock, the clock the
// rollover compares with. Best effort: without the right to set the time the
// system's own stamp of the write stays.
void stamp_last_write(const SharedFile& file);
