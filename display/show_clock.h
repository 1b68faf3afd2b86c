#pragma once
#include <cstdint>

#include "display/clock.h"
#include "display/display.h"
#include "display/presenter.h"

namespace intro {

// The show's one time line, shared by every host. The time of day is kept in timer ticks from a
// start, and only moves forward: by the pace of the effects' pixel reads, and by a clock reading
// that would see the same tick with nothing changed since the last one, which waits for the next
// tick instead of spinning.
class ShowClock final : public Clock {
 public:
  // `start_of_day`: cycles since midnight when the show begins. `pixel_read_cost`: show time that
  // one pixel read of an effect takes (0 for instant effects).
  ShowClock(const Display& display, Presenter& presenter, Cycles start_of_day,
            Cycles pixel_read_cost);

  float seconds_since_midnight() override;
  void charge_pixel_read() override;

  // Cycles since the show began.
  Cycles now() const { return now_; }

 private:
  void advance_to(Cycles until);
  std::int64_t tick_now() const { return (start_of_day_ + now_) / tick_cycles; }

  const Display& display_;
  Presenter& presenter_;
  Cycles start_of_day_;
  Cycles pixel_read_cost_;
  Cycles now_ = 0;
  std::int64_t last_tick_ = -1;
  std::uint64_t changes_at_last_reading_ = 0;
};

}  // namespace intro
