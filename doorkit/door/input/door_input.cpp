// The input under door_service and the caller's keys: the line's service,
// the key waits, clearing typed-ahead keys, and the time and inactivity limits.
#include "doorkit/door/input/door_input.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "doorkit/door/kit_state.h"
#include "doorkit/door/output/door_output.h"
#include "doorkit/door/state/sysop_side.h"
#include "doorkit/lines/line_openers.h"
#include "shared/text_field.h"

namespace {

// Waits are cut into slices so the limits are checked at least this often.
constexpr int SERVICE_SLICE_MS = 1000;
// While output is held for a caller still receiving, the queue is looked at
// within these bounds, as the caller's speed says it should drain.
constexpr int64_t HOLD_LOOK_MIN_MS = 100;
constexpr int64_t HOLD_LOOK_MAX_MS = 1000;
// A caller typing without pause still gets the queue looked at this often.
constexpr int64_t LOOK_EVERY_MS = 1000;
// A wait for a screen to arrive looks at the line this often.
constexpr int DELIVERY_LOOK_MS = 200;

void show_kit_message(const char* text) {
  KitState& kit = kit_state();
  const DoorHooks& hooks = kit.settings.hooks;
  if (hooks.kit_message) {
    hooks.kit_message(hooks.context, text);
    return;
  }
  char line[512];
  std::snprintf(line, sizeof line, "\r\n%s\r\n", text);
  kit_print_markup(line);
}

// Moves what the line holds into the key queue; a hang-up loses the line.
void receive() {
  KitState& kit = kit_state();
  if (!kit.line || kit.line_dead) return;
  uint8_t buffer[512];
  for (int rounds = 0; rounds < 16; ++rounds) {
    const ReadResult r = kit.line->read_some(buffer, sizeof buffer);
    if (r.status == ReadStatus::Hangup) {
      kit.line_dead = true;
      kit_end(1, false);
      return;
    }
    if (r.status == ReadStatus::Nothing) break;
    const int64_t now = kit.clock->now_ms();
    if (!kit_sysop_side().local_keys(buffer, r.count))
      kit.decoder.feed(buffer, r.count, now, kit.keys);
    // Any byte from the caller shows they are there, even a swallowed arrow key.
    kit.last_key_ms = now;
    kit.inactivity_warned = false;
    // A short read has emptied the line: asking again would only cost a call.
    if (r.count < sizeof buffer) break;
  }
}

// What the caller has done lately: the later of the last key and the last
// sign that the screen it asked for was still arriving (or had arrived).
int64_t last_activity_ms() {
  const KitState& kit = kit_state();
  return kit.screen_seen_ms > kit.last_key_ms ? kit.screen_seen_ms : kit.last_key_ms;
}

void check_time_limit() {
  KitState& kit = kit_state();
  const int64_t now = kit.clock->now_ms();
  while (now >= kit.next_minute_ms && !kit.exiting && !kit_ending()) {
    kit.next_minute_ms += 60000;
    if (kit.info.minutes_left > 0) --kit.info.minutes_left;
    const int left = kit.info.minutes_left;
    if (left >= 1 && left <= 3) {
      char text[128];
      std::snprintf(text, sizeof text, kit.settings.time_warning_text, left);
      show_kit_message(text);
    }
    if (left <= 0) {
      show_kit_message(kit.settings.time_up_text);
      kit_end(3, false);
      return;
    }
  }
}

// The warning comes its lead before the cut, or half-way for a limit too
// short for the lead, so every cut is warned of.
int64_t inactivity_warning_ms(int timeout_seconds, int lead_seconds) {
  const int64_t timeout_ms = int64_t(timeout_seconds) * 1000;
  int64_t lead_ms = int64_t(lead_seconds) * 1000;
  if (lead_ms > timeout_ms / 2) lead_ms = timeout_ms / 2;
  return lead_ms > 0 ? timeout_ms - lead_ms : -1;
}

void check_inactivity() {
  KitState& kit = kit_state();
  const int timeout = kit.config.inactivity_timeout;
  if (timeout <= 0 || kit.exiting || kit_ending()) return;
  // A caller still receiving the screen their key asked for is not idle.
  if (kit.awaiting_screen) look_at_line();
  if (kit.exiting || kit_ending()) return;
  const int64_t idle = kit.clock->now_ms() - last_activity_ms();
  const int64_t warn_at = inactivity_warning_ms(timeout, kit.settings.inactivity_warning_lead);
  if (!kit.inactivity_warned && warn_at > 0 && idle >= warn_at) {
    kit.inactivity_warned = true;
    show_kit_message(kit.settings.inactivity_warning_text);
  }
  if (idle >= int64_t(timeout) * 1000) {
    show_kit_message(kit.settings.inactivity_timeout_text);
    kit_end(4, true);
  }
}

// How long a wait may sleep before the next limit or a lone ESC is due.
int wait_budget_ms(int64_t until_ms) {
  KitState& kit = kit_state();
  const int64_t now = kit.clock->now_ms();
  int64_t budget = until_ms - now;
  if (budget > SERVICE_SLICE_MS) budget = SERVICE_SLICE_MS;
  const int64_t esc = kit.decoder.deadline_ms();
  if (esc >= 0 && esc - now < budget) budget = esc - now;
  // The limits act on their second, not up to a slice late.
  int64_t limits[3] = {kit.next_minute_ms, -1, -1};
  const int timeout = kit.config.inactivity_timeout;
  if (timeout > 0) {
    const int64_t warn_at = inactivity_warning_ms(timeout, kit.settings.inactivity_warning_lead);
    if (warn_at > 0 && !kit.inactivity_warned) limits[1] = last_activity_ms() + warn_at;
    limits[2] = last_activity_ms() + int64_t(timeout) * 1000;
  }
  for (const int64_t at : limits) {
    if (at > now && at - now < budget) budget = at - now;
  }
  return budget < 0 ? 0 : int(budget);
}

// How soon to look again at a queue that still holds bytes.
int hold_look_ms() {
  const KitState& kit = kit_state();
  int64_t ms = transfer_ms(kit.progress.bps, kit.progress.queued);
  const int64_t model_left = kit.progress.model_clear_ms - kit.clock->now_ms();
  if (model_left > 0 && model_left < ms) ms = model_left;
  if (ms < HOLD_LOOK_MIN_MS) ms = HOLD_LOOK_MIN_MS;
  if (ms > HOLD_LOOK_MAX_MS) ms = HOLD_LOOK_MAX_MS;
  return int(ms);
}

// One wait in the kernel for input, at most until until_ms; true when the
// line has something to read (or a hang-up to report).
bool wait_for_input(int64_t until_ms) {
  KitState& kit = kit_state();
  // While bytes are still on their way (in the queue the line counts, or
  // not yet across at the line's rate), what the door draws waits: once they
  // have arrived, one take sends the current picture, never a queue of replays.
  const bool hold = kit.progress.busy;
  if (!hold) send_pending();
  if (kit_ending()) return false;
  if (!kit.line || kit.line_dead) {
    kit.clock->sleep_ms(wait_budget_ms(until_ms));
    return false;
  }
  int budget = wait_budget_ms(until_ms);
  if (kit.progress.busy && budget > hold_look_ms()) budget = hold_look_ms();
  const bool watching = kit.progress.busy || kit.progress.written_since_look;
  const bool input = kit.line->wait_readable(budget);
  // Looking costs a call: done when a wait timed out, so a key costs none,
  // or now and then while the caller types without pause.
  const int64_t now = kit.clock->now_ms();
  if (watching && (!input || now - kit.progress.look_ms >= LOOK_EVERY_MS)) look_at_line();
  return input;
}

bool is_stop_key(uint8_t key) { return key == 3 || key == 11 || key == 24; }

// A key the program takes asks for what it draws next, even when it was typed
// ahead: idle time then counts from when that screen arrived.
bool take_key(uint8_t& key) {
  KitState& kit = kit_state();
  if (!kit.keys.pop(key)) return false;
  kit.key_since_write = true;
  return true;
}

// One pass of door_service; read_line false when the caller's side is known
// to hold nothing (a wait comes next, and it would wake for anything that came).
void service(bool read_line) {
  KitState& kit = kit_state();
  if (kit.in_service) return;
  kit.in_service = true;
  struct Leave {
    KitState& k;
    ~Leave() { k.in_service = false; }
  } leave{kit};
  if (const int signal = pending_door_signal(); signal != 0) {
    clear_door_signal();
    // SIGHUP is the caller hanging up; the others come from the BBS or the sysop.
    if (signal == SIGTERM) kit.end_reason = "The BBS ended the door (SIGTERM)";
    if (signal == SIGINT) kit.end_reason = "The door was interrupted (SIGINT)";
    kit.line_dead = true;
    kit_end(1, false);
  }
  if (kit_ending()) return;
  if (read_line) receive();
  if (kit_ending()) return;
  kit.decoder.poll(kit.clock->now_ms(), kit.keys);
  if (kit.exiting) return;
  kit_sysop_side().service();
  if (kit_ending()) return;
  check_time_limit();
  check_inactivity();
}

}  // namespace

