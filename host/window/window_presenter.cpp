#include "host/window/window_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "display/exit_status.h"
#include "display/frame_change.h"
#include "host/output/output_file.h"
#include "host/output/screenshot.h"
#include "host/window/overlay.h"

namespace intro {

namespace {

constexpr const char* window_title = "intro";
constexpr int fallback_refresh_hz = 60;
// Longest single wait: bounds how late a signal is noticed, since the wait does not end on one.
constexpr auto longest_wait = std::chrono::milliseconds(20);
// Paused with nothing to draw, the window only waits for its events; a signal then takes this
// long at most to be noticed.
constexpr auto longest_idle_wait = std::chrono::milliseconds(100);
// How long the position line stands after a key, how long a message or the list of keys, and how
// often a standing position line is drawn anew as the time moves.
constexpr auto position_line_time = std::chrono::seconds(2);
constexpr auto message_time = std::chrono::seconds(3);
constexpr auto keys_list_time = std::chrono::seconds(8);
constexpr auto overlay_redraw_interval = std::chrono::milliseconds(100);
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

NamedKey named_key_of(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return NamedKey::left;
    case SDLK_RIGHT:
      return NamedKey::right;
    case SDLK_HOME:
      return NamedKey::home;
    case SDLK_ESCAPE:
      return NamedKey::escape;
    default:
      return NamedKey::none;
  }
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

// The smallest rectangle that holds both.
Rect bounding(Rect a, Rect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

}  // namespace

void WindowPresenter::DestroyWindow::operator()(SDL_Window* window) const {
  SDL_DestroyWindow(window);
}
void WindowPresenter::FreeSurface::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

WindowPresenter::WindowPresenter(const HostSettings& settings, const TimeLine& time_line,
                                 const StopSignals& signals, PresentReports reports)
    : signals_(signals),
      reports_(reports),
      control_(settings.live, time_line,
               std::chrono::nanoseconds(std::chrono::seconds(1)) / fallback_refresh_hz,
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
  control_.pacer().set_interval(refresh_interval_of(window_.get()));
  present(Display{});  // the display as found: black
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
  control_.enter_stretch(until);
  wait_for_stretch(display);
  if (!control_.paused()) control_.pacer().carry_on_after_stall(until);
}

void WindowPresenter::finish(const Display& display, Cycles at) {
  // The last picture has had its time; the window closes with the presenter, unless the viewer
  // holds the end or the show loops.
  control_.enter_stretch(at);
  wait_for_stretch(display);
}

// Presents, follows the window's events and the viewer's keys, and returns once the stretch of
// show time is over on the wall clock; while paused, only a key ends the wait.
void WindowPresenter::wait_for_stretch(const Display& display) {
  for (;;) {
    stop_on_signal();
    stop_if_window_gone();
    WallClock::time_point now = WallClock::now();
    if (now >= next_event_check_) {
      handle_events();
      next_event_check_ = now + event_check_interval;
    }
    if (wants_present(display) && control_.pacer().time_to_present(now, control_.stretch_end())) {
      present(display);
      now = WallClock::now();
    }
    refresh_overlay(now);
    const std::optional<WallClock::time_point> due = control_.stretch_due();
    if (due && now >= *due) return;
    std::optional<WallClock::time_point> wake = due;
    const auto sooner = [&](WallClock::time_point t) { wake = wake ? std::min(*wake, t) : t; };
    if (wants_present(display)) sooner(control_.pacer().next_present());
    if (!overlay_lines_.empty()) sooner(std::min(overlay_until_, next_overlay_draw_));
    sleep_until(wake);
  }
}

// Sleeps, waking for the window's events; the last millisecond is slept precisely. With nothing
// to wake for, waits for an event alone.
void WindowPresenter::sleep_until(std::optional<WallClock::time_point> wake) {
  using std::chrono::milliseconds;
  const auto left =
      wake ? std::chrono::duration_cast<milliseconds>(*wake - WallClock::now()) : longest_idle_wait;
  if (left >= milliseconds(2)) {
    SDL_Event event;
    const auto limit = wake ? longest_wait : longest_idle_wait;
    const auto wait = std::min(left - milliseconds(wake ? 1 : 0), milliseconds(limit));
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wait.count())) == 1) handle(event);
    handle_events();
    next_event_check_ = WallClock::now() + event_check_interval;
  } else {
    std::this_thread::sleep_until(*wake);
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
      const bool alt_enter = key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0;
      if ((alt_enter || key == SDLK_F11) && event.key.repeat == 0) toggle_fullscreen();
      if (const NamedKey named = named_key_of(key); named != NamedKey::none) press({0, named});
      break;
    }
    case SDL_TEXTINPUT:
      // Characters come as the keyboard's layout types them ('?' and ']' on any keyboard).
      if (event.text.text[0] != '\0' && event.text.text[1] == '\0')
        press({static_cast<unsigned char>(event.text.text[0])});
      break;
    default:
      break;
  }
}

