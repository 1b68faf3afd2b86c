/*
 * Checks how words typed on a command line, or the query of a web address, become an Options
 * value, and what the help texts say. One table drives the parsing test: a row names either the
 * changes it makes to a default Options or a piece of the message it is refused with, and the test
 * picks the parser by the row's source. The later tests turn start times back into clock readings,
 * and search the help texts by position, taking what must appear from option_docs() and
 * key_bindings(). The tests share no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/page_usage.h"
#include "app/program_version.h"
#include "display/clock.h"
#include "host/player/key_map.h"

namespace intro {
namespace {

// Picks the parser for a row: command_line hands the whole list of words to parse_options,
// web_address hands the first word alone to parse_query.
enum class Source { command_line, web_address };
using enum Source;

// Rows fill these fields by position, so their order is part of the table's format. An accepted
// web address has to write out an empty message just to reach the source after it.
struct OptionsCase {
  // The views point at string literals, which outlive the table. An empty list is a command line
  // without arguments; a web address needs one word, even an empty one, because the test reads
  // args.at(0).
  std::vector<std::string_view> args;  // a command line, or a web address's query as one word
  // A plain function pointer, so a row's lambda can capture nothing. Null is what marks the row as
  // a refusal.
  void (*want)(Options&);              // what the defaults become; none when refused
  // Looked for anywhere in the error text, so a row can give just the part that matters. Left
  // empty it would be found in any text, and the row would then check no more than that a
  // UsageError is thrown.
  const char* message = "";            // for a refusal: what its message must say
  Source from = command_line;
};

// An accepted row must set every field that parsing changes, also those no word names directly,
// such as record_format taken from a file name. Rows do not depend on each other, and the same
// words may stand twice to check two parts of one message, as "show.avi" does.
const OptionsCase options_cases[] = {
    // Values in both spellings, flags, and the later of two winning.
    {{}, [](Options&) {}},
    {{"--headless"}, [](Options& o) { o.host = HostChoice::headless; }},
    {{"--host", "headless"}, [](Options& o) { o.host = HostChoice::headless; }},
    {{"--host", "terminal"}, [](Options& o) { o.host = HostChoice::terminal; }},
    {{"--host", "window"}, [](Options& o) { o.host = HostChoice::window; }},
    {{"--headless", "--host", "best"}, [](Options&) {}},
    {{"--host=window", "--fullscreen"},
     [](Options& o) {
       // A window may be full screen, while --fullscreen with --headless is refused further down.
       o.host = HostChoice::window;
       o.fullscreen = true;
     }},
    {{"--fullscreen", "--terminal-draw", "sixels"},
     [](Options& o) {
       // No host is named, so o.host keeps its default. The same kind of --terminal-draw beside
       // "--host window" is refused below.
       o.fullscreen = true;
       o.terminal_draw = "sixels";
     }},
    {{"--host", "best", "--record", "x.gif"},
     [](Options& o) {
       // "best" is the default host, as the row where it follows --headless shows, so naming it
       // does not contradict --record the way "--host window" does.
       o.record_path = "x.gif";
       o.record_format = RecordFormat::gif;
     }},
    {{"--speed", "8"}, [](Options& o) { o.speed = 8; }},
    {{"--speed=0.5"}, [](Options& o) { o.speed = 0.5; }},
    {{"--speed", "1000"}, [](Options& o) { o.speed = 1000; }},
    {{"--speed", "0.01"}, [](Options& o) { o.speed = 0.01; }},
    {{"--speed", "1e1"}, [](Options& o) { o.speed = 10; }},
    {{"--speed", ".5"}, [](Options& o) { o.speed = 0.5; }},
    {{"--speed", "2."}, [](Options& o) { o.speed = 2; }},
    {{"--speed", "2", "--speed", "3"}, [](Options& o) { o.speed = 3; }},
    {{"--pace=0"}, [](Options& o) { o.pace_us = 0; }},
    {{"--clock-start", "23:59:30"},
     [](Options& o) { o.clock_start = parse_time_of_day("23:59:30"); }},
    {{"--terminal-draw=symbols-16"}, [](Options& o) { o.terminal_draw = "symbols-16"; }},
    {{"--record", "show.gif"},
     [](Options& o) {
       o.record_path = "show.gif";
       o.record_format = RecordFormat::gif;
     }},
    // A recording's format by its name's extension, whatever its case, or by --format.
    {{"--record", "show.MP4"},
     [](Options& o) {
       // The path keeps its capitals; letter case is ignored just for choosing the format.
       o.record_path = "show.MP4";
       o.record_format = RecordFormat::mp4;
     }},
    {{"--record", "show.webm", "--fps", "60"},
     [](Options& o) {
       // A frame rate goes with a video format: --fps beside a .gif recording is refused below.
       o.record_path = "show.webm";
       o.record_format = RecordFormat::webm;
       o.fps = 60;
     }},
    {{"--record", "show.gif", "--format", "mkv"},
     [](Options& o) {
       // --format wins over the extension and leaves the file name alone, so a name ending in .gif
       // can hold mkv.
       o.record_path = "show.gif";
       o.record_format = RecordFormat::mkv;
     }},
    {{"--record", "-", "--format=mp4"},
     [](Options& o) {
       // "-" has no extension, so mp4 can come from nothing but --format here.
       o.record_path = "-";
       o.record_format = RecordFormat::mp4;
     }},
    {{"--record", "dir.mp4/.hidden"},
     [](Options& o) {
       // The extension is that of the last part of the path, and a leading dot does not start one.
       // So neither "mp4" from the directory nor "hidden" counts, and a name without an extension
       // gives gif, where an unknown one such as .avi is refused.
       o.record_path = "dir.mp4/.hidden";
       o.record_format = RecordFormat::gif;
     }},
    {{"--record", "show.gif", "--loop"},
     [](Options& o) {
       o.record_path = "show.gif";
       o.record_format = RecordFormat::gif;
       // Accepted because the recording is a GIF; with x.mp4 the same flag is refused.
       o.loop = true;
     }},
    {{"--record=show.gif", "--scale", "10"},
     [](Options& o) {
       o.record_path = "show.gif";
       o.record_format = RecordFormat::gif;
       // 10 is the largest scale taken; 11 is refused below.
       o.scale = 10;
       // Kept apart from the value, so that a scale the user typed can be told from the default
       // one. The row has to set it, since whole Options are compared.
       o.scale_given = true;
     }},
    {{"--raw", "--record", "show.gif"},
     [](Options& o) {
       // --raw comes before the --record it depends on, so whether an option lacks its partner can
       // be judged only once all the words are read.
       o.record_path = "show.gif";
       o.record_format = RecordFormat::gif;
       o.raw_size = true;
     }},
    {{"--screenshot", "title.png", "--at", "3.5"},
     [](Options& o) {
       // The two options need each other: --screenshot without --at and --at without --screenshot
       // are both refused below.
       o.screenshot_path = "title.png";
       o.at_s = 3.5;
     }},
    {{"--help"}, [](Options& o) { o.help = true; }},
    {{"-h"}, [](Options& o) { o.help = true; }},
    {{"--"}, [](Options&) {}},
    {{"--headless", "--"}, [](Options& o) { o.host = HostChoice::headless; }},
    // The player's options, and a recording cut from one moment to another.
    {{"--start-at", "3", "--paused", "--loop"},
     [](Options& o) {
       o.start_at_s = 3;
       o.paused = true;
       o.loop = true;
     }},
    {{"--record", "x.gif", "--start-at=10", "--to", "20.5"},
     [](Options& o) {
       o.record_path = "x.gif";
       o.record_format = RecordFormat::gif;
       // Both ends are moments of the show, not a start and a length: this clip runs 10.5 seconds,
       // and "--start-at 5 --to 5" is refused as holding nothing.
       o.start_at_s = 10;
       o.to_s = 20.5;
     }},
    {{"--record", "x.gif", "--start-at", "5", "--to", "5.000001"},
     [](Options& o) {
       o.record_path = "x.gif";
       o.record_format = RecordFormat::gif;
       // One microsecond is long enough for a clip, while the row with 5.0000001, a tenth of that,
       // is refused. Together they bracket the shortest clip, one timer cycle.
       o.start_at_s = 5;
       o.to_s = 5.000001;
     }},
    {{"?t=3&paused"},
     [](Options& o) {
       // In an address "t" is a second name for start-at and sets the same field. The leading "?"
       // is optional, as the rows without it show.
       o.start_at_s = 3;
       o.paused = true;
     },
     "",
     web_address},
    {{"--version"}, [](Options& o) { o.version = true; }},
    // A web address: the same options, empty pairs skipped, a flag whatever value it is given.
    {{""}, [](Options&) {}, "", web_address},
    {{"?speed=8&pace=0&clock-start=23:59:30&version"},
     [](Options& o) {
       // Asking for the version does not stop the parsing: the other pairs must still arrive in
       // their fields.
       o.speed = 8;
       o.pace_us = 0;
       o.clock_start = parse_time_of_day("23:59:30");
       o.version = true;
     },
     "",
     web_address},
    {{"&&speed=2&"}, [](Options& o) { o.speed = 2; }, "", web_address},
    {{"?help=no"}, [](Options& o) { o.help = true; }, "", web_address},
    // Escapes as a browser writes them; "%26" is part of the value, not a new pair.
    {{"clock-start=23%3A59%3a30&%73peed=2"},
     [](Options& o) {
       // Names are decoded as well as values, and hex digits may have either case: "%3A" and "%3a"
       // both give ":", and "%73peed" gives "speed". The address is split at "&" before decoding,
       // which is why "speed=8%26pace=0" below is one bad value, "8&pace=0".
       o.clock_start = parse_time_of_day("23:59:30");
       o.speed = 2;
     },
     "",
     web_address},

    // Refused: values, names and combinations the program cannot use.
    {{"--speed"}, nullptr, "'--speed' needs a value"},
    {{"--speed", "0"}, nullptr, "'0' for --speed"},
    {{"--speed", "-1"}, nullptr, "'-1' for --speed"},
    {{"--speed", "fast"}, nullptr, "'fast' for --speed"},
    {{"--speed", "8x"}, nullptr, "'8x' for --speed"},
    {{"--speed", "nan"}, nullptr, "'nan' for --speed"},
    {{"--speed", "inf"}, nullptr, "'inf' for --speed"},
    {{"--speed", "1001"}, nullptr, "'1001' for --speed: expected a number from 0.01 to 1000"},
    {{"--speed", "0.009"}, nullptr, "'0.009' for --speed: expected a number from 0.01 to 1000"},
    {{"--speed", "1e-15"}, nullptr, "'1e-15' for --speed"},
    {{"--speed", "1e-300"}, nullptr, "'1e-300' for --speed"},
    // One number syntax: no hexadecimal, no spaces on either side, no '+'.
    {{"--speed", "0x10"}, nullptr, "'0x10' for --speed"},
    {{"--speed", " 5"}, nullptr, "' 5' for --speed"},
    {{"--speed", "5 "}, nullptr, "'5 ' for --speed"},
    {{"--speed", "+5"}, nullptr, "'+5' for --speed"},
    {{"--speed", "1e"}, nullptr, "'1e' for --speed"},
    {{"--speed", "-"}, nullptr, "'-' for --speed"},
    {{"--speed", "."}, nullptr, "'.' for --speed"},
    {{"--speed", "1e400"}, nullptr, "'1e400' for --speed"},
    {{"--pace", "0x10"}, nullptr, "'0x10' for --pace"},
    {{"--speed", ""}, nullptr, "'' for --speed"},
    {{"--pace", "-1"}, nullptr, "'-1' for --pace"},
    {{"--pace", "1e9"}, nullptr, "'1e9' for --pace"},
    {{"--host", "moon"}, nullptr, "'moon' for --host: expected best, window, terminal or headless"},
    {{"--terminal-draw", "ascii"},
     nullptr,
     "'ascii' for --terminal-draw: expected auto, kitty, sixels, iterm, symbols, symbols-256 or "
     "symbols-16"},
    {{"--host", "windows"}, nullptr, "'windows' for --host"},
    {{"--host"}, nullptr, "'--host' needs a value"},
    {{"--frobnicate"}, nullptr, "'--frobnicate'"},
    {{"speed"}, nullptr, "'speed'"},
    {{"-s"}, nullptr, "'-s'"},
    // "--" ends the options, and the program takes no other arguments.
    {{"--", "--help"}, nullptr, "unexpected argument '--help'"},
    {{"--headless", "--", "now"}, nullptr, "unexpected argument 'now'"},
    // A typo is answered with the option it most likely meant.
    {{"--recrod", "x.gif"}, nullptr, "unknown option '--recrod'; did you mean --record?"},
    {{"--spead", "2"}, nullptr, "did you mean --speed?"},
    {{"--screen", "x.png"}, nullptr, "did you mean --screenshot?"},
    {{"--fulscreen"}, nullptr, "did you mean --fullscreen?"},
    {{"--frobnicate"}, nullptr, "unknown option '--frobnicate'"},
    {{"--help=yes"}, nullptr, "'--help' takes no value"},
    {{"--fullscreen=yes"}, nullptr, "'--fullscreen' takes no value"},
    {{"--clock-start", "7:00:00"}, nullptr, "'7:00:00' for --clock-start"},
    {{"--clock-start", "24:00:00"}, nullptr, "'24:00:00' for --clock-start"},
    {{"--clock-start", "12:60:00"}, nullptr, "'12:60:00' for --clock-start"},
    {{"--clock-start", "12:00:00.5"}, nullptr, "'12:00:00.5' for --clock-start"},
    {{"--clock-start", "12:00:00.-1"}, nullptr, "'12:00:00.-1' for --clock-start"},
    {{"--clock-start", "12-00-00"}, nullptr, "'12-00-00' for --clock-start"},
    {{"--record", "x.gif", "--scale", "0"}, nullptr, "'0' for --scale"},
    {{"--record", "x.gif", "--scale", "2.5"}, nullptr, "'2.5' for --scale"},
    {{"--record", "x.gif", "--scale", "11"}, nullptr, "'11' for --scale"},
    {{"--screenshot", "x.png", "--at", "-1"}, nullptr, "'-1' for --at"},
    {{"--record", "x.gif", "--raw", "--scale", "2"}, nullptr, "--raw and --scale"},
    {{"--record", "x.gif", "--screenshot", "y.png", "--at", "1"},
     nullptr,
     "--record and --screenshot"},
    {{"--screenshot", "x.png"}, nullptr, "needs --at"},
    {{"--start-at", "-1"}, nullptr, "'-1' for --start-at"},
    {{"--start-at", "1e6"}, nullptr, "'1e6' for --start-at"},
    {{"--to", "5"}, nullptr, "--to ends a --record, which is missing"},
    {{"--record", "x.gif", "--start-at", "5", "--to", "5"},
     nullptr,
     "--to must come at least one timer cycle"},
    // A stretch shorter than one cycle of the timer holds no moment of the show.
    {{"--record", "x.gif", "--to", "1e-9"}, nullptr, "--to must come at least one timer cycle"},
    {{"--record", "x.gif", "--start-at", "5", "--to", "5.0000001"},
     nullptr,
     "--to must come at least one timer cycle"},
    {{"--record", "x.gif", "--paused"}, nullptr, "--paused and --record cannot be given"},
    {{"--headless", "--loop"}, nullptr, "--loop and --headless cannot be given"},
    {{"--screenshot", "x.png", "--at", "1", "--start-at", "1"},
     nullptr,
     "--start-at and --screenshot cannot be given"},
    {{"--record", ""}, nullptr, "--record needs a file name"},
    {{"--record", "show.avi"}, nullptr, "cannot tell the format of 'show.avi' from its extension"},
    {{"--record", "show.avi"}, nullptr, "gif, mp4, webm or mkv"},
    {{"--record", "x.gif", "--format", "avi"}, nullptr, "'avi' for --format"},
    {{"--format", "mp4"}, nullptr, "--format sets what a --record writes, which is missing"},
    {{"--record", "x.gif", "--fps", "30"}, nullptr, "--fps sets the frame rate of a video"},
    {{"--record", "x.mp4", "--fps", "0"}, nullptr, "'0' for --fps"},
    {{"--record", "x.mp4", "--fps", "241"}, nullptr, "'241' for --fps"},
    {{"--record", "x.mp4", "--fps", "29.97"}, nullptr, "'29.97' for --fps"},
    {{"--record", "x.mp4", "--loop"}, nullptr, "--loop makes a GIF recording loop forever"},
    {{"--record="}, nullptr, "--record needs a file name"},
    {{"--screenshot", "", "--at", "1"}, nullptr, "--screenshot needs a file name"},
    // Options that contradict each other: none wins silently.
    {{"--host", "window", "--record", "x.gif"}, nullptr, "--record and --host cannot be given"},
    {{"--headless", "--screenshot", "x.png", "--at", "1"},
     nullptr,
     "--screenshot and --headless cannot be given"},
    {{"--fullscreen", "--headless"}, nullptr, "--fullscreen and --headless cannot be given"},
    {{"--fullscreen", "--record", "x.gif"}, nullptr, "--fullscreen and --record cannot be given"},
    {{"--terminal-draw", "kitty", "--host", "window"},
     nullptr,
     "--terminal-draw and --host cannot be given"},
    {{"--terminal-draw", "kitty", "--screenshot", "x.png", "--at", "1"},
     nullptr,
     "--terminal-draw and --screenshot cannot be given"},
    {{"--at", "3"}, nullptr, "--screenshot, which is missing"},
    {{"--raw"}, nullptr, "--record or --screenshot, which is missing"},
    {{"--scale", "3"}, nullptr, "--record or --screenshot, which is missing"},
    {{"speed=0"}, nullptr, "'0' for --speed", web_address},
    {{"?volume=11"}, nullptr, "'--volume'", web_address},
    // The page shows the show itself: the options of other hosts are explained, not taken.
    {{"record=x.gif"}, nullptr, "'record' is an option of the program's command line", web_address},
    {{"headless"}, nullptr, "'headless' is an option of the program's command line", web_address},
    {{"host=window"}, nullptr, "takes pace, clock-start, start-at, speed", web_address},
    {{"speed=8%26pace=0"}, nullptr, "'8&pace=0' for --speed", web_address},
    {{"speed=%zz"}, nullptr, "bad escape in the address: '%zz'", web_address},
    {{"speed=%-1"}, nullptr, "bad escape", web_address},
    {{"speed=%4"}, nullptr, "bad escape", web_address},
    // A byte that would cut a message short or act on the terminal is shown escaped.
    {{"spe%00ed=1"}, nullptr, "unknown option '--spe\\x00ed'", web_address},
    {{"speed=1%00"}, nullptr, "invalid value '1\\x00' for --speed", web_address},
    {{"--\x1b[2Jspeed"}, nullptr, "unknown option '--\\x1b[2Jspeed'"},
    {{"--speed", "\x7f"}, nullptr, "invalid value '\\x7f' for --speed"},
    {{"now\n"}, nullptr, "unexpected argument 'now\\x0a'"},
    {{"--record", "show\t.avi"}, nullptr, "cannot tell the format of 'show\\x09.avi'"},
};

// Runs all rows in one test. The checks in the loop are non-fatal, so a row that fails one does
// not keep the later rows from running.
TEST(Options, arguments_give_these_options_or_are_refused_naming_the_culprit) {
  for (const OptionsCase& c : options_cases) {
    std::string shown;
    for (const auto arg : c.args) shown += std::string(arg) + ' ';
    // Rows have no names of their own, so the words themselves are attached to any failure
    // reported while this row is being checked.
    SCOPED_TRACE(shown);
    // The call is wrapped so that it runs where its outcome is judged: a refused row has to throw
    // inside the try block below, not before it.
    const auto parse = [&] {
      return c.from == web_address ? parse_query(c.args.at(0)) : parse_options(c.args);
    };
    if (c.want) {
      // Starts from the defaults and applies the row's changes, so a row with an empty lambda
      // demands exactly the default Options.
      Options want;
      c.want(want);
      // Every field, so that an option that also changes another field is caught.
      EXPECT_TRUE(parse() == want) << "other options than these";
      continue;
    }
    try {
      parse();
      // Reached only when the parser returned normally, which for a refused row is the failure.
      ADD_FAILURE() << "not refused";
    } catch (const UsageError& error) {
      // Only a UsageError counts as a refusal; an exception of another type is not caught here and
      // fails the test.
      EXPECT_NE(std::string_view(error.what()).find(c.message), std::string_view::npos)
          << error.what();
    }
  }
}

// A start time becomes the first timer tick whose clock reading is at or after it.
TEST(Options, a_clock_start_is_the_first_tick_reading_at_or_after_it) {
  // The number beside each text is the same time in hundredths of a second since midnight:
  // 07:30:15.55 is 27,015 seconds and 55 hundredths, so 2,701,555.
  const std::vector<std::pair<const char*, std::int64_t>> cases = {{"00:00:00", 0},
                                                                   {"00:00:00.01", 1},
                                                                   {"07:30:15.55", 2'701'555},
                                                                   {"12:00:00", 4'320'000},
                                                                   {"23:59:59.99", 8'639'999}};
  for (const auto& [text, hundredths] : cases) {
    const Cycles start = parse_time_of_day(text);
    // The start must fall exactly on a tick. Otherwise the division below would round down and the
    // readings checked would belong to an earlier moment.
    ASSERT_EQ(start % tick_cycles, 0) << text;
    const std::int64_t tick = start / tick_cycles;
    EXPECT_GE(hundredths_of(time_of_day_at_tick(tick)), hundredths) << text;
    // This check and the one above pin the tick down: its own reading has reached the time asked
    // for, the reading before it has not. Tick 0 has no earlier tick to compare with.
    if (tick > 0) {
      EXPECT_LT(hundredths_of(time_of_day_at_tick(tick - 1)), hundredths) << text;
    }
  }
}

// The help lists every option of the table once, in its section, on lines an 80-column terminal
// shows whole; the examples come first, named as the program was typed, and the keys and the exit
// statuses last.
TEST(Options, help_lists_every_option_in_its_section_within_80_columns) {
  const std::string help = usage_text("vornakel-intro");
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    // The length leaves out the newline, so the longest line allowed is 79 bytes.
    EXPECT_LT(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
  std::size_t last_section = 0;
  for (const OptionDoc& option : option_docs()) {
    const std::size_t section = help.find("\n" + std::string(option.group) + ":\n");
    ASSERT_NE(section, std::string::npos) << option.group;
    // Equal positions are fine, because neighbouring options share a section. The order of
    // option_docs() must therefore follow the order of the sections in the help.
    EXPECT_GE(section, last_section) << "sections in order";
    last_section = section;
    // The line break and indent keep a mention of the option inside another one's text from
    // counting, and the space at the end keeps a name from matching a longer one that starts with
    // it.
    const std::string line = "\n  --" + std::string(option.name) + " ";
    const std::size_t at = help.find(line, section);
    ASSERT_NE(at, std::string::npos) << option.name;
    EXPECT_EQ(help.find(line, at + 1), std::string::npos) << option.name << " twice";
    // Options of one section must follow each other without a blank line. If no blank line comes
    // after the section, npos is larger than any position and the check below still holds.
    const std::size_t next_section = help.find("\n\n", section + 1);  // a blank line ends it
    EXPECT_LT(at, next_section) << option.name << " outside its section";
  }
  EXPECT_EQ(help.find("usage: vornakel-intro [OPTION]...\n"), 0u);
  const std::size_t examples = help.find("\nExamples:\n  vornakel-intro ");
  // Missing examples would give npos, which is not less than any position, so this check also
  // catches their absence.
  EXPECT_LT(examples, help.find("\n  --")) << "the examples before the options";
  for (const char* example :
       {"\n  vornakel-intro --host terminal ", "\n  vornakel-intro --record "})
    EXPECT_NE(help.find(example, examples), std::string::npos) << example;
  const std::size_t keys = help.find("\nKeys while it plays");
  ASSERT_NE(keys, std::string::npos);
  // This fails too if the General section is gone, since keys cannot be greater than npos.
  EXPECT_GT(keys, help.find("\nGeneral:"));
  EXPECT_GT(help.find("\nExit status:\n  0 "), keys) << "the exit statuses last";
}

// The plain words of the help: where the show plays, not "hosts" and their clocks; the two ends of
// a clip side by side.
TEST(Options, help_speaks_of_playing_and_keeps_a_clips_ends_together) {
  const std::string help = usage_text("intro");
  for (const char* jargon : {"show the show", "live host", "host NAME:", "show time"})
    EXPECT_EQ(help.find(jargon), std::string::npos) << jargon;
  const std::size_t start_at = help.find("\n  --start-at SECONDS");
  const std::size_t to = help.find("\n  --to SECONDS");
  ASSERT_NE(start_at, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_GT(to, start_at);
  // Searching from one past --start-at skips its own line and finds the next option line, which
  // must be --to. Continuation lines of help text may stand between them, as long as they do not
  // begin with two spaces and dashes.
  EXPECT_EQ(help.find("\n  --", start_at + 1), to) << "nothing between --start-at and --to";
}

// Every key of the one key map is in the help, each action on one line with all its keys.
TEST(Options, help_lists_the_players_keys) {
  const std::string help = usage_text("intro");
  const std::size_t keys = help.find("\nKeys while it plays");
  ASSERT_NE(keys, std::string::npos);
  for (const KeyBinding& binding : key_bindings()) {
    // The search starts at the keys' heading, so the same words among the options above do not
    // count.
    const std::size_t line = help.find(std::string(binding.help), keys);
    ASSERT_NE(line, std::string::npos) << binding.label;
    // Goes back to the start of the line that holds the action. The key's label must stand between
    // there and the action's text, so keys that share an action must all be named to its left on
    // one line.
    const std::size_t line_start = help.rfind('\n', line);
    EXPECT_NE(help.substr(line_start, line - line_start).find(binding.label), std::string::npos)
        << binding.label << " not on the line of '" << binding.help << "'";
  }
  EXPECT_NE(help.find("\n  Space, p "), std::string::npos);
}

// The page's help names what its address takes, as it is written there, and nothing else.
TEST(Options, the_pages_help_lists_only_the_options_of_its_address) {
  const std::string help = page_usage_text();
  for (const std::string line : {"  speed=N", "  pace=US", "  clock-start=HH:MM:SS[.cc]",
                                 "  t=SECONDS, start-at=SECONDS", "  paused", "  loop", "  help"}) {
    const std::size_t at = help.find("\n" + line);
    ASSERT_NE(at, std::string::npos) << line;
    // at is the newline before the entry, so adding 1 and the entry's length gives the character
    // just after it. A space or a line break there shows that the entry ends where expected, so "
    // loop" would not pass for a longer word.
    const char after = help.at(at + 1 + line.size());
    EXPECT_TRUE(after == ' ' || after == '\n') << line;  // its help beside it, or below
  }
  // These are searched as beginnings of an entry, without an end. "at" does not clash with
  // "start-at", which begins differently, but a new address option starting with "to" or "at"
  // would fail here.
  for (const char* name : {"host", "headless", "terminal-draw", "fullscreen", "record",
                           "screenshot", "at", "to", "scale", "raw"})
    EXPECT_EQ(help.find(std::string("\n  ") + name), std::string::npos) << name;
  EXPECT_EQ(help.find("--"), std::string::npos) << "the command line's spelling";
}

// The address's help and version are the page's own: the help lists what it takes, the version is
// the program's, and either stands instead of the show; the help wins, as on the command line.
TEST(Options, the_pages_help_and_version_stand_instead_of_the_show) {
  // An empty notice means that there is nothing to show in place of the show.
  EXPECT_EQ(page_notice(parse_query("speed=2")), "");
  EXPECT_EQ(page_notice(parse_query("help")), page_usage_text());
  EXPECT_EQ(page_notice(parse_query("help&version")), page_usage_text());
  const std::string version = page_notice(parse_query("version"));
  EXPECT_EQ(version, program_version_text());
  // rfind from position 0 can match at the very start only, so this tests that the text begins
  // with the program's name.
  EXPECT_EQ(version.rfind("vornakel-intro ", 0), 0u) << version;
  EXPECT_NE(version.find("\nbuilt with "), std::string::npos) << version;
}

}  // namespace
}  // namespace intro
