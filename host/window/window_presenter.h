#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "display/frame.h"
#include "display/presenter.h"
#include "host/host_settings.h"
#include "host/live_pacer.h"
#include "host/window/picture_scaler.h"
#include "host/window/sdl_video.h"
#include "host/window/stop_signals.h"
#include "host/window/window_gone_watch.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace intro {

// Thrown from the presenter to end the show early; unwinding closes the window.
struct ShowStopped {
  int exit_code;
};

// The live host of a desktop window. Opening it presents a first, black frame; from then on the
// show's clock runs on the wall clock, and each change of the display reaches the window at the
// next refresh. Only the part of the window that a change reaches is drawn and sent, which keeps
// the countdown's many small changes cheap on any desktop, a software-rendered one included.
// The window closes on destruction.
class WindowPresenter final : public Presenter {
 public:
  // Throws HostUnavailable when SDL cannot open a window. `report_first_frame`: say on stderr
  // when the first frame was presented.
  WindowPresenter(const HostSettings& settings, const StopSignals& signals,
                  bool report_first_frame);
  ~WindowPresenter() override;

  void show_until(const Display& display, Cycles until) override;
  void finish(const Display& display, Cycles at) override;

 private:
  using WallClock = LivePacer::WallClock;

  void wait_until(const Display& display, Cycles until);
  void sleep_until(WallClock::time_point wake);
  void handle_events();
  void handle(const SDL_Event& event);
  void stop_on_signal() const;
  void stop_if_window_gone() const;
  bool wants_present(const Display& display) const;
  void present(const Display& display);
  bool fit_to_window();
  void send(Rect region);
  void toggle_fullscreen();
  void note_first_frame();

  struct DestroyWindow {
    void operator()(SDL_Window* window) const;
  };
  struct FreeSurface {
    void operator()(SDL_Surface* surface) const;
  };

  const StopSignals& signals_;
  bool report_first_frame_;
  WindowGoneWatch gone_watch_;  // first made and last undone: it must see SDL's X errors to the end
  SdlVideo video_;              // the window and surfaces need it
  std::unique_ptr<SDL_Window, DestroyWindow> window_;
  std::unique_ptr<SDL_Surface, FreeSurface> picture_;  // the window's contents drawn, 0xAARRGGBB
  std::optional<PictureScaler> scaler_;

  LivePacer pacer_;
  WallClock::time_point next_event_check_;

  Frame rendered_;   // scratch for the display's look
  Frame presented_;  // what the window shows
  std::uint64_t presented_changes_ = ~std::uint64_t{0};
  bool redraw_ = true;  // the whole window needs its picture again (resized, exposed)
};

}  // namespace intro
