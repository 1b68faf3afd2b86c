#pragma once
#include <cstdint>

namespace intro {

// Show time is counted in cycles of the PC's programmable interval timer, whose input runs at
// 1193182 Hz: a timer tick (65536 cycles, about 18.2 a second) and an effect's pixel read are then
// whole numbers, and nothing drifts.
using Cycles = std::int64_t;

inline constexpr Cycles timer_hz = 1'193'182;
inline constexpr Cycles tick_cycles = 65'536;

constexpr double seconds_of(Cycles c) {
  return static_cast<double>(c) / timer_hz;
}
constexpr Cycles cycles_of_seconds(double s) {
  return static_cast<Cycles>(s * timer_hz);
}
// Rounded to the nearest cycle, for durations given in microseconds.
constexpr Cycles cycles_of_microseconds(double us) {
  return static_cast<Cycles>(us * timer_hz / 1e6 + 0.5);
}

}  // namespace intro
