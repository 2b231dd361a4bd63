#pragma once
// The input layer: the line's service and the waits for the caller's keys,
// with the time and inactivity limits. Nothing here starts the kit or ends the
// door: a hang-up, a signal or a limit is recorded (kit_end) and every wait
// returns at once, for the operation on top to exit. The kit_* forms are the
// door_* operations of door.h without the start and the exit.
#include <cstdint>

void kit_service();
uint8_t kit_get_key(bool wait);
uint8_t kit_get_key_within(uint32_t timeout_ms);
void kit_clear_input();
void kit_sleep(uint32_t milliseconds);
void kit_wait_delivered();
int kit_input_line(char* buffer, int max_length);
// Takes a stop key (S, Ctrl-C, Ctrl-K, Ctrl-X) out of the key queue, if one is there.
bool kit_take_stop_key();
