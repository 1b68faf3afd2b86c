#include "app/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "app/record_format.h"
#include "display/clock.h"
#include "host/player/key_map.h"

namespace intro {

namespace {

// No show lasts a day; later moments are refused before the show's length is known.
constexpr double largest_show_time_s = 86400;

// Where an option can be given: the web page shows the show itself, so it takes only the
// options of the show's time line.
enum class Reach { everywhere, command_line };
using enum Reach;

// The help's sections, in their order.
enum class Group { showing, playing, recording, timing, general };
struct GroupTitle {
  Group group;
  std::string_view title;
};
constexpr GroupTitle group_titles[] = {
    {Group::showing, "Where it plays"}, {Group::playing, "Playing, and clips"},
    {Group::recording, "Recording"},    {Group::timing, "The show's clock"},
    {Group::general, "General"},
};

// What the shell may complete an option's value with: a few words, or files named *.EXT.
struct Completion {
  std::vector<std::string_view> words;
  std::string_view file_extensions;  // "gif" or "gif|png"; empty for none
};

struct OptionEntry {
  std::string_view name;
  std::string_view value_name;  // empty for a flag
  Group group;
  std::string help;
  std::function<void(Options&, std::string_view)> apply;
  Reach reach = command_line;
  Completion completion = {};
};

// The option as typed. (Appending instead of operator+ avoids a false -Wrestrict of g++ 12.)
std::string dashed(std::string_view name) {
  std::string text = "--";
  text.append(name);
  return text;
}

// Text as typed, for a message: a byte that would end the message early (a "%00" in the page's
// address) or act on the terminal is written as \xHH.
std::string shown(std::string_view text) {
  constexpr char hex_digits[] = "0123456789abcdef";
  constexpr unsigned char first_printable = 0x20;
  constexpr unsigned char del = 0x7f;
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= first_printable && byte != del) {
      out += c;
      continue;
    }
    out += "\\x";
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 0xf];
  }
  return out;
}

[[noreturn]] void bad_value(std::string_view option, std::string_view value,
                            std::string_view want) {
  throw UsageError("invalid value '" + shown(value) + "' for " + dashed(option) + ": " +
                   std::string(want));
}

// A finite decimal number, one syntax everywhere: digits with an optional '-', fraction and
// exponent ("8", "0.5", "-1", "1e3"); no spaces, no '+', no hexadecimal, no "inf" or "nan".
bool is_decimal_number(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t first = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - first;
  };
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

double parse_number(std::string_view option, std::string_view value) {
  if (!is_decimal_number(value)) bad_value(option, value, "expected a number");
  // strtod reads this syntax the same in every locale the program runs in (it sets none).
  const std::string text(value);
  const double v = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(v)) bad_value(option, value, "expected a number");
  return v;
}

// Show time in seconds; the show's own length is checked once the show's clock start is known.
double parse_seconds(std::string_view option, std::string_view value) {
  const double s = parse_number(option, value);
  if (!(s >= 0 && s <= largest_show_time_s)) bad_value(option, value, "expected seconds from 0");
  return s;
}

// A path to write; an empty one names no file.
std::string parse_path(std::string_view option, std::string_view value) {
  if (value.empty()) throw UsageError(dashed(option) + " needs a file name");
  return std::string(value);
}

struct HostName {
  HostChoice host;
  std::string_view name;
  std::string_view note;  // what the help says of it beside its name, if anything
};

// The one list of the names --host takes.
constexpr HostName host_names[] = {
    {HostChoice::best, "best",
     "the default: a window where there is a desktop, else this terminal"},
    {HostChoice::window, "window", ""},
    {HostChoice::terminal, "terminal", ""},
    {HostChoice::headless, "headless", ""},
};

// The names of a list of choices (host_names, draw_method_names) as the help and the messages
// write them, "a, b, c or d", each with its note when `noted`.
template <typename Choices>
std::string choices_text(const Choices& choices, bool noted) {
  std::string text;
  const std::size_t count = std::size(choices);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += i + 1 == count ? " or " : ", ";
    text.append(choices[i].name);
    if (noted && !choices[i].note.empty()) text += " (" + std::string(choices[i].note) + ")";
  }
  return text;
}

