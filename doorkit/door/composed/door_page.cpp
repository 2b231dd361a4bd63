// door_page_sysop: the caller's page within the paging hours, rung at the console.
#include <cstring>

#include "doorkit/door/kit_state.h"
#include "doorkit/door/start/door_setup.h"
#include "doorkit/door/state/sysop_side.h"
#include "shared/text_field.h"

namespace {

constexpr int DEFAULT_PAGE_START = 8 * 60;
constexpr int DEFAULT_PAGE_END = 22 * 60;

bool within_paging_hours(const KitConfig& config, const LocalDateTime& now) {
  const PagingHours& hours = config.paging_hours[now.weekday % 7];
  const int start = hours.set ? hours.start_minute : DEFAULT_PAGE_START;
  const int end = hours.set ? hours.end_minute : DEFAULT_PAGE_END;
  const int minute = now.hour * 60 + now.minute;
  // Hours that run past midnight (22:00 to 02:00) wrap round.
  if (start <= end) return minute >= start && minute < end;
  return minute >= start || minute < end;
}

}  // namespace

void door_page_sysop() {
  ensure_kit();
  KitState& kit = kit_state();
  const uint8_t colour = kit.writer.attribute();
  door_clear_screen();
  door_print("\r\n Please enter your reason for paging the sysop (Enter alone cancels):\r\n > ");
  char reason[78] = {};
  door_input_line(reason, 77);
  door_print("\r\n\r\n");
  if (reason[0] != '\0') {
    kit.info.wants_chat = 1;
    copy_text_field(kit.info.page_reason, sizeof kit.info.page_reason, reason);
    if (!within_paging_hours(kit.config, kit.clock->local_time())) {
      door_print(" I'm sorry, the sysop is not available at this time.\r\n");
      door_sleep(2000);
    } else {
      door_print(" Paging the sysop");
      const int seconds = kit.config.page_duration > 0 ? kit.config.page_duration : 15;
      kit_sysop_side().paging(true);
      bool answered = false;
      for (int i = 0; i < seconds && !answered; ++i) {
        door_print(".\a");
        kit_sysop_side().ring();
        // The caller can stop waiting with any key; the reason stays noted.
        const uint8_t key = door_get_key_within(1000);
        // A chat the sysop started inside the wait has cleared the flag.
        answered = kit.info.wants_chat == 0;
        if (key != 0) break;
      }
      kit_sysop_side().paging(false);
      if (!answered) {
        door_print("\r\n The sysop did not answer; your reason has been noted.\r\n");
        door_sleep(1500);
      }
    }
  }
  kit.writer.set_attribute(colour);
}
