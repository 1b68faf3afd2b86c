/*
 * Times a recording and plans its encoding: a run of the show on its virtual clock gives the
 * moments at which states begin, these become frames timed in ticks, and the frames are cut into
 * stretches. A frame names its state by its index among the starts, so its encoder must count the
 * same clip's states in the same order.
 */
#include "host/recorder/video_time_line.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "host/headless/refresh_sampler.h"

namespace intro {

namespace {

// Keeps when each state begins.
class StateClock final : public ScreenStates {
 public:
  void begin_state(const Frame&, Cycles start) override { times.starts.push_back(start); }
  void end(Cycles end) override { times.end = end; }
  StateTimes times;
};

}  // namespace

StateTimes state_times(const ShowSettings& settings, Clip clip) {
  StateClock clock;
  ClippedStates clipped(clock, clip);
  RefreshSampler sampler(clipped);
  run_show(sampler, settings);
  if (clock.times.starts.empty()) throw std::logic_error("a show without a screen");
  return std::move(clock.times);
}

namespace {

// A refresh lasts 800 x 449 dots of the 25.175 MHz dot clock: 1796 ticks of 1/125875 s.
constexpr std::int64_t refresh_ticks_per_second = 125'875;
constexpr std::int64_t ticks_per_refresh = 1'796;

// Adding half the divisor first rounds to the nearest tick, for times from zero up.
std::int64_t ticks_of(Cycles t, std::int64_t ticks_per_second) {
  return (t * ticks_per_second + timer_hz / 2) / timer_hz;
}

VideoTimeLine frame_at_each_state(const StateTimes& times) {
  VideoTimeLine line{refresh_ticks_per_second, refresh_ticks_per_second, ticks_per_refresh, {}};
  const std::size_t count = times.starts.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t pts = ticks_of(times.starts[i], line.ticks_per_second);
    const Cycles until = i + 1 < count ? times.starts[i + 1] : times.end;
    const std::int64_t end = ticks_of(until, line.ticks_per_second);
    // The difference of two rounded moments, so that rounding errors do not add up; a state too
    // short for a tick still gets one.
    line.frames.push_back({i, pts, std::max<std::int64_t>(end - pts, 1)});
  }
  return line;
}

VideoTimeLine frames_at_a_rate(const StateTimes& times, int fps) {
  VideoTimeLine line{fps, fps, 1, {}};
  const std::int64_t count = std::max<std::int64_t>(
      1, (times.end * fps + timer_hz - 1) / timer_hz);  // enough to reach the end
  std::size_t state = 0;
  for (std::int64_t k = 0; k < count; ++k) {
    // Worked out from k afresh, so that rounding does not add up; a state that comes and goes
    // between two moments gets no frame.
    const Cycles moment = k * timer_hz / fps;
    while (state + 1 < times.starts.size() && times.starts[state + 1] <= moment) ++state;
    line.frames.push_back({state, k, 1});
  }
  return line;
}

}  // namespace

VideoTimeLine video_time_line(const StateTimes& times, int fps) {
  if (times.starts.empty()) return {refresh_ticks_per_second, 1, 1, {}};
  return fps > 0 ? frames_at_a_rate(times, fps) : frame_at_each_state(times);
}

std::vector<FrameRange> encoding_stretches(std::size_t frames, std::size_t most_stretches,
                                           std::size_t key_frame_interval) {
  const std::size_t intervals = (frames + key_frame_interval - 1) / key_frame_interval;
  const std::size_t count = std::clamp<std::size_t>(intervals, 1, most_stretches);
  // For 900 frames, an interval of 250 and at most 3 stretches, 4 intervals give cuts at 0, 250,
  // 500 and 900, the last held down from 1000. No frames give one empty stretch.
  const auto frame_of = [&](std::size_t i) {
    return std::min(frames, intervals * i / count * key_frame_interval);
  };
  std::vector<FrameRange> stretches;
  for (std::size_t i = 0; i < count; ++i) stretches.push_back({frame_of(i), frame_of(i + 1)});
  return stretches;
}

}  // namespace intro