// The same names, for the shell's completion.
template <typename Choices>
std::vector<std::string_view> choice_names(const Choices& choices) {
  std::vector<std::string_view> names;
  for (const auto& choice : choices) names.push_back(choice.name);
  return names;
}

HostChoice parse_host(std::string_view value) {
  for (const HostName& host : host_names)
    if (host.name == value) return host.host;
  bad_value("host", value, "expected " + choices_text(host_names, false));
}

const std::vector<OptionEntry>& option_table() {
  static const std::vector<OptionEntry> entries = {
      {"host",
       "NAME",
       Group::showing,
       "where to play the show: " + choices_text(host_names, true),
       [](Options& o, std::string_view v) { o.host = parse_host(v); },
       command_line,
       {choice_names(host_names), ""}},
      {"headless", "", Group::showing,
       "play the whole show at once on a virtual clock, showing nothing: a check that it runs "
       "(the same as --host headless)",
       [](Options& o, std::string_view) { o.host = HostChoice::headless; }},
      {"terminal-draw",
       "METHOD",
       Group::showing,
       "how the terminal draws the picture: " + choices_text(draw_method_names, true),
       [](Options& o, std::string_view v) {
         if (!draw_method_named(v))
           bad_value("terminal-draw", v, "expected " + choices_text(draw_method_names, false));
         o.terminal_draw = std::string(v);
       },
       command_line,
       {choice_names(draw_method_names), ""}},
      {"fullscreen", "", Group::showing,
       "open the window on the whole screen (f, F11 or Alt+Enter toggles it)",
       [](Options& o, std::string_view) { o.fullscreen = true; }},
      {"pace", "US", Group::timing,
       "how slowly the effects draw: microseconds for each pixel they read "
       "(default " +
           std::to_string(static_cast<int>(default_pace_us)) + "; 0 draws them at once)",
       [](Options& o, std::string_view v) {
         o.pace_us = parse_number("pace", v);
         if (!(o.pace_us >= 0 && o.pace_us <= 100000)) bad_value("pace", v, "expected 0 to 100000");
       },
       everywhere},
      {"clock-start", "HH:MM:SS[.cc]", Group::timing,
       "start the show's clock at this time of day instead of now; the countdown, and a "
       "recording's bytes, are then the same at every run",
       [](Options& o, std::string_view v) { o.clock_start = parse_time_of_day(v); }, everywhere},
      {"record",
       "FILE",
       Group::recording,
       "record the whole show in FILE, at once, showing nothing: by its extension an animated "
       "GIF (.gif, or no extension), H.264 video (.mp4), VP9 video for the web (.webm) or "
       "lossless video (.mkv); - writes to standard output",
       [](Options& o, std::string_view v) { o.record_path = parse_path("record", v); },
       command_line,
       {{}, "gif|mp4|webm|mkv"}},
      {"format",
       "NAME",
       Group::recording,
       "what --record writes, whatever the file's extension: gif, mp4, webm or mkv",
       [](Options& o, std::string_view v) {
         o.record_format = record_format_named(v);
         if (!o.record_format) bad_value("format", v, "expected gif, mp4, webm or mkv");
       },
       command_line,
       {{"gif", "mp4", "webm", "mkv"}, ""}},
      {"fps", "N", Group::recording,
       "a video at a constant N frames a second (1 to 240), each the screen of its moment, "
       "instead of one frame at each change of the screen",
       [](Options& o, std::string_view v) {
         const double n = parse_number("fps", v);
         if (!(n >= 1 && n <= Options::fastest_fps && n == std::floor(n)))
           bad_value("fps", v, "expected a whole number from 1 to 240");
         o.fps = static_cast<int>(n);
       }},
      {"screenshot",
       "FILE.png",
       Group::recording,
       "write the screen at the moment --at gives as a PNG in FILE.png; - writes to standard "
       "output",
       [](Options& o, std::string_view v) { o.screenshot_path = parse_path("screenshot", v); },
       command_line,
       {{}, "png"}},
      {"at", "SECONDS", Group::recording,
       "the moment of --screenshot, in seconds from the start (0 up to the show's end, about "
       "76)",
       [](Options& o, std::string_view v) { o.at_s = parse_seconds("at", v); }},
      {"start-at", "SECONDS", Group::playing,
       "begin at this moment, in seconds from the start (0 up to the show's end, about 76); "
       "a recording's clip begins there too",
       [](Options& o, std::string_view v) { o.start_at_s = parse_seconds("start-at", v); },
       everywhere},
      {"to", "SECONDS", Group::playing, "end a recording's clip at this moment (after --start-at)",
       [](Options& o, std::string_view v) { o.to_s = parse_seconds("to", v); }},
      {"paused", "", Group::playing, "open paused where it begins (Space plays)",
       [](Options& o, std::string_view) { o.paused = true; }, everywhere},
      {"loop", "", Group::playing,
       "play the show again after its end, until quit; a GIF recording loops forever",
       [](Options& o, std::string_view) { o.loop = true; }, everywhere},
      {"speed", "N", Group::playing, "play N times as fast (N from 0.01 to 1000; default 1)",
       [](Options& o, std::string_view v) {
         o.speed = parse_number("speed", v);
         if (!(o.speed >= Options::slowest_speed && o.speed <= Options::fastest_speed))
           bad_value("speed", v, "expected a number from 0.01 to 1000");
       },
       everywhere},
      {"scale", "N", Group::recording,
       "recordings and screenshots at 320N x 240N pixels: 4:3, each screen pixel a crisp block "
       "(N from 1 to 10; default 2, 640 x 480, and 5, 1600 x 1200, for a video)",
       [](Options& o, std::string_view v) {
         const double n = parse_number("scale", v);
         if (!(n >= 1 && n <= Options::largest_scale && n == std::floor(n)))
           bad_value("scale", v, "expected a whole number from 1 to 10");
         o.scale = static_cast<int>(n);
         o.scale_given = true;
       }},
      {"raw", "", Group::recording,
       "recordings and screenshots at the raw 320 x 200, one pixel per graphics screen pixel "
       "(the text screen's 16-pixel rows halved; a video's pixels marked 5:6 to show at 4:3)",
       [](Options& o, std::string_view) { o.raw_size = true; }},
      {"help", "", Group::general, "print this help (also -h) and exit",
       [](Options& o, std::string_view) { o.help = true; }, everywhere},
      {"version", "", Group::general, "print the version and the libraries it runs on, and exit",
       [](Options& o, std::string_view) { o.version = true; }, everywhere},
  };
  return entries;
}

