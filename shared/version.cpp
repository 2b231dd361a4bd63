// The version line of both programs.
#include "shared/version.h"

#include <cstdio>

#include "shared/version_number.h"

// Settled by the compiler's target macros at build time. The hard-float test must come before
// plain __arm__, which is defined for both ARM variants.
const char* build_architecture() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
  return "armhf";
#elif defined(__arm__)
  return "armel";
#elif defined(__i386__)
  return "i386";
#else
  return "unknown";
#endif
}

const char* program_version_line(const char* program) {
  // Static so that the returned pointer stays valid; the next call overwrites the text.
  static char line[96];
  std::snprintf(line, sizeof line, "%s %s linux-%s", program && *program ? program : "morvante",
                MORVANTE_VERSION, build_architecture());
  return line;
}