void WindowPresenter::press(Key key) {
  const std::optional<PlayerAction> action = action_of(key);
  if (!action) return;
  switch (*action) {
    case PlayerAction::list_keys:
      show_lines(lines_of(keys_text()), keys_list_time);
      return;
    case PlayerAction::screenshot:
      try {
        show_lines({"wrote " + write_player_screenshot(presented_, control_.position())},
                   message_time);
      } catch (const OutputError& error) {
        show_lines({error.what()}, message_time);
      }
      return;
    case PlayerAction::fullscreen:
      toggle_fullscreen();
      break;
    default:
      break;
  }
  // The position line stands for the moment the key leads to; a seek leaves the show here and
  // the show lands there.
  show_lines({}, position_line_time);
  control_.act(*action);
}

// Shows `lines` over the picture for `how_long`; no lines means the position line, kept up to date.
void WindowPresenter::show_lines(std::vector<std::string> lines, WallClock::duration how_long) {
  const auto now = WallClock::now();
  overlay_shows_position_ = lines.empty();
  overlay_lines_ =
      lines.empty() ? std::vector<std::string>{control_.position_line()} : std::move(lines);
  overlay_until_ = now + how_long;
  next_overlay_draw_ = now;
}

// Draws the overlay anew when due, and takes it away when its time is over.
void WindowPresenter::refresh_overlay(WallClock::time_point now) {
  if (overlay_lines_.empty() || now < next_overlay_draw_ || !picture_ || !scaler_) return;
  if (now >= overlay_until_) overlay_lines_.clear();
  if (overlay_shows_position_ && !overlay_lines_.empty())
    overlay_lines_ = {control_.position_line()};
  send({});
  next_overlay_draw_ = now + overlay_redraw_interval;
}

// Puts the overlay's lines over what the window surface shows; gives where they stand.
Rect WindowPresenter::draw_overlay(SDL_Surface* window_surface) {
  if (overlay_lines_.empty() || !scaler_ || SDL_LockSurface(window_surface) != 0) return {};
  const Rect box =
      Overlay::draw(overlay_lines_, scaler_->picture(),
                    static_cast<std::uint32_t*>(window_surface->pixels), window_surface->pitch / 4);
  SDL_UnlockSurface(window_surface);
  return box;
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
  control_.pacer().set_interval(refresh_interval_of(window_.get()));
  redraw_ = true;
}

bool WindowPresenter::wants_present(const Display& display) const {
  return redraw_ || display.changes() != presented_changes_ || control_.jumps() != presented_jumps_;
}

// Draws what changed since the last present and sends that part to the window. Writes that leave
// the picture as it was (the countdown printing the same digits again) cost one comparison.
void WindowPresenter::present(const Display& display) {
  render_frame(display, rendered_);
  const bool whole = fit_to_window() || redraw_;
  const Rect changed =
      whole ? Rect{0, 0, rendered_.width, rendered_.height} : changed_rect(presented_, rendered_);
  presented_changes_ = display.changes();
  presented_jumps_ = control_.jumps();
  redraw_ = false;
  if (changed.empty()) return;
  auto* pixels = static_cast<std::uint32_t*>(picture_->pixels);
  const int pitch_px = picture_->pitch / 4;
  if (whole) SDL_FillRect(picture_.get(), nullptr, SDL_MapRGB(picture_->format, 0, 0, 0));
  scaler_->draw(rendered_, changed, pixels, pitch_px);
  send(whole ? Rect{0, 0, picture_->w, picture_->h} : scaler_->output_region(changed));
  std::swap(presented_, rendered_);
  control_.pacer().presented(WallClock::now());
  note_present();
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

// Sends the picture's `region` to the window, with the overlay over it; where the overlay stood
// before and stands now is sent as well.
void WindowPresenter::send(Rect region) {
  SDL_Surface* window_surface = SDL_GetWindowSurface(window_.get());
  if (!window_surface) return;  // the window is being resized; its next event redraws it
  region = bounding(region, overlay_box_);  // what lay under the overlay comes back
  SDL_Rect rect{region.x, region.y, region.width, region.height};
  if (!region.empty()) SDL_BlitSurface(picture_.get(), &rect, window_surface, &rect);
  overlay_box_ = draw_overlay(window_surface);
  region = bounding(region, overlay_box_);
  if (region.empty()) return;
  rect = {region.x, region.y, region.width, region.height};
  SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
}

void WindowPresenter::note_present() {
  if (reports_ == PresentReports::none) return;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(stderr, "intro: %s presented at %.6f\n",
               presents_noted_++ == 0 ? "first frame" : "frame",
               std::chrono::duration<double>(since_epoch).count());
  if (reports_ == PresentReports::first) reports_ = PresentReports::none;
}

}  // namespace intro