// Edits (insertions, deletions, changes, swaps of neighbours) that turn `a` into `b`.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// The option a typo most likely meant: the nearest, if it is near enough to be a typo.
std::optional<std::string_view> nearest_option(std::string_view name) {
  std::optional<std::string_view> best;
  std::size_t best_distance = std::max<std::size_t>(2, name.size() / 3) + 1;
  for (const auto& entry : option_table()) {
    const std::size_t distance = edit_distance(name, entry.name);
    const bool prefix = name.size() >= 2 && entry.name.substr(0, name.size()) == name;
    if ((prefix && best_distance > 0) || distance < best_distance) {
      best = entry.name;
      best_distance = prefix ? 0 : distance;
    }
  }
  return best;
}

const OptionEntry& find_entry(std::string_view name) {
  for (const auto& entry : option_table())
    if (entry.name == name) return entry;
  std::string message = "unknown option '" + shown(dashed(name)) + "'";
  if (const auto guess = nearest_option(name)) message += "; did you mean " + dashed(*guess) + "?";
  throw UsageError(message);
}

// An address's name or value as typed: "%26" is "&", "%3A" is ":".
std::string percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned byte = 0;
    const char* first = text.data() + i + 1;
    const char* last = text.data() + std::min(text.size(), i + 3);
    const auto [end, error] = std::from_chars(first, last, byte, 16);
    if (last - first != 2 || error != std::errc() || end != last)
      throw UsageError("bad escape in the address: '" + shown(text) + "'");
    out += static_cast<char>(byte);
    i += 2;
  }
  return out;
}

// The page's short names for the player's options, as a link to a moment writes them.
struct PageAlias {
  std::string_view alias, name;
};
constexpr PageAlias page_aliases[] = {{"t", "start-at"}};

