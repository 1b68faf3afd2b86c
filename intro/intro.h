#pragma once
#include <cstdint>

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

// Runs the four scenes in order, then ends the program (the host then exits with code 0).
void run_intro(Intro& intro);

void title_scene(Intro& intro);
void credits_scene(Intro& intro);
void logo_scene(Intro& intro);
void run_countdown(Intro& intro);
void farewell_scene(Intro& intro);

}  // namespace intro
