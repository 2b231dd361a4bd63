#pragma once
// The output layer: what the door draws, sent on the caller's line, and how
// the line keeps up. Nothing here starts the kit, services input or ends the
// door: a line found lost is marked dead and recorded (kit_end) for the
// operation on top, and every later send is dropped. The kit_* forms are the
// door_* operations of door.h without the start and the exit.
#include <cstdint>

// Sends everything taken from the writer; a failed write loses the line.
void send_pending();
// Sends only once a few KB are waiting: each write is a packet of its own on
// a TCP line, so output made in small pieces (a screen file) goes out whole.
void send_if_large();
// Gives the writer the caller's emulation from the session info.
void sync_emulation();
// The stall limit: no byte leaving for the caller for so long means nobody reads.
int write_stall_ms();
// Looks at the line's queue; a line whose bytes no longer leave is lost.
void look_at_line();
// The rate the line is taken to run at (the drop file's, or slower as measured).
uint32_t line_bps();

// Text with the kit's colour markup, drawn in the caller's emulation.
void kit_print_markup(const char* text);
void kit_goto(int row, int column);
void kit_clear_screen();
void kit_clear_to_eol();
bool kit_save_screen(uint8_t* buffer);
bool kit_restore_screen(const uint8_t* buffer);
bool kit_output_waiting();
