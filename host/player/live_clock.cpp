/*
 * Supplies the machine's steady clock as one shared LiveClock, created on first use.
 */
#include "host/player/live_clock.h"

namespace intro {

namespace {
class SteadyClock final : public LiveClock {
 public:
  time_point now() const override { return std::chrono::steady_clock::now(); }
};
}  // namespace

const LiveClock& steady_clock() {
  static const SteadyClock clock;
  return clock;
}

}  // namespace intro
