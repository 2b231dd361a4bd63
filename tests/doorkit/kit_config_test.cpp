/*
 * Checks how lines of a configuration file change a KitConfig. Each test starts from the defaults,
 * sends lines through the splitter and the keyword handler, and compares the fields afterwards.
 * The handler's return value says only whether the keyword belongs to the kit, not whether its
 * value could be read, so the tests check the two apart. Most cases get a fresh config; where
 * several lines share one, the effect of a later line on an earlier one is what is being tested.
 */
#include "doorkit/codecs/kit_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "doorkit/codecs/config_reader.h"

namespace {

// A 16-bit field that the defaults forgot would read 0x5a5a, 23130, instead of passing by chance
// as zero.
KitConfig defaults() {
  KitConfig config;
  std::memset(&config, 0x5a, sizeof config);  // every field must be set, not left over
  kit_config_defaults(config);
  return config;
}

// Applies one line the way the configuration reader hands it over.
bool apply_line(KitConfig& config, const std::string& line) {
  // Room for 32 characters of keyword and 256 of value, each with its closing zero. Values longer
  // than that have to go to apply_kit_keyword directly.
  char keyword[33];
  char value[257];
  // False therefore has two causes: the line could not be split, or the keyword is not one of the
  // kit's.
  if (!split_config_line(line.c_str(), keyword, value)) return false;
  return apply_kit_keyword(config, keyword, value);
}

TEST(KitConfig, Defaults) {
  const KitConfig config = defaults();
  EXPECT_EQ(config.inactivity_timeout, 200);
  EXPECT_EQ(config.page_duration, 15);
  // A full screen at 300 bps, and never under a minute.
  EXPECT_EQ(config.stall_timeout, 134);
  EXPECT_EQ(config.node, 0);
  EXPECT_EQ(config.maximum_door_time, 0);
  EXPECT_EQ(config.locked_bps, 0u);
  EXPECT_EQ(config.serial_port, 0);
  EXPECT_EQ(config.custom_line_count, 0);
  // An unset day is not a day without paging: it means that the default hours apply.
  for (const PagingHours& day : config.paging_hours) EXPECT_FALSE(day.set);
  for (const char* text : {config.bbs_dir, config.door_dir, config.log_file_name, config.sysop_name,
                           config.system_name, config.custom_file_name, config.serial_device})
    EXPECT_STREQ(text, "");
  for (bool flag : {config.disable_logging, config.local_mode, config.telnet, config.utf8,
                    config.utf8_given, config.use_alias})
    EXPECT_FALSE(flag);
}

TEST(KitConfig, AcceptsAllFortyNineKeywordsInAnyCase) {
  const char* names[] = {"Node",
                         "BBSDir",
                         "DoorDir",
                         "LogFileName",
                         "DisableLogging",
                         "SundayPagingHours",
                         "MondayPagingHours",
                         "TuesdayPagingHours",
                         "WednesdayPagingHours",
                         "ThursdayPagingHours",
                         "FridayPagingHours",
                         "SaturdayPagingHours",
                         "MaximumDoorTime",
                         "SysopName",
                         "SystemName",
                         "SwappingDisable",
                         "SwappingDir",
                         "SwappingNoEMS",
                         "LockedBPS",
                         "SerialPort",
                         "CustomFileName",
                         "CustomFileLine",
                         "InactivityTimeout",
                         "PageDuration",
                         "ChatUserColour",
                         "ChatSysopColour",
                         "FileListTitleColour",
                         "FileListNameColour",
                         "FileListSizeColour",
                         "FileListDescriptionColour",
                         "FileListOfflineColour",
                         "Personality",
                         "NoFossil",
                         "PortAddress",
                         "PortIRQ",
                         "ReceiveBuffer",
                         "TransmitBuffer",
                         "PagePromptColour",
                         "LocalMode",
                         "PopupMenuTitleColour",
                         "PopupMenuBorderColour",
                         "PopupMenuTextColour",
                         "PopupMenuKeyColour",
                         "PopupMenuHighlightColour",
                         "PopupMenuHighKeyColour",
                         "NoFIFO",
                         "FIFOTriggerSize",
                         "DisableDTR",
                         "NoDTRDisable"};
  // This also catches a missing comma in the list, which would join two names into one and leave
  // 48.
  static_assert(std::size(names) == 49);
  for (const char* name : names) {
    // The bare keyword is tried too, since an empty value must not make the kit refuse a keyword
    // it knows. What each value does is checked in the tests below.
    for (const std::string& line : {std::string(name) + " 1", std::string(name)}) {
      KitConfig config = defaults();
      EXPECT_TRUE(apply_line(config, line)) << line;
    }
  }
  // These keywords are additions to the classic set, so they are kept out of the count of 49.
  for (const char* ours :
       {"Telnet", "UTF8", "UseAlias", "SerialDevice", "SysopConsole", "StallTimeout"}) {
    KitConfig config = defaults();
    EXPECT_TRUE(apply_line(config, ours)) << ours;
  }
}

TEST(KitConfig, KeywordsThatAreNotTheKits) {
  // NODES and NOD are one letter more and one less than Node, so a match on the beginning of a
  // word would fail here.
  for (const char* line : {"GAMESPERDAY 5", "NODES 2", "NOD 2", "BACKGROUNDCOLOR blue", "X"}) {
    KitConfig config = defaults();
    const KitConfig before = config;
    EXPECT_FALSE(apply_line(config, line)) << line;
    // A refused line must leave every byte as it was, because the caller may still offer it to
    // another handler.
    EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0) << line;
  }
}

