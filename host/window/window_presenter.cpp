#include "host/window/window_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "display/exit_status.h"
#include "display/frame_change.h"

namespace intro {

namespace {

constexpr const char* window_title = "intro";
constexpr int fallback_refresh_hz = 60;
// Longest single wait: bounds how late a signal is noticed, since the wait does not end on one.
constexpr auto longest_wait = std::chrono::milliseconds(20);
// While the show runs ahead in small steps (the effects' pixel reads), the window's events are
// looked at this often rather than at every step.
constexpr auto event_check_interval = std::chrono::milliseconds(5);
// Behind the show's clock (presents slower than the refresh), a picture every this many refreshes.
constexpr int catch_up_present_gap = 6;

Size usable_desktop() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {640, 480};
  return {usable.w, usable.h};
}

std::chrono::steady_clock::duration refresh_interval_of(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0
                     ? mode.refresh_rate
                     : fallback_refresh_hz;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / hz));
}

// The size in pixels of what the window shows (more than its size in points on a HiDPI desktop).
Size window_pixels(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface)
    throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  return {surface->w, surface->h};
}

}  // namespace

void WindowPresenter::DestroyWindow::operator()(SDL_Window* window) const {
  SDL_DestroyWindow(window);
}
void WindowPresenter::FreeSurface::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

WindowPresenter::WindowPresenter(const HostSettings& settings, const StopSignals& signals,
                                 bool report_first_frame)
    : signals_(signals),
      report_first_frame_(report_first_frame),
      pacer_(settings.live, std::chrono::nanoseconds(std::chrono::seconds(1)) / fallback_refresh_hz,
             catch_up_present_gap) {
  // On X11 the window's own pixels go to the server rectangle by rectangle, in shared memory.
  // SDL would otherwise put a renderer behind them that redraws the whole window for every
  // small change, which a software rasteriser (a desktop without a GPU, or Xvfb) pays for in
  // full. Where a renderer is the only way (Wayland), it waits for the display's refresh.
  if (std::string_view(video_.driver()) == "x11")
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  const Size size = initial_window_size(usable_desktop());
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.window.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 size.width, size.height, flags));
  if (!window_) throw HostUnavailable(std::string("cannot open a window: ") + SDL_GetError());
  gone_watch_.watch(window_.get());
  if (!SDL_GetWindowSurface(window_.get()))
    throw HostUnavailable(std::string("cannot draw in the window: ") + SDL_GetError());
  pacer_.set_interval(refresh_interval_of(window_.get()));
  present(Display{});  // the display as found: black
  pacer_.restart_at(0);
}

WindowPresenter::~WindowPresenter() {
  // SDL cannot take down a window that another client destroyed: it would wait for the window's
  // unmapping, which has come and gone. The process's exit ends SDL and its connections instead.
  if (gone_watch_.gone()) {
    (void)window_.release();
    video_.leave_to_exit();
  }
}

void WindowPresenter::show_until(const Display& display, Cycles until) {
  wait_until(display, until);
  pacer_.carry_on_after_stall(until);
}

void WindowPresenter::finish(const Display& display, Cycles at) {
  // The last picture has had its time; the window closes with the presenter.
  wait_until(display, at);
}

void WindowPresenter::wait_until(const Display& display, Cycles until) {
  for (;;) {
    stop_on_signal();
    stop_if_window_gone();
    WallClock::time_point now = WallClock::now();
    if (now >= next_event_check_) {
      handle_events();
      next_event_check_ = now + event_check_interval;
    }
    if (wants_present(display) && pacer_.time_to_present(now, until)) {
      present(display);
      now = WallClock::now();
    }
    const WallClock::time_point deadline = pacer_.wall_time_of(until);
    if (now >= deadline) return;
    sleep_until(wants_present(display) ? std::min(deadline, pacer_.next_present()) : deadline);
  }
}

