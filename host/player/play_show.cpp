/*
 * Runs the show from its beginning for every seek and every loop, dropping the stretches that end
 * by the wanted show time. The control hears of the jump once per run, before the live presenter
 * gets its first stretch or the finish. A seek is caught here, while a stop passes on to the
 * caller.
 */
#include "host/player/play_show.h"

namespace intro {

namespace {

// Passes the show by at once up to `from`, then hands it to the live host.
class Skipper final : public Presenter {
 public:
  Skipper(Presenter& live, PlayControl& control, Cycles from)
      : live_(live), control_(control), from_(from) {}

  void show_until(const Display& display, Cycles until) override {
    // With from_ at 100, a stretch ending at 100 is dropped and one ending at 150 goes through
    // whole.
    if (until <= from_) return;
    hand_over();
    live_.show_until(display, until);
  }
  void scene_begins(std::string_view scene, Cycles at) override { live_.scene_begins(scene, at); }
  void finish(const Display& display, Cycles at) override {
    hand_over();
    live_.finish(display, at);
  }

 private:
  void hand_over() {
    if (handed_over_) return;
    control_.jump_to(from_);
    handed_over_ = true;
  }

  Presenter& live_;
  PlayControl& control_;
  Cycles from_;
  bool handed_over_ = false;
};

}  // namespace

void play_show(Presenter& live, PlayControl& control, const ShowSettings& settings) {
  Cycles from = control.start_at();
  for (;;) {
    Skipper skipper(live, control, from);
    try {
      run_show(skipper, settings);
    } catch (const SeekTo& seek) {
      from = seek.to;
      continue;
    }
    if (!control.loops()) return;
    from = 0;
  }
}

}  // namespace intro