TEST(KitConfig, Numbers) {
  // Each row sets exactly one of the two member pointers: wide for the 32-bit locked_bps, field
  // for the 16-bit settings. The number is the first run of digits in the value, so COM2 gives 2,
  // and no digits give 0. StallTimeout is the exception: for it, 0 or no number brings back the
  // default. 3000000000 is above the signed 32-bit limit of 2147483647, so it must be read as
  // unsigned.
  const struct {
    const char* line;
    uint32_t KitConfig::*wide;
    uint16_t KitConfig::*field;
    uint32_t value;
  } cases[] = {
      {"Node 3", nullptr, &KitConfig::node, 3},
      {"Node node 5", nullptr, &KitConfig::node, 5},  // the first run of digits
      {"Node", nullptr, &KitConfig::node, 0},
      {"MaximumDoorTime 60 minutes", nullptr, &KitConfig::maximum_door_time, 60},
      {"SerialPort COM2", nullptr, &KitConfig::serial_port, 2},
      {"InactivityTimeout 300", nullptr, &KitConfig::inactivity_timeout, 300},
      {"InactivityTimeout none", nullptr, &KitConfig::inactivity_timeout, 0},
      {"PageDuration 30", nullptr, &KitConfig::page_duration, 30},
      {"LockedBPS 115200", &KitConfig::locked_bps, nullptr, 115200},
      {"LockedBPS 3000000000", &KitConfig::locked_bps, nullptr, 3000000000u},
      {"StallTimeout 90", nullptr, &KitConfig::stall_timeout, 90},
      {"StallTimeout 0", nullptr, &KitConfig::stall_timeout, DEFAULT_STALL_TIMEOUT},
      {"StallTimeout", nullptr, &KitConfig::stall_timeout, DEFAULT_STALL_TIMEOUT},
  };
  for (const auto& c : cases) {
    KitConfig config = defaults();
    ASSERT_TRUE(apply_line(config, c.line)) << c.line;
    const uint32_t got = c.wide ? config.*c.wide : config.*c.field;
    EXPECT_EQ(got, c.value) << c.line;
  }
}

