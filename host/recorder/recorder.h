#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/recorder/picture.h"
#include "intro/show.h"

namespace intro {

// The whole show as an animated GIF of `size`: every state the screen shows for at least one
// refresh, for as long as it shows it.
std::vector<std::uint8_t> gif_of_show(const ShowSettings& settings, PictureSize size, bool show_progress = false);

// The screen at show time `at` as a PNG of `size`. Throws when the show ends before `at`.
std::vector<std::uint8_t> png_of_moment(const ShowSettings& settings, PictureSize size, Cycles at);

// The same, written to `path` (see OutputFile); the progress bar is drawn when standard error is
// a terminal.
void record_show(const ShowSettings& settings, PictureSize size, const std::string& path);
void take_screenshot(const ShowSettings& settings, PictureSize size, Cycles at, const std::string& path);

}  // namespace intro
