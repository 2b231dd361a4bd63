#pragma once
// Starting the kit: the door_* operations start it on first use when the
// program has not called door_init itself.

// Runs door_init if the program has not yet.
void ensure_kit();
