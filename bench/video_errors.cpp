// How far a recorded video's every frame is from the show: ffmpeg decodes it, by the colour tags
// it carries and as a player that reads none (limited-range BT.709; not for RGB), and each
// screen pixel's colour is read at the centre of its block of picture pixels and compared with the
// palette's, channel by channel. The tests compare a few moments; this reads every frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "display/exit_status.h"
#include "display/palette.h"
#include "host/headless/refresh_sampler.h"
#include "host/recorder/video_time_line.h"
#include "intro/show.h"
#include "output/picture.h"

namespace intro {
namespace {

// Every state's screen, in order.
std::vector<Frame> state_screens(const ShowSettings& settings) {
  struct Screens final : ScreenStates {
    void begin_state(const Frame& frame, Cycles) override { screens.push_back(frame); }
    void end(Cycles) override {}
    std::vector<Frame> screens;
  } states;
  RefreshSampler sampler(states);
  run_show(sampler, settings);
  return std::move(states.screens);
}

// All that `command` prints, its first line.
std::string first_line_of(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  if (pclose(pipe) != 0 || !read) throw std::runtime_error(command + " failed");
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

struct VideoShape {
  Size size;
  bool rgb;
};

VideoShape shape_of(const std::string& path) {
  const std::string fields = first_line_of(
      "ffprobe -v error -select_streams v:0 -show_entries stream=width,height,pix_fmt"
      " -of csv=p=0 '" +
      path + "'");
  const auto first = fields.find(','), second = fields.find(',', first + 1);
  if (first == std::string::npos || second == std::string::npos)
    throw std::runtime_error("ffprobe: " + fields);
  return {{std::stoi(fields.substr(0, first)), std::stoi(fields.substr(first + 1, second))},
          fields.substr(second + 1).starts_with("gbr")};
}

// The largest difference found, and where.
struct Worst {
  int difference = -1;
  std::size_t frame = 0;
  Point pixel;
  std::uint8_t index = 0;
  Rgb8 got{};
};

struct FrameErrors {
  Worst worst;
  std::vector<std::size_t> frames_over;  // over the limit
};

int largest_in_frame(const std::uint8_t* rgb, Size size, const Frame& screen, Worst& where) {
  int largest = 0;
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x) {
      const Rect block = scaled_region(screen, size, {x, y, 1, 1});
      if (block.empty()) continue;
      const int px = block.x + block.width / 2, py = block.y + block.height / 2;
      const std::uint8_t* got = rgb + 3 * (static_cast<std::size_t>(py) * size.width + px);
      const Rgb8 want = palette_rgb(screen.at(x, y));
      const int d = std::max(
          {std::abs(got[0] - want.r), std::abs(got[1] - want.g), std::abs(got[2] - want.b)});
      if (d > largest) largest = d;
      if (d > where.difference) where = {d, 0, {x, y}, screen.at(x, y), {got[0], got[1], got[2]}};
    }
  return largest;
}

FrameErrors errors_of(const std::string& path, const VideoShape& shape, bool by_tags,
                      const VideoTimeLine& line, const std::vector<Frame>& screens, int limit) {
  const std::string conversion = by_tags ? "" : " -vf scale=in_color_matrix=bt709:in_range=tv";
  const std::string command = "ffmpeg -v error -i '" + path + "'" + conversion +
                              " -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(shape.size.width) *
                                static_cast<std::size_t>(shape.size.height));
  FrameErrors errors;
  std::size_t frame = 0;
  for (; std::fread(rgb.data(), 1, rgb.size(), pipe) == rgb.size(); ++frame) {
    if (frame >= line.frames.size()) break;
    Worst here;
    const int d =
        largest_in_frame(rgb.data(), shape.size, screens.at(line.frames[frame].state), here);
    here.frame = frame;
    if (d > errors.worst.difference) errors.worst = here;
    if (d > limit) errors.frames_over.push_back(frame);
  }
  pclose(pipe);
  if (frame != line.frames.size())
    throw std::runtime_error("decoded " + std::to_string(frame) + " frames, the time line has " +
                             std::to_string(line.frames.size()));
  return errors;
}

void report(const char* decode, const FrameErrors& e, const VideoTimeLine& line, int limit) {
  const Worst& w = e.worst;
  const Rgb8 want = palette_rgb(w.index);
  std::printf(
      "%s: largest %d at frame %zu (%.3f s), screen pixel (%d, %d) colour %d: (%d, %d, %d)"
      " for (%d, %d, %d); %zu frames over %d",
      decode, w.difference, w.frame,
      static_cast<double>(line.frames[w.frame].pts) / line.ticks_per_second, w.pixel.x, w.pixel.y,
      w.index, w.got.r, w.got.g, w.got.b, want.r, want.g, want.b, e.frames_over.size(), limit);
  for (std::size_t i = 0; i < e.frames_over.size() && i < 20; ++i)
    std::printf("%s%zu", i == 0 ? ": " : " ", e.frames_over[i]);
  std::printf("%s\n", e.frames_over.size() > 20 ? " ..." : "");
}

}  // namespace
}  // namespace intro

// video_errors VIDEO HH:MM:SS [FPS [LIMIT]]: VIDEO recorded of the whole show that starts at that
// time of day (`intro --record VIDEO --clock-start HH:MM:SS`, with `--fps FPS` if given); exits 1
// when a block centre is more than LIMIT (default 4) off.
int main(int argc, char** argv) {
  using namespace intro;
  if (argc < 3 || argc > 5) {
    std::fputs("usage: video_errors VIDEO HH:MM:SS [FPS [LIMIT]]\n", stderr);
    return exit_usage;
  }
  try {
    const std::string path = argv[1];
    ShowSettings settings;
    settings.start_of_day = parse_time_of_day(argv[2]);
    const int fps = argc > 3 ? std::atoi(argv[3]) : 0;
    const int limit = argc > 4 ? std::atoi(argv[4]) : 4;
    const VideoTimeLine line = video_time_line(state_times(settings), fps);
    const std::vector<Frame> screens = state_screens(settings);
    const VideoShape shape = shape_of(path);
    bool within = true;
    for (const bool by_tags : {true, false}) {
      if (!by_tags && shape.rgb) continue;  // RGB has no range to guess
      const FrameErrors e = errors_of(path, shape, by_tags, line, screens, limit);
      report(by_tags ? "by its tags" : "as limited BT.709", e, line, limit);
      within = within && e.frames_over.empty();
    }
    return within ? exit_success : exit_failure;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "video_errors: %s\n", error.what());
    return exit_failure;
  }
}
