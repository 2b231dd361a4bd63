#pragma once
// A host between the door and the caller that turns every line feed of the
// door's output into CR LF, as some BBS hosts do on their standard I/O.
#include <string>
#include <string_view>

std::string lf_to_crlf(std::string_view bytes);