std::string page_alias_of(std::string name) {
  for (const PageAlias& a : page_aliases)
    if (name == a.alias) return std::string(a.name);
  return name;
}

std::string_view page_alias_for(std::string_view name) {
  for (const PageAlias& a : page_aliases)
    if (name == a.name) return a.alias;
  return {};
}

// Why the page refuses an option of the program's command line.
std::string not_on_the_page(std::string_view name) {
  std::string page_options;
  for (const auto& entry : option_table())
    if (entry.reach == everywhere && !entry.value_name.empty())
      page_options += (page_options.empty() ? "" : ", ") + std::string(entry.name);
  return "'" + std::string(name) +
         "' is an option of the program's command line, not of the page, which shows the show "
         "itself; the page's address takes " +
         page_options;
}

int parse_field(std::string_view text, std::string_view whole, int highest) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.size() != 2 || error != std::errc() || end != text.data() + text.size() || value < 0 ||
      value > highest)
    bad_value("clock-start", whole, "expected HH:MM:SS or HH:MM:SS.cc, e.g. 23:59:30");
  return value;
}

// Options that only one host reads, given beside another host, would be dropped without a word.
void check_hosts_agree(const Options& o) {
  const bool writes_file = o.record_path || o.screenshot_path;
  const char* file_option = o.record_path ? "--record" : "--screenshot";
  const auto refuse = [](const std::string& first, const std::string& second) {
    throw UsageError(first + " and " + second + " cannot be given together");
  };
  const std::string host_option = o.host == HostChoice::headless ? "--headless" : "--host";
  if (writes_file && o.host != HostChoice::best) refuse(file_option, host_option);
  const bool window_possible = o.host == HostChoice::best || o.host == HostChoice::window;
  if (o.fullscreen && writes_file) refuse("--fullscreen", file_option);
  if (o.fullscreen && !window_possible) refuse("--fullscreen", host_option);
  const bool terminal_possible = o.host == HostChoice::best || o.host == HostChoice::terminal;
  const bool draw_chosen = draw_method_named(o.terminal_draw) != DrawMethod::automatic;
  if (draw_chosen && writes_file) refuse("--terminal-draw", file_option);
  if (draw_chosen && !terminal_possible) refuse("--terminal-draw", host_option);
}

// The player's options belong to a live host; a recording takes only where it starts and ends.
void check_time_line_options(const Options& o) {
  const bool live = !o.record_path && !o.screenshot_path && o.host != HostChoice::headless;
  const std::string not_live = o.record_path       ? "--record"
                               : o.screenshot_path ? "--screenshot"
                                                   : "--headless";
  const auto refuse = [&](const char* option) {
    throw UsageError(std::string(option) + " and " + not_live + " cannot be given together");
  };
  if (o.paused && !live) refuse("--paused");
  if (o.loop && !live && o.record_format != RecordFormat::gif) refuse("--loop");
  if (o.start_at_s && !live && !o.record_path) refuse("--start-at");
  if (o.to_s && !o.record_path) throw UsageError("--to ends a --record, which is missing");
  // Show time moves in cycles of the timer: a shorter stretch holds no moment of the show.
  if (o.to_s && cycles_of_seconds(*o.to_s) <= cycles_of_seconds(o.start_at_s.value_or(0)))
    throw UsageError("--to must come at least one timer cycle (1/" + std::to_string(timer_hz) +
                     " s) after --start-at (and after 0)");
}

// A recording's format comes from --format or else from the file's extension, so that a name
// that tells none is refused before anything runs.
void settle_record_format(Options& o) {
  if (o.record_format && !o.record_path)
    throw UsageError("--format sets what a --record writes, which is missing");
  if (!o.record_path || o.record_format) return;
  o.record_format = record_format_of_path(*o.record_path);
  if (!o.record_format)
    throw UsageError("cannot tell the format of '" + shown(*o.record_path) +
                     "' from its extension: name it .gif, .mp4, .webm or .mkv, or give --format " +
                     std::string(record_format_names));
}

