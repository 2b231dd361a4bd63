#pragma once
// The sysop's side as the door operations reach it. The sysop layer sits
// above the door's and registers its functions here when it is linked in;
// until then the door runs as if no console were attached.
#include <cstddef>
#include <cstdint>
#include <string>

struct SysopSide {
  void (*service)();                                     // one pass, from door_service
  void (*paging)(bool on);                               // door_page_sysop's ringing
  void (*ring)();                                        // one ring of the console's bell
  void (*exit_begins)();                                 // the wait stops polling the endpoint
  void (*close)(const std::string& why);                 // lets the console go (door_exit)
  void (*reset)();                                       // forgets everything (door_kit_reset)
  bool (*local_keys)(const uint8_t* data, size_t size);  // the local keyboard's bytes taken
};

void kit_set_sysop_side(const SysopSide& side);
const SysopSide& kit_sysop_side();
