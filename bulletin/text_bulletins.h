#pragma once
// The plain-text bulletin (code page 437 boxes, no colour, 78-column box
// lines) and the ANSI bulletin (the same lines, 79 columns, coloured with the
// configuration's numbers as they stand and reset at every line end).
#include <cstdio>

#include "bulletin/bulletin_config.h"
#include "bulletin/score_reading.h"

void write_plain_bulletin(FILE* out, const BulletinConfig& config, const BulletinScores& scores);
void write_ansi_bulletin(FILE* out, const BulletinConfig& config, const BulletinScores& scores);
