#pragma once
// The name of the caller lock's file, for those that only need to know it.

constexpr const char* CALLER_LOCK_FILE = "MORVANTE.LCK";