// A GIF's frames last what the screen's states last, in centiseconds; only a video has a rate.
void check_video_options(const Options& o) {
  if (o.fps && o.record_format.value_or(RecordFormat::gif) == RecordFormat::gif)
    throw UsageError("--fps sets the frame rate of a video --record (.mp4, .webm or .mkv)");
  if (o.loop && o.record_path && o.record_format != RecordFormat::gif)
    throw UsageError("--loop makes a GIF recording loop forever; a video has no such mark");
}

void check_combination(Options& o) {
  settle_record_format(o);
  check_video_options(o);
  check_hosts_agree(o);
  check_time_line_options(o);
  if (o.record_path && o.screenshot_path)
    throw UsageError("--record and --screenshot cannot be given together");
  if (o.screenshot_path && !o.at_s) throw UsageError("--screenshot needs --at SECONDS");
  if (o.at_s && !o.screenshot_path)
    throw UsageError("--at is the time of a --screenshot, which is missing");
  if (o.raw_size && o.scale_given) throw UsageError("--raw and --scale cannot be given together");
  if ((o.raw_size || o.scale_given) && !o.record_path && !o.screenshot_path)
    throw UsageError(
        "--raw and --scale set the size of a --record or --screenshot, which is missing");
}

constexpr std::string_view program_summary =
    "A one-minute VGA demo intro: four scenes on a 320 x 200, 256-colour screen, a countdown and "
    "a farewell on a 40 x 25 text screen. It plays in a window, else in the terminal, and "
    "records as an animated GIF, a PNG or a video.";

// The help's first examples: a command after the program's name, and what it does.
struct Example {
  std::string_view arguments;
  std::string_view does;
};
constexpr Example examples[] = {
    {"", "plays it in a window (or this terminal)"},
    {" --host terminal", "plays it in this terminal, also over SSH"},
    {" --record show.mp4", "records it as an MP4 video to post"},
};

// The help's lines fit a terminal of 80 columns, its last one left free (a character there
// wraps some terminals); the option stands in a column of its own.
constexpr std::size_t help_width = 79;
constexpr std::size_t help_column = 24;

// `words` broken into lines of at most `width` characters, at spaces.
std::vector<std::string> wrapped(std::string_view words, std::size_t width) {
  std::vector<std::string> lines{""};
  while (!words.empty()) {
    const auto space = words.find(' ');
    const std::string_view word = words.substr(0, space);
    words = space == std::string_view::npos ? std::string_view{} : words.substr(space + 1);
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width)
      lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
  }
  return lines;
}

}  // namespace

void append_help_line(std::string& text, const std::string& option, std::string_view help) {
  std::string left = "  " + option;
  if (left.size() + 2 > help_column) {
    text += left + '\n';
    left.clear();
  }
  for (const std::string& line : wrapped(help, help_width - help_column)) {
    left.resize(help_column, ' ');
    text += left + line + '\n';
    left.clear();
  }
}

Cycles parse_time_of_day(std::string_view text) {
  const bool hundredths = text.size() == 11;
  if ((text.size() != 8 && !hundredths) || text[2] != ':' || text[5] != ':' ||
      (hundredths && text[8] != '.'))
    bad_value("clock-start", text, "expected HH:MM:SS or HH:MM:SS.cc, e.g. 23:59:30");
  const TimeOfDay time{parse_field(text.substr(0, 2), text, 23),
                       parse_field(text.substr(3, 2), text, 59),
                       parse_field(text.substr(6, 2), text, 59),
                       hundredths ? parse_field(text.substr(9, 2), text, 99) : 0};
  // The start of the first timer tick whose reading is at or after the given time.
  const std::int64_t ticks_per_hundredth_den = tick_cycles * 100;
  const std::int64_t tick =
      (hundredths_of(time) * timer_hz + ticks_per_hundredth_den - 1) / ticks_per_hundredth_den;
  return tick * tick_cycles;
}

