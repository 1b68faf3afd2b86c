#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/frame.h"
#include "display/presenter.h"
#include "host/host_settings.h"
#include "host/live_pacer.h"
#include "host/player/play_control.h"
#include "host/window/picture_scaler.h"
#include "host/window/sdl_video.h"
#include "host/window/stop_signals.h"
#include "host/window/window_gone_watch.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace intro {

// The live host of a desktop window. Opening it presents a first, black frame; from then on the
// show's clock runs on the wall clock, and each change of the display reaches the window at the
// next refresh. Only the part of the window that a change reaches is drawn and sent, which keeps
// the countdown's many small changes cheap on any desktop, a software-rendered one included.
// The viewer's keys drive the time line (see PlayControl); after a key, the position line stands
// over the picture for a moment. The window closes on destruction.
class WindowPresenter final : public Presenter {
 public:
  // Which presents are told on stderr, with the wall clock's time: the benchmarks' hook.
  enum class PresentReports { none, first, every };

  // Throws HostUnavailable when SDL cannot open a window.
  WindowPresenter(const HostSettings& settings, const TimeLine& time_line,
                  const StopSignals& signals, PresentReports reports);
  ~WindowPresenter() override;

  PlayControl& control() { return control_; }

  void show_until(const Display& display, Cycles until) override;
  void finish(const Display& display, Cycles at) override;

 private:
  using WallClock = LivePacer::WallClock;

  void wait_for_stretch(const Display& display);
  void sleep_until(std::optional<WallClock::time_point> wake);
  void handle_events();
  void handle(const SDL_Event& event);
  void press(Key key);
  void show_lines(std::vector<std::string> lines, WallClock::duration how_long);
  void refresh_overlay(WallClock::time_point now);
  Rect draw_overlay(SDL_Surface* window_surface);
  void stop_on_signal() const;
  void stop_if_window_gone() const;
  bool wants_present(const Display& display) const;
  void present(const Display& display);
  bool fit_to_window();
  void send(Rect region);
  void toggle_fullscreen();
  void note_present();

  struct DestroyWindow {
    void operator()(SDL_Window* window) const;
  };
  struct FreeSurface {
    void operator()(SDL_Surface* surface) const;
  };

  const StopSignals& signals_;
  PresentReports reports_;
  int presents_noted_ = 0;
  WindowGoneWatch gone_watch_;  // first made and last undone: it must see SDL's X errors to the end
  SdlVideo video_;              // the window and surfaces need it
  std::unique_ptr<SDL_Window, DestroyWindow> window_;
  std::unique_ptr<SDL_Surface, FreeSurface> picture_;  // the window's contents drawn, 0xAARRGGBB
  std::optional<PictureScaler> scaler_;

  PlayControl control_;
  WallClock::time_point next_event_check_;

  // The overlay: its lines (the position line, unless a message or the keys stand there), until
  // when it stands, and where it was last drawn.
  std::vector<std::string> overlay_lines_;
  bool overlay_shows_position_ = false;
  WallClock::time_point overlay_until_{};
  WallClock::time_point next_overlay_draw_{};
  Rect overlay_box_;

  Frame rendered_;   // scratch for the display's look
  Frame presented_;  // what the window shows
  std::uint64_t presented_changes_ = ~std::uint64_t{0};
  std::uint64_t presented_jumps_ = 0;
  bool redraw_ = true;  // the whole window needs its picture again (resized, exposed)
};

}  // namespace intro
