#pragma once
// Finding the files a BBS or a sysop names: DOS names arrive in any case, while
// Linux file names are case-sensitive.
#include <string>

// The regular file in dir whose name equals name without regard to ASCII case:
// the exact spelling first, else the first match in name order. Empty when none.
std::string find_file_ignoring_case(const std::string& dir, const std::string& name);

// Whether path names a regular file (symbolic links followed).
bool is_regular_file(const std::string& path);
// Whether path names a directory (symbolic links followed).
bool is_directory(const std::string& path);

// dir and name joined by one slash; name alone when dir is empty.
std::string join_path(const std::string& dir, const std::string& name);
