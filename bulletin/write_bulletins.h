#pragma once
// Reads the score files and writes every open bulletin from them.
#include "bulletin/bulletin_config.h"
#include "bulletin/bulletin_outputs.h"
#include "bulletin/console.h"

// The score files are read whether or not any output is open; the outputs
// are left open for close_all_and_exit. False, with nothing written, when a
// score file's read failed: no bulletin may then replace the last run's.
bool write_bulletins(const BulletinConfig& config, BulletinOutputs& outputs, Console& console);
