#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host_settings.h"
#include "host/recorder/clipped_states.h"
#include "intro/show.h"
#include "output/picture.h"

namespace intro {

// The show, or a clip of it, as an animated GIF of `size`: every state the screen shows for at
// least one refresh, for as long as it shows it; played once, or with `loop` forever.
std::vector<std::uint8_t> gif_of_show(const ShowSettings& settings, Size size, Clip clip = {},
                                      bool show_progress = false, bool loop = false);

// The screen at show time `at` as a PNG of `size`. Throws when the show ends before `at`.
std::vector<std::uint8_t> png_of_moment(const ShowSettings& settings, Size size, Cycles at);

// The hosts that write them to `settings.output.path` (see OutputFile), at its scale and,
// for the screenshot, its moment; the progress bar is drawn when standard error is a terminal.
// They give 0, or throw when the file cannot be written or the moment lies after the show.
int run_recording(const HostSettings& settings);
int run_screenshot(const HostSettings& settings);

// The libraries the recordings are written with: "giflib 5.2.1, libpng 1.6.39, libavcodec ...",
// or "..., video: not installed (why)" when the video encoder's plugin cannot be loaded.
std::string recorder_libraries();

}  // namespace intro
