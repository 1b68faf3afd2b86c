#pragma once
#include "intro/intro.h"

namespace intro {

inline constexpr float pause_length_s = 5.0f;

// Reads the clock until more than `limit` seconds have passed since the first reading.
void pause_seconds(Intro& intro, float limit);

// Seconds from `start_time` to a fresh clock reading, formed in double precision.
double elapsed_seconds(Intro& intro);

}  // namespace intro