void kit_service() { service(true); }

uint8_t kit_get_key(bool wait) {
  KitState& kit = kit_state();
  // A wait follows when no key is queued, and it wakes for whatever came.
  service(!wait);
  uint8_t key = 0;
  if (kit_ending()) return 0;
  if (take_key(key)) return key;
  // Once the line is gone (inside the exit) no key can come: never wait for one.
  if (!wait || kit.line_dead) return 0;
  for (;;) {
    service(wait_for_input(kit.clock->now_ms() + SERVICE_SLICE_MS));
    if (kit_ending()) return 0;
    if (take_key(key)) return key;
    if (kit.line_dead) return 0;
  }
}

uint8_t kit_get_key_within(uint32_t timeout_ms) {
  KitState& kit = kit_state();
  service(timeout_ms == 0);
  uint8_t key = 0;
  if (kit_ending()) return 0;
  if (take_key(key)) return key;
  const int64_t until = kit.clock->now_ms() + timeout_ms;
  while (kit.clock->now_ms() < until && !kit.line_dead) {
    service(wait_for_input(until));
    if (kit_ending()) return 0;
    if (take_key(key)) return key;
  }
  return 0;
}

void kit_wait_delivered() {
  KitState& kit = kit_state();
  send_pending();
  if (!kit.line || kit.line_dead || kit.line->is_local()) return;
  // Until the line's own queue has drained and the bytes have had their time
  // at the line's rate, whichever is later; a queue that stops moving loses
  // the line through the stall limit.
  for (;;) {
    look_at_line();
    if (!kit.progress.busy || kit.line_dead || kit_ending()) return;
    int64_t slice = DELIVERY_LOOK_MS;
    const int64_t model_left = kit.progress.model_clear_ms - kit.clock->now_ms();
    if (model_left > 0 && model_left < slice) slice = model_left;
    kit.line->wait_readable(int(slice));
    // Keys typed meanwhile stay queued for whoever reads next.
    service(true);
  }
}

