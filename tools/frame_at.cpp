// Prints the core's screens at chosen moments of a show, so that a test of a live host can compare
// what that host shows with what the core draws. The show runs on the virtual clock with the
// options of a web address's query; a moment below zero counts back from the show's end.
//
//   frame_at 'speed=8&clock-start=12:00:00' 2.0 8.0 -2.0
//
// Writes one JSON object: the show's length and, for each moment, the span of show time in which
// the screen shown then stayed unchanged, its size and its pixels as hex RGB.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/settings.h"
#include "display/exit_status.h"
#include "display/frame.h"
#include "display/palette.h"
#include "host/headless/displays_at.h"
#include "host/standard_output.h"
#include "intro/show.h"

namespace intro {
namespace {

// The moment of a show of `length` that `text` names. Its range is checked while it is still
// seconds, since turning a number beyond every count of cycles into one is undefined.
Cycles moment_in_show(std::string_view text, Cycles length) {
  const std::string copy(text);
  char* end = nullptr;
  const double s = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(s))
    throw UsageError("bad moment '" + copy + "': expected seconds");
  const auto outside = [&] { return UsageError("moment " + copy + " lies outside the show"); };
  if (std::fabs(s) > seconds_of(length)) throw outside();
  const Cycles at = s < 0 ? length + cycles_of_seconds(s) : cycles_of_seconds(s);
  if (at < 0 || at >= length) throw outside();
  return at;
}

std::string hex_rgb(const Frame& frame) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(frame.indices.size() * 6);
  for (const std::uint8_t index : frame.indices) {
    const Rgb8 c = palette_rgb(index);
    for (const std::uint8_t v : {c.r, c.g, c.b}) {
      hex += digits[v >> 4];
      hex += digits[v & 15];
    }
  }
  return hex;
}

std::string frames_json(std::string_view query, const std::vector<std::string_view>& moment_args) {
  const Options options = parse_query(query);
  if (!options.clock_start)
    throw UsageError("the query must set clock-start, or the show's clock follows the local time");
  const ShowSettings settings = settings_of(options).show;
  const Cycles length = displays_at(settings, {}).length;
  std::vector<Cycles> moments;
  for (const auto arg : moment_args) {
    const Cycles at = moment_in_show(arg, length);
    if (!moments.empty() && at < moments.back())
      throw UsageError("the moments must come in the show's order");
    moments.push_back(at);
  }
  const ShownDisplays run = displays_at(settings, moments);
  std::string json = "{\"length_s\": " + std::to_string(seconds_of(run.length)) + ", \"frames\": [";
  for (std::size_t i = 0; i < moments.size(); ++i) {
    const Stretch span = run.unchanged_around(moments[i]);
    const Frame frame = render_frame(run.displays[i]);
    if (i > 0) json += ", ";
    json += "{\"at_s\": " + std::to_string(seconds_of(moments[i])) +
            ", \"from_s\": " + std::to_string(seconds_of(span.from)) +
            ", \"until_s\": " + std::to_string(seconds_of(span.until)) +
            ", \"width\": " + std::to_string(frame.width) +
            ", \"height\": " + std::to_string(frame.height) + ", \"rgb\": \"" + hex_rgb(frame) +
            "\"}";
  }
  return json + "]}\n";
}

}  // namespace
}  // namespace intro

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: frame_at QUERY [SECONDS]...\n", stderr);
    return intro::exit_usage;
  }
  try {
    const std::string json =
        intro::frames_json(argv[1], std::vector<std::string_view>(argv + 2, argv + argc));
    intro::StandardOutput out("frame_at");
    return out.write(json) && out.flush() ? intro::exit_success : intro::exit_failure;
  } catch (const intro::UsageError& error) {
    std::fprintf(stderr, "frame_at: %s\n", error.what());
    return intro::exit_usage;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "frame_at: %s\n", error.what());
    return intro::exit_failure;
  }
}
