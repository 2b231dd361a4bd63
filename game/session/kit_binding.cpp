/*
 * Fills the door kit's one settings object in two steps around door_init and takes the pointers
 * out again at the end. The keyword handler carries the game's settings as its context, so what
 * the kit reads from the configuration file lands there. The kit holds plain pointers, so the
 * GameConfig and the Visit must both live until unbind_kit has run.
 */
#include "game/session/kit_binding.h"

#include <cstdint>

#include "doorkit/door/door.h"
#include "game/session/kit_hooks.h"
#include "game/state/game_config.h"
#include "shared/player_record.h"

namespace {

// Home, PgDn and F5 on the sysop's keyboard: taken off the keyboard so they
// never reach the game as 0 and "G", "Q" or "?".
constexpr uint16_t SYSOP_KEYS[] = {0x4700, 0x5100, 0x3F00};
// The warning text in set_kit_texts spells out 30 seconds, so the two must change together.
constexpr int INACTIVITY_WARNING_LEAD = 30;

constexpr char STATUS_HELP[] =
    "    [\x18/\x19] +/- Minutes, [F1] Status ON, [F10] Status OFF, [Alt-N] Sysop Next    ";
// The minus one leaves out the terminating zero; each arrow escape counts as one character.
static_assert(sizeof STATUS_HELP - 1 == 79);

// N is deduced from the array, so the size passed on matches the field; a plain char pointer would
// not compile.
template <size_t N>
void set_text(char (&field)[N], const char* text) {
  copy_text_field(field, N, text);
}

void register_sysop_keys(DoorSettings& s) {
  int count = 0;
  for (uint16_t key : SYSOP_KEYS) s.custom_sysop_keys[count++] = key;
  s.custom_sysop_key_count = count;
}

void set_more_prompt(DoorSettings& s) {
  set_text(s.more_prompt, "MORE: <S>top, <N>onstop, < ENTER > to continue?");
  s.more_continue_key = '\n';
  s.more_stop_key = 'S';
  s.more_nonstop_key = 'N';
}

// The cast holds only while keyword_context points to a GameConfig, as bind_kit_before_init sets
// it.
void on_config_keyword(void* context, const char* keyword, const char* value) {
  handle_config_keyword(*static_cast<GameConfig*>(context), keyword, value);
}

void set_kit_texts(DoorSettings& s) {
  set_text(s.status_help_text, STATUS_HELP);
  s.inactivity_warning_lead = INACTIVITY_WARNING_LEAD;
  set_text(s.inactivity_warning_text, "WARNING: You have 30 seconds to hit a key!");
  set_text(s.inactivity_timeout_text,
           "Inactivity Timeout, please call back when you have more time!");
  set_text(s.time_warning_text, "WARNING: You only have %d minute(s) remaining!");
  set_text(s.time_up_text, "Sorry, You have no time left to play this door!");
}

}  // namespace

void bind_kit_before_init(GameConfig& settings, const char* config_file_name) {
  DoorSettings& s = door_settings();
  set_text(s.program_title, PROGRAM_TITLE);
  set_text(s.console_name, CONSOLE_NAME);
  set_text(s.config_file_name, config_file_name);
  s.config_reader = true;
  s.keyword_handler = on_config_keyword;
  s.keyword_context = &settings;
}

void bind_kit_after_init(Visit& visit) {
  DoorSettings& s = door_settings();
  register_sysop_keys(s);
  s.hooks = visit_hooks(visit);
  set_more_prompt(s);
  set_kit_texts(s);
}

void unbind_kit() {
  DoorSettings& s = door_settings();
  s.hooks = DoorHooks{};
  s.keyword_handler = nullptr;
  s.keyword_context = nullptr;
}
