#pragma once
// Who the caller is and which line they are on: the ready session of the
// platform, the local terminal, or the drop file and the options.
struct KitState;

void open_caller_line(KitState& kit);
