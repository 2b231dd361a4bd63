#pragma once
// The RIPscrip bulletin: three screens of buttons on a filled panel, the
// boxes of the text bulletins drawn as outlines in the two frame colours.
#include <cstdio>

#include "bulletin/bulletin_config.h"
#include "bulletin/rip_colours.h"
#include "bulletin/score_reading.h"

// Screen 1: the all-time and last month's best.
void write_rip_leaders_screen(FILE* out, const BulletinConfig& config, const RipColours& colours,
                              const BulletinScores& scores);
// Screens 2 and 3: a top-ten list under its title.
void write_rip_list_screen(FILE* out, const BulletinConfig& config, const RipColours& colours,
                           const char* title, const BulletinList& list);

void write_rip_bulletin(FILE* out, const BulletinConfig& config, const BulletinScores& scores);

// A text made safe for a RIPscrip label: "\", "|" and "!" escaped with a
// backslash, and the label delimiter "<>" broken, so that a caller's name
// can neither end the command nor add one.
void escape_rip_label(const char* text, char* out, size_t cap);
