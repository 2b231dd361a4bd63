#pragma once
// Callers' names as the text bulletins carry them. A BBS shows a bulletin
// through its own display routine, which reads pipe colour codes ("|" and two
// digits) and @-codes ("@X" and two hex digits, "@WORD@" words that can run
// modules or include files). A name must reach every reader as text, so the
// characters that would start such a code are replaced, one for one, keeping
// the name's length and centring:
//  - "|" before two digits becomes "!";
//  - "@" becomes "*" before "X" (either case) and two hex digits, and every
//    "@" of a name that holds two or more of them (any two can enclose a word).
// A lone "@" that starts no code ("sam@home") stays.
#include <cstddef>

constexpr char INERT_PIPE = '!';
constexpr char INERT_AT = '*';

// Rewrites name in place (NUL-terminated within capacity).
void make_name_inert(char* name, size_t capacity);
