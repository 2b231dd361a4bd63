#pragma once
// RIPscrip palette numbers (0-15) for the configuration's ANSI colours.
#include <cstdint>

#include "bulletin/bulletin_config.h"

struct RipColours {
  int background;
  int frame_light;
  int frame_dark;
  int footer_frame_light;
  int footer_frame_dark;
  int title;
  int heading;
  int entry;
  int footer;
};

// Walks the 17 colour numbers as attribute-foreground pairs and backgrounds;
// a number out of step or out of range leaves its colour black (0).
RipColours translate_rip_colours(const BulletinConfig& config);
