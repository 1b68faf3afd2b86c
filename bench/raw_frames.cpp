// Writes the show to standard output as raw RGB frames (3 bytes a pixel, row by row), one for
// every 70.086 Hz refresh of the screen, at the recorder's picture size: the input of the
// recording benchmark's comparison with a general-purpose encoder.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "display/exit_status.h"
#include "display/palette.h"
#include "host/headless/refresh_sampler.h"
#include "intro/show.h"
#include "output/picture.h"

namespace intro {
namespace {

class RawFrames final : public ScreenStates {
 public:
  explicit RawFrames(Size size) : size_(size) {}

  void begin_state(const Frame& frame, Cycles start) override {
    write_until(start);
    scale_into(frame, size_, {0, 0, size_.width, size_.height}, indices_);
    colour_bytes(indices_, false, rgb_);
  }
  void end(Cycles end) override { write_until(end); }
  std::int64_t frames() const { return refresh_; }

 private:
  // One copy of the state held for every refresh before `t`.
  void write_until(Cycles t) {
    for (; refresh_time(refresh_) < t; ++refresh_) std::fwrite(rgb_.data(), 1, rgb_.size(), stdout);
  }

  Size size_;
  std::vector<std::uint8_t> indices_, rgb_;
  std::int64_t refresh_ = 0;
};

}  // namespace
}  // namespace intro

// raw_frames SCALE HH:MM:SS: the pictures at 320 SCALE x 240 SCALE, or 320 x 200 for SCALE raw,
// of the show that starts at that time of day.
int main(int argc, char** argv) {
  using namespace intro;
  if (argc != 3) {
    std::fputs("usage: raw_frames SCALE|raw HH:MM:SS\n", stderr);
    return exit_usage;
  }
  const std::string_view scale = argv[1];
  const Size size = scale == "raw" ? raw_picture_size() : scaled_picture_size(std::atoi(argv[1]));
  if (size.width <= 0) {
    std::fputs("raw_frames: bad SCALE\n", stderr);
    return exit_usage;
  }
  ShowSettings settings;
  settings.start_of_day = parse_time_of_day(argv[2]);
  RawFrames frames(size);
  RefreshSampler sampler(frames);
  run_show(sampler, settings);
  std::fflush(stdout);
  std::fprintf(stderr, "raw_frames: %lld frames of %d x %d\n",
               static_cast<long long>(frames.frames()), size.width, size.height);
  return exit_success;
}
