#pragma once
// The game's hooks that the kit calls from inside its waits: around chat and
// shell, for its limit messages, and first thing in every exit.
#include "doorkit/door/door.h"

struct Visit;

// The hooks table for the kit, with the visit as their context.
DoorHooks visit_hooks(Visit& visit);
