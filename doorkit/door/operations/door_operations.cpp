// The door_* operations the program calls, on top of the output and the
// input: each starts the kit when the program has not, runs its lower form,
// and ends the door when that form met a lost line or a limit, so the exit
// comes from here, never from inside the layers below.
#include <cstdarg>
#include <cstdio>

#include "doorkit/door/exit/door_exit.h"
#include "doorkit/door/input/door_input.h"
#include "doorkit/door/kit_state.h"
#include "doorkit/door/output/door_output.h"
#include "doorkit/door/start/door_setup.h"
#include "shared/text_field.h"

void door_print(const char* format, ...) {
  ensure_kit();
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  kit_print_markup(buffer);
  kit_end_if_asked();
}

void door_goto(int row, int column) {
  ensure_kit();
  kit_goto(row, column);
}

void door_clear_screen() {
  ensure_kit();
  kit_clear_screen();
  kit_end_if_asked();
}

void door_clear_to_eol() {
  ensure_kit();
  kit_clear_to_eol();
}

void door_flush() {
  ensure_kit();
  send_pending();
  kit_end_if_asked();
}

bool door_save_screen(uint8_t* buffer) {
  ensure_kit();
  const bool saved = kit_save_screen(buffer);
  kit_end_if_asked();
  return saved;
}

bool door_restore_screen(const uint8_t* buffer) {
  ensure_kit();
  const bool restored = kit_restore_screen(buffer);
  kit_end_if_asked();
  return restored;
}

bool door_output_waiting() {
  const bool waiting = kit_output_waiting();
  kit_end_if_asked();
  return waiting;
}

void door_wait_delivered() {
  ensure_kit();
  kit_wait_delivered();
  kit_end_if_asked();
}

void door_service() {
  ensure_kit();
  kit_service();
  kit_end_if_asked();
}

uint8_t door_get_key(bool wait) {
  ensure_kit();
  const uint8_t key = kit_get_key(wait);
  kit_end_if_asked();
  return key;
}

uint8_t door_get_key_within(uint32_t timeout_ms) {
  ensure_kit();
  const uint8_t key = kit_get_key_within(timeout_ms);
  kit_end_if_asked();
  return key;
}

char door_get_answer(const char* allowed) {
  for (;;) {
    const uint8_t key = door_get_key(true);
    for (const char* a = allowed; *a; ++a) {
      if (ascii_upper(*a) == ascii_upper(char(key))) return *a;
    }
  }
}

void door_clear_input() {
  ensure_kit();
  kit_clear_input();
}

void door_sleep(uint32_t milliseconds) {
  ensure_kit();
  kit_sleep(milliseconds);
  kit_end_if_asked();
}

int door_input_line(char* buffer, int max_length) {
  ensure_kit();
  const int length = kit_input_line(buffer, max_length);
  kit_end_if_asked();
  return length;
}
