#pragma once
// morvante --check-lock: whether the door folder's locks reach the other
// machines that share it. Run in the folder on one machine, it takes a test
// byte of MORVANTE.LCK and holds it until Enter; run meanwhile on another
// machine, it must report that it sees the hold. Where both say they hold
// it, locks are not shared and the folder is not safe for doors on both.
// It also names the folder's file system and warns of mount options that
// keep locks on one machine (nolock, local_lock=, nobrl). And it checks that
// names and data are fresh across the two: the second run replaces a probe
// file by a rename and writes into it; the holder, on Enter, opens it again
// by name and must find the new file and the new bytes.
#include <cstdio>
#include <string>

// The probe file, in the folder; gone again when the holder's check ends.
constexpr const char* LOCK_CHECK_PROBE_FILE = "MORVANTE.PRB";
// The test byte: beyond every caller's byte of MORVANTE.LCK, below 2 GiB.
constexpr long long LOCK_CHECK_OFFSET = 0x7FFFFFF4;

// What a sysop must know of a mount of that type and options: a warning
// when its locks stay on this machine, a note for FUSE; empty when neither.
std::string mount_notes(const std::string& type, const std::string& options);

// folder: the door folder. Reports on out; while holding, waits for a line
// (or the end) on in. 0 only when every check passed: the second run saw the
// hold and replaced the probe; the holder found the second run's new probe
// and its bytes. 1 otherwise (a check failed, could not be made, or the lock
// file could not be used), with the reason printed.
int run_lock_check(const std::string& folder, std::FILE* out, std::FILE* in);