TEST(KitConfig, SwitchesIgnoreTheirValue) {
  // For these classic switches the keyword alone counts: "DisableLogging No" still disables
  // logging. Reading the value here would change what existing configuration files do.
  const struct {
    const char* keyword;
    bool KitConfig::*flag;
  } cases[] = {
      {"DisableLogging", &KitConfig::disable_logging},
      {"LocalMode", &KitConfig::local_mode},
  };
  for (const auto& c : cases) {
    for (const char* value : {"", " No", " 0", " off"}) {
      KitConfig config = defaults();
      ASSERT_TRUE(apply_line(config, std::string(c.keyword) + value));
      EXPECT_TRUE(config.*c.flag) << c.keyword << value;
    }
  }
}

TEST(KitConfig, OurSwitchesCanBeTurnedOff) {
  // The kit's own switches do read their value. A bare keyword means on, and No, n, 0, off and
  // false mean off in any case.
  const struct {
    const char* line;
    bool on;
  } cases[] = {
      {"Telnet", true},    {"Telnet Yes", true},  {"Telnet on", true},     {"Telnet No", false},
      {"Telnet 0", false}, {"Telnet OFF", false}, {"Telnet false", false}, {"Telnet n", false},
  };
  for (const auto& c : cases) {
    KitConfig config = defaults();
    ASSERT_TRUE(apply_line(config, c.line));
    EXPECT_EQ(config.telnet, c.on) << c.line;
  }
  KitConfig config = defaults();
  apply_line(config, "UTF8");
  apply_line(config, "UseAlias yes");
  apply_line(config, "SerialDevice /dev/ttyUSB0");
  EXPECT_TRUE(config.utf8);
  EXPECT_TRUE(config.use_alias);
  EXPECT_STREQ(config.serial_device, "/dev/ttyUSB0");
  // The switch was on from the line above, so this shows that a later line can take it back.
  apply_line(config, "UTF8 no");
  EXPECT_FALSE(config.utf8);
}

// The field is the reverse of the keyword: it is true when the console is off, so Yes and the bare
// keyword must store false.
TEST(KitConfig, SysopConsoleNoSwitchesTheEndpointOff) {
  const struct {
    const char* line;
    bool off;
  } cases[] = {{"SysopConsole No", true},
               {"SysopConsole off", true},
               {"SysopConsole 0", true},
               {"SysopConsole Yes", false},
               {"SysopConsole", false}};
  for (const auto& c : cases) {
    KitConfig config = defaults();
    // False is also the default, so a line that did nothing would pass. Switching the console off
    // first makes the line under test prove that it turns it on again.
    if (!c.off) apply_line(config, "SysopConsole No");
    ASSERT_TRUE(apply_line(config, c.line));
    EXPECT_EQ(config.sysop_console_off, c.off) << c.line;
  }
  EXPECT_FALSE(defaults().sysop_console_off);
}

TEST(KitConfig, TextsAreCutToTheirLength) {
  // Longer than any of the text fields, so each of them has to cut it.
  const std::string long_text(300, 'x');
  const struct {
    const char* keyword;
    // A function rather than a member pointer, because char arrays of different lengths have
    // different types and could not share one column.
    char* (*field)(KitConfig&);
    // The number of characters that survive, not counting the closing zero.
    size_t kept;
  } cases[] = {
      {"SysopName", [](KitConfig& c) { return c.sysop_name; }, 39},
      {"SystemName", [](KitConfig& c) { return c.system_name; }, 39},
      {"BBSDir", [](KitConfig& c) { return c.bbs_dir; }, 256},
      {"DoorDir", [](KitConfig& c) { return c.door_dir; }, 256},
      {"LogFileName", [](KitConfig& c) { return c.log_file_name; }, 256},
      {"CustomFileName", [](KitConfig& c) { return c.custom_file_name; }, 256},
      {"SerialDevice", [](KitConfig& c) { return c.serial_device; }, 256},
  };
  for (const auto& c : cases) {
    KitConfig config = defaults();
    // Called directly because 300 characters do not fit the value buffer in apply_line.
    ASSERT_TRUE(apply_kit_keyword(config, std::string(c.keyword).c_str(), long_text.c_str()));
    EXPECT_EQ(std::string(c.field(config)), long_text.substr(0, c.kept)) << c.keyword;
    // Spaces around the value are dropped, but those inside it and its upper and lower case stay.
    ASSERT_TRUE(apply_line(config, std::string(c.keyword) + "  Mixed Case Value  "));
    EXPECT_STREQ(c.field(config), "Mixed Case Value") << c.keyword;
    // A keyword without a value empties the text set by the line before it, rather than leaving it
    // alone.
    ASSERT_TRUE(apply_line(config, c.keyword));
    EXPECT_STREQ(c.field(config), "") << c.keyword;
  }
}

