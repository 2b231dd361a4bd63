#pragma once
// The question at the end of a game, or when the caller quits one.

// Asks Yes/No/Abort/Makeup/Play Ahead and acts on the answer, which it
// leaves in commandKey ("Q" for No).
void ask_play_again();
