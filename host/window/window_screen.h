#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/host_settings.h"
#include "host/player/live_screen.h"
#include "host/window/picture_scaler.h"
#include "host/window/sdl_video.h"
#include "host/window/stop_signals.h"
#include "host/window/window_gone_watch.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace intro {

// A desktop window as the live player's screen. Only the part of the window that a change
// reaches is drawn and sent, which keeps the countdown's many small changes cheap on any desktop,
// a software-rendered one included. The status lines stand over the picture at its bottom left.
// The window closes on destruction.
class WindowScreen final : public LiveScreen {
 public:
  // Which presents are told on stderr, with the wall clock's time: the benchmarks' hook.
  enum class PresentReports { none, first, every };

  // Throws HostUnavailable when SDL cannot open a window.
  WindowScreen(const WindowSettings& settings, const StopSignals& signals, PresentReports reports);
  ~WindowScreen() override;

  WallClock::duration present_interval() const override;
  int catch_up_gap() const override;
  void present(const Display& display, const Frame& frame, Rect changed) override;
  void show_status(const PlayerStatus& status) override;
  ScreenEvent wait_until(std::optional<WallClock::time_point> wake) override;
  bool fullscreen() const override;
  void toggle_fullscreen() override;

 private:
  std::optional<ScreenEvent> event_of(const SDL_Event& event);
  std::optional<ScreenEvent> stop_if_asked() const;
  bool fit_to_window(const Frame& frame);
  void send(Rect region);
  Rect draw_overlay(SDL_Surface* window_surface);
  void note_present();

  struct DestroyWindow {
    void operator()(SDL_Window* window) const;
  };
  struct FreeSurface {
    void operator()(SDL_Surface* surface) const;
  };
  // Wakes the window's wait when a stop signal comes: SDL's wait does not end on a signal.
  class SignalWake {
   public:
    explicit SignalWake(int signal_fd);
    ~SignalWake();
    SignalWake(const SignalWake&) = delete;
    SignalWake& operator=(const SignalWake&) = delete;

   private:
    int quit_pipe_[2] = {-1, -1};
    std::thread thread_;
  };

  const StopSignals& signals_;
  PresentReports reports_;
  int presents_noted_ = 0;
  WindowGoneWatch gone_watch_;  // first made and last undone: it must see SDL's X errors to the end
  SdlVideo video_;              // the window and surfaces need it
  std::unique_ptr<SDL_Window, DestroyWindow> window_;
  std::unique_ptr<SDL_Surface, FreeSurface> picture_;  // the window's contents drawn, 0xAARRGGBB
  std::optional<PictureScaler> scaler_;
  std::optional<SignalWake> signal_wake_;

  std::vector<std::string> overlay_lines_;
  Rect overlay_box_;           // where the overlay was last drawn
  bool picture_lost_ = false;  // the window's size moved away from the picture's: draw it again
  bool display_lost_ = false;  // the desktop went away under the window
};

}  // namespace intro