TEST(KitConfig, ColoursAreColourWords) {
  // The first colour is the foreground in the low four bits, the second the background above them:
  // bright white is 0x0f and blue behind it adds 0x10, giving 0x1f. With one colour the background
  // is black, so red alone is 0x04.
  const struct {
    const char* line;
    uint8_t KitConfig::*field;
    uint8_t attribute;
  } cases[] = {
      {"ChatUserColour bright white blue", &KitConfig::chat_user_colour, 0x1f},
      {"ChatSysopColour red", &KitConfig::chat_sysop_colour, 0x04},
  };
  for (const auto& c : cases) {
    KitConfig config = defaults();
    ASSERT_TRUE(apply_line(config, c.line));
    EXPECT_EQ(config.*c.field, c.attribute) << c.line;
  }
}

// The classic keywords with no meaning here are taken (the game's handler
// never sees them) and leave every setting as it was, whatever their value.
TEST(KitConfig, KeywordsWithoutMeaningHereAreTakenAndChangeNothing) {
  // With an empty table the loop below would check nothing and the test would still pass.
  ASSERT_GT(INERT_KIT_KEYWORD_COUNT, 0u);
  for (size_t i = 0; i < INERT_KIT_KEYWORD_COUNT; ++i) {
    const std::string keyword = INERT_KIT_KEYWORDS[i];
    // The values look like real settings for a port, a colour, a switch and a buffer size, so a
    // keyword that was still being read would show up as a changed byte.
    for (const char* value : {"", " 3F8", " bright yellow white", " Yes", " 4096"}) {
      const KitConfig before = defaults();
      KitConfig after = before;
      ASSERT_TRUE(apply_line(after, keyword + value)) << keyword << value;
      EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << keyword << value;
    }
  }
}

