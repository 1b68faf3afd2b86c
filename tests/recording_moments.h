#pragma once
// What the recorder's tests compare recordings with: the core's screens at the title pause, the
// credits pause, a still moment of the countdown and the farewell of a midday show.
#include <gtest/gtest.h>

#include <vector>

#include "display/frame.h"
#include "host/headless/displays_at.h"
#include "host/headless/refresh_sampler.h"
#include "host/recorder/clipped_states.h"
#include "output/picture.h"
#include "test_support.h"

namespace intro::testing {

// The screen pixel that picture pixel (x, y) must show, where each screen pixel is a block of
// whole pixels: `scale` wide, and as tall as the picture's height over the screen's rows.
inline std::uint8_t expected_pixel(const Frame& screen, Size size, int scale, int x, int y) {
  return screen.at(x / scale, y / (size.height / screen.height));
}

// The title pause, the credits pause, a moment of the countdown away from its changes, and the
// farewell: the moments the recordings are compared with the core's displays at.
struct Moments {
  std::vector<Cycles> at;
  std::vector<const char*> names;
};

inline Moments moments_to_compare(const ShownDisplays& show) {
  // The countdown moment: its display stays the same from 30 ms before to 10 ms after, so that the
  // GIF's refresh and centisecond steps cannot fall on a change.
  Cycles countdown = 0;
  for (Cycles at = cycles_of_seconds(40.0); countdown == 0 && at < cycles_of_seconds(40.2);
       at += cycles_of_seconds(0.005)) {
    const Stretch still = show.unchanged_around(at);
    if (still.from <= at - cycles_of_seconds(0.03) && still.until > at + cycles_of_seconds(0.01))
      countdown = at;
  }
  EXPECT_GT(countdown, 0);
  return {{cycles_of_seconds(3.0), cycles_of_seconds(9.0), countdown,
           show.length - cycles_of_seconds(2.0)},
          {"title pause", "credits pause", "countdown", "farewell"}};
}

// A midday show with the core's displays at the moments the recordings are compared at.
class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    const ShownDisplays whole = displays_at(settings, {});
    length = whole.length;
    moments = moments_to_compare(whole);
    displays = displays_at(settings, moments.at).displays;
    ASSERT_EQ(displays.size(), 4u);
    EXPECT_EQ(displays[0].graphics(), expected_title());
    EXPECT_EQ(displays[2].kind(), ScreenKind::graphics);
    EXPECT_EQ(displays[3].kind(), ScreenKind::text);
  }
  const ShowSettings settings = show_starting_at("12:00:00");
  Cycles length = 0;
  Moments moments;
  std::vector<Display> displays;
};

// The displays a monitor shows at a clip's start and at its end: those of the last refreshes by
// then.
inline ShownDisplays clip_ends_on_screen(const ShowSettings& settings, Clip clip) {
  const auto last_refresh_by = [](Cycles t) {
    std::int64_t k = 0;
    while (refresh_time(k + 1) <= t) ++k;
    return refresh_time(k);
  };
  return displays_at(settings, {last_refresh_by(clip.from), last_refresh_by(*clip.to - 1)});
}

}  // namespace intro::testing
