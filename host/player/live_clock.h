#pragma once
#include <chrono>

namespace intro {

// Where the live player reads the wall clock: the steady clock, or a test's own, which moves only
// when the test's screen waits.
class LiveClock {
 public:
  using time_point = std::chrono::steady_clock::time_point;
  using duration = std::chrono::steady_clock::duration;

  virtual ~LiveClock() = default;
  virtual time_point now() const = 0;
};

// The steady clock of the machine.
const LiveClock& steady_clock();

}  // namespace intro
