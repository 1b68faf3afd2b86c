#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "host/headless/refresh_sampler.h"
#include "host/recorder/frame_delays.h"
#include "host/recorder/gif_image.h"
#include "output/picture.h"

namespace intro {

// Turns screen states into an animated GIF of `size`, played once or with `loop` forever. Each
// state becomes an image of the rectangle that changed since the state before; a state's delay,
// the centiseconds from its start to the next one's, is known only when the next one begins (fed
// through GifSteps, no delay is under 2 cs). The images are encoded at the end, once the colours
// the whole recording shows are known, on up to `threads` threads.
class GifRecording final : public ScreenStates {
 public:
  // `pixel_aspect`: the pixels' width over their height, as the GIF says it.
  GifRecording(Size size, bool loop, double pixel_aspect = 1)
      : size_(size), loop_(loop), pixel_aspect_(pixel_aspect) {}

  void begin_state(const Frame& frame, Cycles start) override;
  void end(Cycles end) override;

  std::vector<std::uint8_t> finish(int threads);

 private:
  void count_colours(const ScreenPart& part);
  int delay_until(Cycles t);

  Size size_;
  bool loop_;
  double pixel_aspect_;
  long long last_start_cs_ = 0;
  std::vector<PictureChange> changes_;
  std::array<int, 256> images_showing_{};
  Frame last_;
};

// The threads to encode a GIF on: one for each core this process may run on, up to 4 (the show's
// images are many and small, so more gain little).
int gif_encoding_threads();

}  // namespace intro
