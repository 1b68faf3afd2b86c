#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "display/frame.h"
#include "display/presenter.h"
#include "host/live_pacer.h"
#include "host/window/picture_geometry.h"
#include "host/window/stop_signals.h"
#include "host/window/window_host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace intro {

// Thrown from the presenter to end the show early; unwinding closes the window.
struct ShowStopped {
  int exit_code;
};

// Hooks for the window's tests and benchmark, off unless asked for.
struct WindowProbes {
  // Show times at which the picture is read back from the renderer, just before it is presented,
  // and written as `capture_dir`/capture-N.ppm (N counting from 0 in this order).
  std::vector<Cycles> capture_at;
  std::string capture_dir;
  // Print the wall-clock time (seconds since the epoch) at which the first frame was presented.
  bool report_first_frame = false;
};

// The live host of a desktop window. Opening it presents a first, black frame; from then on the
// show's clock runs on the wall clock, and every change of the display reaches the window at the
// next refresh. The window closes on destruction.
class WindowPresenter final : public Presenter {
 public:
  // Throws WindowUnavailable when SDL cannot open a window.
  WindowPresenter(const WindowSettings& settings, const StopSignals& signals, WindowProbes probes);
  ~WindowPresenter() override;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  void show_until(const Display& display, Cycles until) override;
  void finish(const Display& display, Cycles at) override;

 private:
  using WallClock = LivePacer::WallClock;

  void wait_until(const Display& display, WallClock::time_point deadline);
  void sleep_until(WallClock::time_point wake);
  void handle_events();
  void handle(const SDL_Event& event);
  void stop_on_signal() const;
  bool wants_present(const Display& display) const;
  void present_if_changed(const Display& display);
  void present(const Display& display, bool capture);
  void draw(const Frame& frame);
  void upload(const Frame& frame);
  SDL_Texture* prescaled_target(Size frame, Size picture);
  void capture_picture();
  void toggle_fullscreen();

  const StopSignals& signals_;
  WindowProbes probes_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_texture_ = nullptr;
  Size frame_texture_size_;
  SDL_Texture* prescaled_ = nullptr;
  Size prescaled_size_;
  Size largest_texture_;
  std::array<std::uint32_t, 256> argb_{};

  LivePacer pacer_;
  WallClock::duration refresh_interval_;
  WallClock::time_point next_present_;
  WallClock::time_point next_event_check_;
  Cycles shown_from_ = 0;
  std::size_t captures_done_ = 0;

  Frame rendered_;                 // scratch for the display's look
  Frame presented_;                // what the window shows
  std::uint64_t presented_changes_ = ~std::uint64_t{0};
  bool redraw_ = true;             // the window needs its picture again (resized, exposed, reset)
  bool first_frame_reported_ = false;
};

}  // namespace intro