Options parse_options(const std::vector<std::string_view>& args) {
  Options options;
  bool options_ended = false;  // after "--": the program takes no other arguments
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i] == "-h" && !options_ended ? "--help" : args[i];
    if (arg == "--" && !options_ended) {
      options_ended = true;
      continue;
    }
    if (options_ended || arg.substr(0, 2) != "--" || arg.size() == 2)
      throw UsageError("unexpected argument '" + shown(arg) + "'");
    arg.remove_prefix(2);
    std::string_view value;
    bool has_value = false;
    if (const auto equals = arg.find('='); equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      has_value = true;
    }
    const OptionEntry& entry = find_entry(arg);
    if (entry.value_name.empty()) {
      if (has_value) throw UsageError("option '" + dashed(arg) + "' takes no value");
    } else if (!has_value) {
      if (i + 1 >= args.size()) throw UsageError("option '" + dashed(arg) + "' needs a value");
      value = args[++i];
    }
    entry.apply(options, value);
  }
  check_combination(options);
  return options;
}

Options parse_query(std::string_view query) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  std::vector<std::string> words;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    const auto equals = pair.find('=');
    const std::string name = page_alias_of(percent_decoded(pair.substr(0, equals)));
    const OptionEntry& entry = find_entry(name);
    if (entry.reach != everywhere) throw UsageError(not_on_the_page(name));
    words.push_back(dashed(name));  // a flag, whatever value the address gives it
    if (equals != std::string_view::npos && !entry.value_name.empty())
      words.push_back(percent_decoded(pair.substr(equals + 1)));
  }
  return parse_options(std::vector<std::string_view>(words.begin(), words.end()));
}

namespace {

// The player's keys, those that do the same on one line: "Space, p  pause / play".
void append_keys(std::string& text) {
  const auto bindings = key_bindings();
  for (std::size_t i = 0; i < bindings.size();) {
    std::string keys(bindings[i].label);
    std::size_t next = i + 1;
    for (; next < bindings.size() && bindings[next].action == bindings[i].action; ++next)
      keys += ", " + std::string(bindings[next].label);
    append_help_line(text, keys, bindings[i].help);
    i = next;
  }
}

// The examples in two columns, the commands as wide as the longest.
void append_examples(std::string& text, std::string_view program) {
  std::size_t widest = 0;
  for (const Example& example : examples)
    widest = std::max(widest, program.size() + example.arguments.size());
  for (const Example& example : examples) {
    std::string line = "  " + std::string(program) + std::string(example.arguments);
    line.resize(widest + 4, ' ');  // two to indent, two between
    text += line + std::string(example.does) + '\n';
  }
}

}  // namespace

std::string usage_text(std::string_view program) {
  std::string text = "usage: " + std::string(program) + " [OPTION]...\n";
  for (const std::string& line : wrapped(program_summary, help_width)) text += line + '\n';
  text += "\nExamples:\n";
  append_examples(text, program);
  std::string_view group;
  for (const OptionDoc& option : option_docs()) {
    if (option.group != group) text += '\n' + std::string(group = option.group) + ":\n";
    std::string written = dashed(option.name);
    if (!option.value_name.empty()) written += " " + std::string(option.value_name);
    append_help_line(text, written, option.help);
  }
  text += "\nKeys while it plays, in the window, the terminal and the web page:\n";
  append_keys(text);
  text += "\nExit status:\n";
  for (const ExitStatusDoc& status : exit_status_docs())
    append_help_line(text, status.status, status.meaning);
  return text;
}

std::string_view program_summary_text() {
  return program_summary;
}

std::span<const ExitStatusDoc> exit_status_docs() {
  static constexpr ExitStatusDoc statuses[] = {
      {"0", "the show ended, or the viewer closed it"},
      {"1", "a run-time error, the show cannot be shown here, or what it writes cannot be written"},
      {"2", "a bad command line"},
      {"128+N", "ended by signal N: 130 after Ctrl+C (SIGINT), 143 after SIGTERM"},
  };
  return statuses;
}

std::vector<OptionDoc> option_docs() {
  std::vector<OptionDoc> docs;
  for (const GroupTitle& group : group_titles)
    for (const auto& entry : option_table())
      if (entry.group == group.group)
        docs.push_back({entry.name, entry.value_name, group.title, entry.help,
                        entry.completion.words, entry.completion.file_extensions,
                        entry.reach == everywhere, page_alias_for(entry.name)});
  return docs;
}

}  // namespace intro