// Sleeps, waking for the window's events; the last millisecond is slept precisely.
void WindowPresenter::sleep_until(WallClock::time_point wake) {
  using std::chrono::milliseconds;
  const auto left = std::chrono::duration_cast<milliseconds>(wake - WallClock::now());
  if (left >= milliseconds(2)) {
    SDL_Event event;
    const auto wait = std::min(left - milliseconds(1), milliseconds(longest_wait));
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wait.count())) == 1) handle(event);
    handle_events();
    next_event_check_ = WallClock::now() + event_check_interval;
  } else {
    std::this_thread::sleep_until(wake);
  }
}

void WindowPresenter::handle_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) handle(event);
}

void WindowPresenter::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw ShowStopped{exit_success};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ShowStopped{exit_success};
      redraw_ = true;  // resized, exposed, restored: draw the picture again
      break;
    case SDL_SYSWMEVENT:
      gone_watch_.notice(event);
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      if (key == SDLK_ESCAPE) throw ShowStopped{exit_success};
      const bool alt_enter = key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0;
      if ((alt_enter || key == SDLK_F11) && event.key.repeat == 0) toggle_fullscreen();
      break;
    }
    default:
      break;
  }
}

void WindowPresenter::stop_on_signal() const {
  if (const int signal = signals_.received()) throw ShowStopped{exit_status_of_signal(signal)};
}

// Another client destroyed the window: the viewer's way of closing it, if a rough one.
void WindowPresenter::stop_if_window_gone() const {
  if (gone_watch_.gone()) throw ShowStopped{exit_success};
}

void WindowPresenter::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  pacer_.set_interval(refresh_interval_of(window_.get()));
  redraw_ = true;
}

bool WindowPresenter::wants_present(const Display& display) const {
  return redraw_ || display.changes() != presented_changes_;
}

// Draws what changed since the last present and sends that part to the window. Writes that leave
// the picture as it was (the countdown printing the same digits again) cost one comparison.
void WindowPresenter::present(const Display& display) {
  render_frame(display, rendered_);
  const bool whole = fit_to_window() || redraw_;
  const Rect changed =
      whole ? Rect{0, 0, rendered_.width, rendered_.height} : changed_rect(presented_, rendered_);
  presented_changes_ = display.changes();
  redraw_ = false;
  if (changed.empty()) return;
  auto* pixels = static_cast<std::uint32_t*>(picture_->pixels);
  const int pitch_px = picture_->pitch / 4;
  if (whole) SDL_FillRect(picture_.get(), nullptr, SDL_MapRGB(picture_->format, 0, 0, 0));
  scaler_->draw(rendered_, changed, pixels, pitch_px);
  send(whole ? Rect{0, 0, picture_->w, picture_->h} : scaler_->output_region(changed));
  std::swap(presented_, rendered_);
  pacer_.presented(WallClock::now());
  note_first_frame();
}

// Makes the drawing surface and the scaler match the window and the frame; true when they were
// made anew, so that everything must be drawn.
bool WindowPresenter::fit_to_window() {
  const Size output = window_pixels(window_.get());
  const Size frame{rendered_.width, rendered_.height};
  if (picture_ && scaler_ && scaler_->output() == output && scaler_->frame() == frame) return false;
  if (!picture_ || picture_->w != output.width || picture_->h != output.height) {
    picture_.reset(SDL_CreateRGBSurfaceWithFormat(0, output.width, output.height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888));
    if (!picture_)
      throw std::runtime_error(std::string("cannot make the picture: ") + SDL_GetError());
    SDL_SetSurfaceBlendMode(picture_.get(), SDL_BLENDMODE_NONE);
  }
  scaler_.emplace(frame, output);
  return true;
}

void WindowPresenter::send(Rect region) {
  SDL_Surface* window_surface = SDL_GetWindowSurface(window_.get());
  if (!window_surface) return;  // the window is being resized; its next event redraws it
  SDL_Rect rect{region.x, region.y, region.width, region.height};
  SDL_BlitSurface(picture_.get(), &rect, window_surface, &rect);
  rect = {region.x, region.y, region.width, region.height};  // the blit may have clipped it
  SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
}

void WindowPresenter::note_first_frame() {
  if (!report_first_frame_) return;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(stderr, "intro: first frame presented at %.6f\n",
               std::chrono::duration<double>(since_epoch).count());
  report_first_frame_ = false;
}

}  // namespace intro
