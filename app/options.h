#pragma once
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/show_time.h"
#include "host/host_settings.h"
#include "host/terminal/draw_method.h"
#include "intro/show.h"

namespace intro {

// A bad command line; the message says what was wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class HostChoice { best, window, terminal, headless };

struct Options {
  HostChoice host = HostChoice::best;
  double speed = 1.0;                          // live hosts: how many times faster than real time
  double pace_us = default_pace_us;            // show time one pixel read of an effect takes
  std::optional<Cycles> clock_start;           // cycles since midnight; the local time when unset
  std::optional<std::string> record_path;      // write the show here, as a GIF or a video
  std::optional<RecordFormat> record_format;   // what it is written as; by its extension if unset
  int fps = 0;                                 // a video at this constant frame rate; 0 for none
  std::optional<std::string> screenshot_path;  // write the screen at `at_s` as a PNG here
  std::optional<double> at_s;                  // show time of the screenshot
  bool raw_size = false;                       // recordings at 320 x 200 instead of 4:3
  int scale = default_scale;                   // recordings at 320 scale x 240 scale
  bool scale_given = false;
  std::optional<double> start_at_s;  // live hosts and recordings: the show time to begin at
  std::optional<double> to_s;        // recordings: the show time to end at
  bool paused = false;               // live hosts: open paused
  bool loop = false;                 // live hosts: start again after the end; GIFs: loop

  // Slower than this, a show would take most of a week; the live hosts' clocks are exact over
  // the whole range.
  static constexpr double slowest_speed = 0.01;
  static constexpr double fastest_speed = 1000;
  static constexpr int default_scale = 2;
  static constexpr int largest_scale = 10;
  static constexpr int video_scale = 5;  // 1600 x 1200: each graphics pixel a block of 5 x 6
  static constexpr int fastest_fps = 240;

  // How the terminal host draws the picture, by one of draw_method_names.
  std::string terminal_draw{name_of(DrawMethod::automatic)};
  bool fullscreen = false;  // window host: start on the whole screen
  bool help = false;
  bool version = false;

  friend bool operator==(const Options&, const Options&) = default;
};

// Reads the arguments after the program's name.
Options parse_options(const std::vector<std::string_view>& args);
// Reads options from the query part of a web address ("speed=8&pace=0"), with the same rules.
Options parse_query(std::string_view query);

// "HH:MM:SS" or "HH:MM:SS.cc" as cycles since midnight.
Cycles parse_time_of_day(std::string_view text);

// The --help text for the program called `program` as typed: fits 80 columns, the examples
// first, then the options in sections, the player's keys, and the exit statuses at the end.
std::string usage_text(std::string_view program);

// An option as the table describes it, for the manual and the shell's completion.
struct OptionDoc {
  std::string_view name;        // without the dashes
  std::string_view value_name;  // empty for a flag
  std::string_view group;       // the help's section
  std::string help;
  std::vector<std::string_view> words;  // the few values it takes, for completion
  std::string_view file_extensions;     // its value is a file named *.EXT ("gif"), or empty
  bool on_page;                         // the web page's address takes it too
  std::string_view page_alias;          // the page's short name for it ("t"), or empty
};
std::vector<OptionDoc> option_docs();

// The program's exit statuses and what each means, for the help and the manual.
struct ExitStatusDoc {
  const char* status;
  std::string_view meaning;
};
std::span<const ExitStatusDoc> exit_status_docs();

// What the program is, in one sentence, for the help and the manual.
std::string_view program_summary_text();

// Appends one entry of a help text: "  OPTION VALUE          what it does, wrapped in a column
// of its own", a long option with its help on the lines below.
void append_help_line(std::string& text, const std::string& option, std::string_view help);

}  // namespace intro
