// Bytes the sysop's console gets, against the caller's: attaching to a play
// screen (the one full repaint), a timer tick, a redraw that changes nothing
// and the menu drawn over the play screen, on a console with the status line
// below the 25 rows and on one with it over row 25.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/bench_door.h"
#include "doorkit/clock.h"
#include "doorkit/console_picture.h"
#include "doorkit/door.h"
#include "doorkit/kit_state.h"
#include "doorkit/memory_connection.h"
#include "doorkit/sysop_console.h"
#include "game/play/deck.h"
#include "game/play/play_game.h"
#include "game/play/play_screen.h"
#include "game/session/door_session.h"
#include "tests/support/scratch_dir.h"

namespace {

void install_screens(const std::string& dir) {
  const std::filesystem::path shipped =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "screens";
  for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
  }
}

void measure(int console_rows) {
  FakeClock clock;
  MemoryConnection line(clock);
  SessionInfo session{};
  set_up_caller(session, false);
  ScratchDir dir("morvante-bench");
  install_screens(dir.path());
  start_door(clock, line, session, dir.path(), "blue");
  reset_deck();
  deal_from_seed(1997);
  draw_play_screen();
  door_flush();

  ConsolePicture console;
  ScreenCell status[SCREEN_COLUMNS];
  auto figure = [&](const char* what, const std::function<void()>& draw) {
    line.clear_output();
    draw();
    door_flush();
    console_status_cells(status);
    std::string out;
    console_repaint(console, kit_state().writer.caller_frame(), status, console_rows, out);
    std::printf("console of %d rows, %-24s caller %5zu bytes   console %5zu bytes\n", console_rows,
                what, line.output().size(), out.size());
  };
  figure("attach to a play screen", [] {});
  figure("timer tick", [] { draw_timer(119); });
  figure("timer tick", [] { draw_timer(118); });
  figure("redraw (R)", draw_play_screen);
  figure("main menu", show_main_menu);
  figure("a whole play screen", [] {
    reset_deck();
    deal_from_seed(2024);
    draw_play_screen();
  });
  door_kit_reset();
}

}  // namespace

int main() {
  for (int rows : {26, 25}) measure(rows);
  return 0;
}