void kit_clear_input() {
  KitState& kit = kit_state();
  if (kit.line && !kit.line_dead) {
    // What is thrown away still goes through the decoder: a cursor report
    // or a terminal's string cut off here stays one, and its rest is never
    // taken for keys.
    uint8_t buffer[256];
    KeyQueue discarded;
    for (int rounds = 0; rounds < 64; ++rounds) {
      const ReadResult r = kit.line->read_some(buffer, sizeof buffer);
      if (r.status != ReadStatus::Data) break;
      kit.decoder.feed(buffer, r.count, kit.clock->now_ms(), discarded);
      discarded.clear();
    }
  }
  kit.decoder.forget_typed_ahead();
  kit.keys.clear();
}

void kit_sleep(uint32_t milliseconds) {
  send_pending();
  if (kit_ending()) return;
  kit_state().clock->sleep_ms(milliseconds);
}

int kit_input_line(char* buffer, int max_length) {
  int length = 0;
  buffer[0] = '\0';
  for (;;) {
    const uint8_t key = kit_get_key(true);
    if (kit_ending()) break;
    if (key == '\r' || key == '\n') break;
    if ((key == 8 || key == 127) && length > 0) {
      buffer[--length] = '\0';
      kit_print_markup("\b \b");
      continue;
    }
    if (key < 32 || key == 127 || key == '`' || length >= max_length) continue;
    buffer[length++] = char(key);
    buffer[length] = '\0';
    const char echo[2] = {char(key), '\0'};
    kit_print_markup(echo);
  }
  return length;
}

// A stop key typed while a screen file is sent; other keys stay queued.
bool kit_take_stop_key() {
  KitState& kit = kit_state();
  KeyQueue kept;
  bool stop = false;
  uint8_t key = 0;
  while (kit.keys.pop(key)) {
    if (!stop && (is_stop_key(key) || key == 's' || key == 'S' ||
                  ascii_upper(char(key)) == ascii_upper(char(kit.settings.more_stop_key)))) {
      stop = true;
      continue;
    }
    kept.push(key);
  }
  kit.keys = kept;
  return stop;
}
