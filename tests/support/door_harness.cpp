#include "tests/support/door_harness.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "shared/player_record.h"

namespace {

std::string* console_sink = nullptr;

void capture_console(const char* text) {
  if (console_sink) *console_sink += text;
}

}  // namespace

DoorHarness::DoorHarness() {
  door_kit_reset();
  char pattern[] = "/tmp/morvante-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  dir_ = made ? made : "/tmp";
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
  door_kit_reset();
  console_sink = nullptr;
  std::error_code ignored;
  if (dir_ != "/tmp") std::filesystem::remove_all(dir_, ignored);
}

void DoorHarness::write_file(const std::string& name, const std::string& content) const {
  std::ofstream out(dir_ / name, std::ios::binary);
  out << content;
}

std::string DoorHarness::read_file(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool DoorHarness::file_exists(const std::string& name) const {
  return std::filesystem::exists(dir_ / name);
}

void DoorHarness::install_screen(const std::string& name) const {
  std::filesystem::copy_file(std::filesystem::path(MORVANTE_SOURCE_DIR) / "screens" / name,
                             dir_ / name, std::filesystem::copy_options::overwrite_existing);
}

void DoorHarness::install_all_screens() const {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(MORVANTE_SOURCE_DIR) / "screens")) {
    if (entry.is_regular_file()) install_screen(entry.path().filename().string());
  }
}

DoorPlatform DoorHarness::platform() {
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
