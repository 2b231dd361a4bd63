#pragma once
// The V command's screens of the score lists.
#include <cstdint>

// The three screens of the files as they are (the session saves the caller's
// record first); returns the key the caller ended on (S stops early).
int16_t show_score_lists();
// The credit panel under each screen, the cursor left at the prompt.
void show_score_footer();
