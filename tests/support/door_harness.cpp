/*
 * Sets up a door inside the test process, with a fixed caller and its own directory, and hands its
 * clock, line, session and console to the kit as a DoorPlatform. The constructor fills the
 * session, so a test can change it or add files before start() installs the platform and runs
 * door_init.
 */
#include "tests/support/door_harness.h"

#include "shared/player_record.h"

namespace {

// capture_console is given only the text, so the string it adds to is kept here. The newest
// harness takes it over, which allows one at a time.
std::string* console_sink = nullptr;

void capture_console(const char* text) {
  if (console_sink) *console_sink += text;
}

}  // namespace

DoorHarness::DoorHarness() : dir_(scratch_.path().empty() ? "/tmp" : scratch_.path()) {
  door_kit_reset();
  copy_text_field(session.user_name, sizeof session.user_name, "Test Caller");
  copy_text_field(session.real_name, sizeof session.real_name, "Test Caller");
  copy_text_field(session.system_name, sizeof session.system_name, "Test BBS");
  copy_text_field(session.sysop_name, sizeof session.sysop_name, "The Sysop");
  session.node_number = 1;
  session.minutes_left = 60;
  session.ansi_enabled = 1;
  session.connection_speed = 38400;
  session.page_pausing = 1;
  console_sink = &console;
}

DoorHarness::~DoorHarness() {
  // Reset while the sink is still set and the clock, line and session still exist.
  door_kit_reset();
  console_sink = nullptr;
}

void DoorHarness::write_file(const std::string& name, const std::string& content) const {
  write_whole_file(dir_ / name, content);
}

std::string DoorHarness::read_file(const std::string& name) const {
  return read_whole_file(dir_ / name);
}

bool DoorHarness::file_exists(const std::string& name) const {
  return std::filesystem::exists(dir_ / name);
}

void DoorHarness::install_screen(const std::string& name) const {
  std::filesystem::copy_file(std::filesystem::path(MORVANTE_SOURCE_DIR) / "screens" / name,
                             dir_ / name, std::filesystem::copy_options::overwrite_existing);
}

void DoorHarness::install_all_screens() const {
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(MORVANTE_SOURCE_DIR) / "screens")) {
    if (entry.is_regular_file()) install_screen(entry.path().filename().string());
  }
}

DoorPlatform DoorHarness::platform() {
  // The platform points into this harness, which must outlive the kit's use of it.
  DoorPlatform p;
  p.clock = &clock;
  p.connection = &line;
  p.start_dir = dir_.string();
  p.console = capture_console;
  p.session = &session;
  return p;
}

void DoorHarness::start() {
  door_set_platform(platform());
  door_init();
}
