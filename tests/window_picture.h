#pragma once
// What a window of the window host should show: the core's screen, fitted at 4:3 between black
// bars, compared with the window's pixels at the centre of each screen pixel's place.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "display/frame.h"
#include "display/geometry.h"
#include "display/palette.h"
#include "host/headless/displays_at.h"
#include "test_support.h"
#include "x_server.h"

namespace intro::testing {

inline constexpr const char* window_clock_start = "12:00:00";

// The core's screens at `moments_s` of the show, from the same show on the virtual host.
inline std::vector<Frame> screens_at(const std::vector<double>& moments_s) {
  std::vector<Cycles> moments;
  for (const double s : moments_s) moments.push_back(cycles_of_seconds(s));
  const ShownDisplays shown = displays_at(show_starting_at(window_clock_start), moments);
  std::vector<Frame> frames;
  for (const Display& display : shown.displays) frames.push_back(render_frame(display));
  return frames;
}

// What a desktop shows of a window: the window's own pixels, without a frame or title bar, and
// where the desktop's pointer may stand over them (those pixels are not looked at).
struct WindowShot {
  Screenshot pixels;
  Rect hidden;

  Size size() const { return {pixels.width, pixels.height}; }
};

// Where the 4:3 picture lies in a window: all of a 4:3 window, or centred between black bars.
inline Rect picture_area(Size window) {
  if (window.width * 3 > window.height * 4) {
    const int width = window.height * 4 / 3;
    return {(window.width - width) / 2, 0, width, window.height};
  }
  const int height = window.width * 3 / 4;
  return {0, (window.height - height) / 2, window.width, height};
}

// How a window's pixels differ from a frame: the frame's pixels shown in another colour than the
// palette gives (looked at in the centre of each pixel's place in the picture) and the letterbox
// pixels that are not black, with the first of them for a failure's message.
struct PictureDifference {
  int wrong = 0;
  Point first;
  Rgb8 got{}, wanted{};
};

inline PictureDifference difference(const WindowShot& shot, const Frame& frame) {
  const Rect picture = picture_area(shot.size());
  PictureDifference found;
  const auto look = [&](Point at, Rgb8 wanted) {
    if (shot.hidden.contains(at)) return;
    const Rgb8 got = shot.pixels.at(at.x, at.y);
    if (got == wanted) return;
    if (found.wrong++ == 0) found.first = at, found.got = got, found.wanted = wanted;
  };
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      look({picture.x + static_cast<int>((x + 0.5) * picture.width / frame.width),
            picture.y + static_cast<int>((y + 0.5) * picture.height / frame.height)},
           palette_rgb(frame.at(x, y)));
  for (int y = 0; y < shot.pixels.height; ++y)
    for (int x = 0; x < shot.pixels.width; ++x)
      if (!picture.contains({x, y})) look({x, y}, Rgb8{0, 0, 0});
  return found;
}

inline std::string text_of(Size size) {
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

inline std::string text_of(Rgb8 c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// "960 x 720, 15 pixels wrong, the first at (856, 278): #ffffff for #000000".
inline std::string text_of(const WindowShot& shot, const PictureDifference& difference) {
  std::string text =
      text_of(shot.size()) + ", " + std::to_string(difference.wrong) + " pixels wrong";
  if (difference.wrong > 0)
    text += ", the first at (" + std::to_string(difference.first.x) + ", " +
            std::to_string(difference.first.y) + "): " + text_of(difference.got) + " for " +
            text_of(difference.wanted);
  return text;
}

// Writes the window's pixels as a PPM picture, for a look at what a failed test saw.
inline void write_ppm(const Screenshot& shot, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fprintf(file, "P6\n%d %d\n255\n", shot.width, shot.height);
  for (const Rgb8 p : shot.pixels) {
    const unsigned char rgb[] = {p.r, p.g, p.b};
    std::fwrite(rgb, 1, sizeof rgb, file);
  }
  std::fclose(file);
}

}  // namespace intro::testing
