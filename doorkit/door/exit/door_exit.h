#pragma once
// The exit's layer: door_exit itself (door.h), and acting on an end that the
// output or the input recorded (kit_end) once the operation is back on top.

// Runs door_exit with the recorded end, if one is waiting and no exit has
// begun; returns otherwise.
void kit_end_if_asked();
