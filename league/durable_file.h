#pragma once
// Files that must be whole or absent after a crash: written to a temporary
// file beside their place, synced, renamed over it, and the folder synced,
// so a reader (or the next run) finds the old bytes or the new, never a mix.
#include <string>
#include <vector>

// Reads a whole file; false when it cannot be opened or read.
bool read_whole_file(const std::string& path, std::string& out);
// Replaces path with bytes; false (and the old file untouched) on any failure.
bool write_file_durably(const std::string& path, const std::string& bytes);
// Removes path and syncs its folder, so the removal survives a crash.
bool remove_file_durably(const std::string& path);
// Creates a folder (and its parents) when missing.
bool make_folder(const std::string& path);
// Regular files directly in a folder, names sorted bytewise; empty when the
// folder cannot be read.
std::vector<std::string> files_in(const std::string& folder);
bool file_exists(const std::string& path);
