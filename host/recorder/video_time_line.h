#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/show_time.h"
#include "host/recorder/clipped_states.h"
#include "intro/show.h"

namespace intro {

// When each screen state of a recording begins, from the recording's start, and when it ends.
struct StateTimes {
  std::vector<Cycles> starts;
  Cycles end = 0;
};

// The states of `clip` of the show, timed on the virtual clock. Throws std::logic_error when the
// clip holds no screen.
StateTimes state_times(const ShowSettings& settings, Clip clip = {});

// One frame of a video: the state it shows, and when and how long, in the stream's ticks.
struct VideoFrame {
  std::size_t state;
  std::int64_t pts, duration;
};

// A video's frames, and its clock: `ticks_per_second` ticks a second, about `frames_per_second`
// frames a second (frames_per_second_num / frames_per_second_den).
struct VideoTimeLine {
  std::int64_t ticks_per_second;
  std::int64_t frames_per_second_num, frames_per_second_den;
  std::vector<VideoFrame> frames;
};

// One frame for each state, at the refresh that first shows it, on a clock on which every refresh
// falls on a tick; the last is held to the end. With `fps`, instead `fps` frames a second, each
// showing the state on screen at its moment, the last one reaching the end or just past it.
VideoTimeLine video_time_line(const StateTimes& times, int fps = 0);

// A stretch of frames, first to one past the last.
struct FrameRange {
  std::size_t first, end;
};

// The frames cut into at most `most_stretches` stretches to encode apart, so that the machine's
// cores share the work; each begins with a key frame, at a multiple of `key_frame_interval`,
// where the encoder puts one anyway, so that cutting adds none. How they are cut depends on the
// frames alone, so that a recording's bytes do not depend on the machine.
std::vector<FrameRange> encoding_stretches(std::size_t frames, std::size_t most_stretches,
                                           std::size_t key_frame_interval);

}  // namespace intro
