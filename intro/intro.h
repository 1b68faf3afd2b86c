#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "display/clock.h"
#include "display/display.h"

namespace intro {

// The state all scenes share, with the display and clock they work on.
struct Intro {
  Display& display;
  Clock& clock;
  std::int16_t scan_x = 0;  // column counter of every scanning loop
  std::int16_t scan_y = 0;  // row counter of every scanning loop
  float start_time = 0.0f;  // reference time of the current wait or countdown, in seconds
};

void title_scene(Intro& intro);
void credits_scene(Intro& intro);
void logo_scene(Intro& intro);
void run_countdown(Intro& intro);
void farewell_scene(Intro& intro);

// The four scenes in the order they run, with the names a viewer knows them by.
struct Scene {
  std::string_view name;
  void (*run)(Intro& intro);
};
inline constexpr std::array<Scene, 4> scenes = {{
    {"title", title_scene},
    {"credits", credits_scene},
    {"logo and countdown", logo_scene},
    {"farewell", farewell_scene},
}};

// Runs the four scenes in order, telling `scene_begins` of each, then ends the program (the
// host then exits with code 0).
void run_intro(Intro& intro, const std::function<void(std::string_view)>& scene_begins = {});

}  // namespace intro
