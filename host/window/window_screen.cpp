#include "host/window/window_screen.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "display/exit_status.h"
#include "host/headless/icon.h"
#include "host/window/overlay.h"

namespace intro {

namespace {

constexpr const char* window_title = "intro";
constexpr int fallback_refresh_hz = 60;
// Behind the show's clock (presents slower than the refresh), a picture every this many refreshes.
constexpr int catch_up_present_gap = 6;
// SDL waits in whole milliseconds: the last one is slept precisely.
constexpr auto precise_sleep = std::chrono::milliseconds(1);

Size usable_desktop() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {640, 480};
  return {usable.w, usable.h};
}

// The size in pixels of what the window shows (more than its size in points on a HiDPI desktop).
Size window_pixels(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface)
    throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  return {surface->w, surface->h};
}

NamedKey named_key_of(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_LEFT:
      return NamedKey::left;
    case SDLK_RIGHT:
      return NamedKey::right;
    case SDLK_HOME:
      return NamedKey::home;
    case SDLK_ESCAPE:
      return NamedKey::escape;
    case SDLK_BACKSPACE:
      return NamedKey::backspace;
    case SDLK_F11:
      return NamedKey::f11;
    case SDLK_RETURN:
      return (key.mod & KMOD_ALT) != 0 ? NamedKey::alt_enter : NamedKey::none;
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

std::vector<std::string> overlay_lines_of(const PlayerStatus& status) {
  switch (status.shows) {
    case PlayerStatus::Shows::nothing:
      return {};
    case PlayerStatus::Shows::position:
      return {status.position_line};
    case PlayerStatus::Shows::message:
      return {status.message};
    case PlayerStatus::Shows::keys:
      return lines_of(keys_text());
  }
  return {};
}

// The smallest rectangle that holds both.
Rect bounding(Rect a, Rect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

// The window events after which the window must be drawn again.
bool loses_picture(Uint8 window_event) {
  switch (window_event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

// A Wayland compositor that went away leaves SDL nothing but a quit to tell; the connection's
// error says that it was no viewer's doing.
bool compositor_gone(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND)
    return false;
  return wl_display_get_error(info.info.wl.display) != 0;
}

ScreenEvent event_of_kind(ScreenEvent::Kind kind) {
  ScreenEvent event;
  event.kind = kind;
  return event;
}

ScreenEvent stop_event(int exit_code) {
  ScreenEvent event = event_of_kind(ScreenEvent::Kind::stop);
  event.exit_code = exit_code;
  return event;
}

ScreenEvent key_event(Key key) {
  ScreenEvent event = event_of_kind(ScreenEvent::Kind::key);
  event.key = key;
  return event;
}

}  // namespace

void WindowScreen::DestroyWindow::operator()(SDL_Window* window) const {
  SDL_DestroyWindow(window);
}
void WindowScreen::FreeSurface::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

WindowScreen::SignalWake::SignalWake(int signal_fd) {
  if (pipe2(quit_pipe_, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  thread_ = std::thread([signal_fd, quit_fd = quit_pipe_[0]] {
    pollfd fds[2] = {{signal_fd, POLLIN, 0}, {quit_fd, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0) {
    }
    if ((fds[0].revents & POLLIN) == 0) return;
    SDL_Event event{};
    event.type = SDL_USEREVENT;  // any event ends the wait; the signal's note says the rest
    SDL_PushEvent(&event);
  });
}

WindowScreen::SignalWake::~SignalWake() {
  const char byte = 1;
  (void)!write(quit_pipe_[1], &byte, 1);
  thread_.join();
  close(quit_pipe_[0]);
  close(quit_pipe_[1]);
}

WindowScreen::WindowScreen(const WindowSettings& settings, const StopSignals& signals,
                           PresentReports reports)
    : signals_(signals), reports_(reports) {
  // On X11 the window's own pixels go to the server rectangle by rectangle, in shared memory.
  // SDL would otherwise put a renderer behind them that redraws the whole window for every
  // small change, which a software rasteriser (a desktop without a GPU, or Xvfb) pays for in
  // full. Where a renderer is the only way (Wayland), it waits for the display's refresh.
  if (std::string_view(video_.driver()) == "x11")
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  const Size size = initial_window_size(usable_desktop());
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 size.width, size.height, flags));
  if (!window_) throw HostUnavailable(std::string("cannot open a window: ") + SDL_GetError());
  // The task bar's and the window switcher's picture of the window, the size the small icons end.
  constexpr int icon_px = 48;
  std::vector<std::uint32_t> icon = icon_argb(icon_px);
  if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
          icon.data(), icon_px, icon_px, 32, icon_px * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(window_.get(), surface);
    SDL_FreeSurface(surface);
  }
  gone_watch_.watch(window_.get());
  if (!SDL_GetWindowSurface(window_.get()))
    throw HostUnavailable(std::string("cannot draw in the window: ") + SDL_GetError());
  signal_wake_.emplace(signals.wake_fd());
}

WindowScreen::~WindowScreen() {
  signal_wake_.reset();
  // SDL cannot take down a window that another client destroyed: it would wait for the window's
  // unmapping, which has come and gone; nor one whose display has gone. The process's exit ends
  // SDL and its connections instead.
  if (gone_watch_.gone() || display_lost_) {
    (void)window_.release();
    video_.leave_to_exit();
  }
}

LiveScreen::WallClock::duration WindowScreen::present_interval() const {
  SDL_DisplayMode mode{};
  const int hz = SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0
                     ? mode.refresh_rate
                     : fallback_refresh_hz;
  return std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(1.0 / hz));
}

int WindowScreen::catch_up_gap() const {
  return catch_up_present_gap;
}

bool WindowScreen::fullscreen() const {
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowScreen::toggle_fullscreen() {
  SDL_SetWindowFullscreen(window_.get(), fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowScreen::present(const Display&, const Frame& frame, Rect changed) {
  const bool whole = fit_to_window(frame) || picture_lost_;
  picture_lost_ = false;
  if (whole) {
    SDL_FillRect(picture_.get(), nullptr, SDL_MapRGB(picture_->format, 0, 0, 0));
    changed = Rect::of({frame.width, frame.height});
  }
  scaler_->draw(frame, changed, static_cast<std::uint32_t*>(picture_->pixels), picture_->pitch / 4);
  send(whole ? Rect::of({picture_->w, picture_->h}) : scaler_->output_region(changed));
  note_present();
}

void WindowScreen::show_status(const PlayerStatus& status) {
  std::vector<std::string> lines = overlay_lines_of(status);
  if (lines == overlay_lines_) return;
  overlay_lines_ = std::move(lines);
  if (picture_ && scaler_) send({});
}

ScreenEvent WindowScreen::wait_until(std::optional<WallClock::time_point> wake) {
  for (;;) {
    if (std::optional<ScreenEvent> stop = stop_if_asked()) return *stop;
    if (picture_lost_) {
      picture_lost_ = false;
      return event_of_kind(ScreenEvent::Kind::redraw);
    }
    SDL_Event event;
    const auto left = wake ? *wake - WallClock::now() : WallClock::duration::max();
    bool got = false;
    if (!wake) {
      got = SDL_WaitEvent(&event) == 1;
    } else if (left > precise_sleep) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left - precise_sleep);
      got = SDL_WaitEventTimeout(&event, static_cast<int>(ms.count())) == 1;
    } else {
      got = SDL_PollEvent(&event) == 1;
      if (!got) {
        if (left > WallClock::duration::zero()) std::this_thread::sleep_until(*wake);
        return {};
      }
    }
    if (got) {
      if (std::optional<ScreenEvent> told = event_of(event)) return *told;
    }
  }
}

std::optional<ScreenEvent> WindowScreen::event_of(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      if (compositor_gone(window_.get())) {
        display_lost_ = true;
        throw std::runtime_error("the Wayland compositor went away, and the window with it");
      }
      return stop_event(exit_success);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return stop_event(exit_success);
      if (loses_picture(event.window.event)) return event_of_kind(ScreenEvent::Kind::redraw);
      return std::nullopt;
    case SDL_SYSWMEVENT:
      gone_watch_.notice(event);
      return stop_if_asked();
    case SDL_KEYDOWN: {
      const NamedKey named = named_key_of(event.key.keysym);
      const bool once = named != NamedKey::f11 && named != NamedKey::alt_enter;
      if (named != NamedKey::none && (once || event.key.repeat == 0)) return key_event({0, named});
      return std::nullopt;
    }
    case SDL_TEXTINPUT:
      // Characters come as the keyboard's layout types them ('?' and ']' on any keyboard).
      if (event.text.text[0] != '\0' && event.text.text[1] == '\0')
        return key_event({static_cast<unsigned char>(event.text.text[0])});
      return std::nullopt;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks == 2) {
        ScreenEvent told = event_of_kind(ScreenEvent::Kind::action);
        told.action = PlayerAction::fullscreen;
        return told;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// A stop signal, or another client destroyed the window: the viewer's way of closing it, if a
// rough one.
std::optional<ScreenEvent> WindowScreen::stop_if_asked() const {
  if (const int signal = signals_.received()) return stop_event(exit_status_of_signal(signal));
  if (gone_watch_.gone()) return stop_event(exit_success);
  return std::nullopt;
}

// Makes the drawing surface and the scaler match the window and the frame; true when they were
// made anew, so that everything must be drawn.
bool WindowScreen::fit_to_window(const Frame& frame) {
  const Size output = window_pixels(window_.get());
  const Size frame_size{frame.width, frame.height};
  if (picture_ && scaler_ && scaler_->output() == output && scaler_->frame() == frame_size)
    return false;
  if (!picture_ || picture_->w != output.width || picture_->h != output.height) {
    picture_.reset(SDL_CreateRGBSurfaceWithFormat(0, output.width, output.height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888));
    if (!picture_)
      throw std::runtime_error(std::string("cannot make the picture: ") + SDL_GetError());
    SDL_SetSurfaceBlendMode(picture_.get(), SDL_BLENDMODE_NONE);
  }
  scaler_.emplace(frame_size, output);
  overlay_box_ = {};
  return true;
}

// Sends the picture's `region` to the window, with the overlay over it; where the overlay stood
// before and stands now is sent as well. A window whose size has moved away from the picture's
// (a resize not yet told) gets nothing until the picture is drawn for its new size.
void WindowScreen::send(Rect region) {
  SDL_Surface* window_surface = SDL_GetWindowSurface(window_.get());
  if (!window_surface || window_surface->w != picture_->w || window_surface->h != picture_->h) {
    picture_lost_ = true;
    return;
  }
  region = bounding(region, overlay_box_);  // what lay under the overlay comes back
  SDL_Rect rect{region.x, region.y, region.width, region.height};
  if (!region.empty()) SDL_BlitSurface(picture_.get(), &rect, window_surface, &rect);
  overlay_box_ = draw_overlay(window_surface);
  region = bounding(region, overlay_box_);
  if (region.empty()) return;
  rect = {region.x, region.y, region.width, region.height};
  SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
}

// Puts the overlay's lines over what the window surface shows; gives where they stand.
Rect WindowScreen::draw_overlay(SDL_Surface* window_surface) {
  if (overlay_lines_.empty() || !scaler_ || SDL_LockSurface(window_surface) != 0) return {};
  const Rect box =
      Overlay::draw(overlay_lines_, scaler_->picture(),
                    static_cast<std::uint32_t*>(window_surface->pixels), window_surface->pitch / 4);
  SDL_UnlockSurface(window_surface);
  return box;
}

void WindowScreen::note_present() {
  if (reports_ == PresentReports::none) return;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(stderr, "intro: %s presented at %.6f\n",
               presents_noted_++ == 0 ? "first frame" : "frame",
               std::chrono::duration<double>(since_epoch).count());
  if (reports_ == PresentReports::first) reports_ = PresentReports::none;
}

}  // namespace intro