TEST(KitConfig, PagingHours) {
  // Times are kept as minutes from midnight, with Sunday as day 0: 8.30 is 8 * 60 + 30 = 510, and
  // 24:00 is allowed as 1440. A start later than the end, 1320 and 360, is stored as written and
  // not swapped. An hour of 25, a minute of 60, a single time, digits without a separator or a
  // dash between the times leaves the day unset.
  const struct {
    const char* line;
    int day;
    bool set;
    int start, end;
  } cases[] = {
      {"SundayPagingHours 08:00 22:00", 0, true, 480, 1320},
      {"MondayPagingHours 8.30 17,45", 1, true, 510, 1065},
      {"TuesdayPagingHours 00:00 24:00", 2, true, 0, 1440},
      {"WednesdayPagingHours  9:05   9:50", 3, true, 545, 590},
      {"ThursdayPagingHours 22:00 06:00", 4, true, 1320, 360},
      {"FridayPagingHours 25:00 22:00", 5, false, 0, 0},
      {"SaturdayPagingHours 08:60 22:00", 6, false, 0, 0},
      {"SundayPagingHours 08:00", 0, false, 0, 0},
      {"SundayPagingHours never", 0, false, 0, 0},
      {"SundayPagingHours", 0, false, 0, 0},
      {"SundayPagingHours 0800 2200", 0, false, 0, 0},
      {"SundayPagingHours 08:00-22:00", 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    KitConfig config = defaults();
    // Unreadable hours still count as a kit keyword, so the line is taken even when it sets
    // nothing.
    ASSERT_TRUE(apply_line(config, c.line));
    const PagingHours& day = config.paging_hours[c.day];
    EXPECT_EQ(day.set, c.set) << c.line;
    // For an unset day the start and end are not compared; only the flag has a meaning then.
    if (c.set) {
      EXPECT_EQ(day.start_minute, c.start) << c.line;
      EXPECT_EQ(day.end_minute, c.end) << c.line;
    }
    // A wrong day index would set one of the other six days, so they must all still be unset.
    for (int other = 0; other < 7; ++other) {
      if (other != c.day) {
        EXPECT_FALSE(config.paging_hours[other].set) << c.line;
      }
    }
  }
  // The ";" form reaches the kit only when called directly: in a file it starts a comment.
  KitConfig config = defaults();
  EXPECT_TRUE(apply_kit_keyword(config, "MONDAYPAGINGHOURS", "09;00 21;30"));
  EXPECT_TRUE(config.paging_hours[1].set);
  // 21 * 60 + 30 = 1290, so the semicolon separates hours from minutes just as the colon does.
  EXPECT_EQ(config.paging_hours[1].end_minute, 1290);
  // A later unreadable line leaves the day unset, so the default hours apply.
  apply_line(config, "MondayPagingHours whenever");
  EXPECT_FALSE(config.paging_hours[1].set);
}

TEST(KitConfig, CustomFileLinesAppendTheirMeanings) {
  KitConfig config = defaults();
  // The place in the list is the line number in the custom file. An unknown or empty meaning
  // therefore takes a place as Ignore; if it were skipped, SecondsLeft and RIP would be read from
  // the wrong lines.
  for (const char* value : {"UserName", "alias", "MINUTESLEFT", "bogus", "", "SecondsLeft", "rip"})
    ASSERT_TRUE(apply_kit_keyword(config, "CUSTOMFILELINE", value));
  const CustomLine expected[] = {CustomLine::UserName, CustomLine::Alias,  CustomLine::MinutesLeft,
                                 CustomLine::Ignore,   CustomLine::Ignore, CustomLine::SecondsLeft,
                                 CustomLine::RIP};
  // The count is asserted first so that the loop looks only at entries that were really filled.
  ASSERT_EQ(config.custom_line_count, int(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(config.custom_lines[i], expected[i]) << i;

  // The names stand in the order of the CustomLine values, since entry i is compared with
  // CustomLine(i). A value added to the enum in the middle needs its name at the same place here.
  const char* every[] = {
      "Ignore",       "ComPort",        "FossilPort",    "ModemBPS",   "LocalMode",
      "UserName",     "UserFirstName",  "UserLastName",  "Alias",      "HoursLeft",
      "MinutesLeft",  "SecondsLeft",    "ANSI",          "AVATAR",     "PagePausing",
      "ScreenLength", "ScreenClearing", "Security",      "City",       "Node",
      "SysopName",    "SysopFirstName", "SysopLastName", "SystemName", "RIP"};
  KitConfig all = defaults();
  for (const char* name : every) apply_kit_keyword(all, "CUSTOMFILELINE", name);
  ASSERT_EQ(all.custom_line_count, 25);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(all.custom_lines[i], CustomLine(i)) << every[i];

  // More lines than the kit keeps: the rest are accepted and dropped.
  KitConfig many = defaults();
  for (int i = 0; i < KIT_MAX_CUSTOM_LINES + 10; ++i)
    EXPECT_TRUE(apply_kit_keyword(many, "CUSTOMFILELINE", "Alias"));
  // The count stops at the limit although every call returned true, so too long a list is no error
  // to the caller.
  EXPECT_EQ(many.custom_line_count, KIT_MAX_CUSTOM_LINES);
}

// Single settings are replaced by a later line, in whatever case the keyword is written, unlike
// custom file lines, which add up.
TEST(KitConfig, LastLineWins) {
  KitConfig config = defaults();
  apply_line(config, "Node 2");
  apply_line(config, "node 4");
  apply_line(config, "SystemName First");
  apply_line(config, "SYSTEMNAME Second");
  EXPECT_EQ(config.node, 4);
  EXPECT_STREQ(config.system_name, "Second");
}

}  // namespace
