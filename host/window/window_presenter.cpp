#include "host/window/window_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#include "display/palette.h"

namespace intro {

namespace {

constexpr const char* window_title = "intro";
constexpr int fallback_refresh_hz = 60;
// Longest single wait: bounds how late a signal is noticed, since SDL's wait resumes after one.
constexpr auto longest_wait = std::chrono::milliseconds(20);
// While the show runs ahead in small steps (the effects' pixel reads), the window's events are
// looked at this often rather than at every step.
constexpr auto event_check_interval = std::chrono::milliseconds(5);
// A wall clock this far behind the show means the process was stopped: carry on from here
// instead of racing to catch up.
constexpr auto stall_limit = std::chrono::milliseconds(250);

[[noreturn]] void unavailable(const char* what) {
  throw WindowUnavailable(std::string(what) + ": " + SDL_GetError());
}

std::array<std::uint32_t, 256> argb_palette() {
  std::array<std::uint32_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const Rgb8 c = palette_rgb(static_cast<std::uint8_t>(i));
    table[static_cast<std::size_t>(i)] = 0xff000000u | std::uint32_t{c.r} << 16 |
                                         std::uint32_t{c.g} << 8 | std::uint32_t{c.b};
  }
  return table;
}

// SDL's stand-in drivers, chosen when no desktop answered, draw where nobody sees it.
bool shows_on_a_desktop(const char* driver) {
  const std::string_view name = driver ? driver : "";
  return !name.empty() && name != "offscreen" && name != "dummy";
}

Size usable_desktop(int display_index) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display_index, &usable) != 0) return {640, 480};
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

SDL_Renderer* create_renderer(SDL_Window* window) {
  constexpr Uint32 wanted = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
  if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, wanted)) return renderer;
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

void destroy(SDL_Texture*& texture) {
  if (texture) SDL_DestroyTexture(texture);
  texture = nullptr;
}

// A binary PPM, written beside its final name and renamed, so that no reader sees half a file.
void write_ppm(const std::string& path, Size size, const std::vector<std::uint8_t>& rgb) {
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary);
    out << "P6\n" << size.width << ' ' << size.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    if (!out) throw std::runtime_error("cannot write " + partial);
  }
  std::filesystem::rename(partial, path);
}

}  // namespace

WindowPresenter::WindowPresenter(const WindowSettings& settings, const StopSignals& signals,
                                 WindowProbes probes)
    : signals_(signals), probes_(std::move(probes)), argb_(argb_palette()), pacer_(settings.speed) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // StopSignals tells SIGINT from SIGTERM
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) unavailable("cannot start SDL's video");
  if (!shows_on_a_desktop(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowUnavailable("SDL found no desktop to open a window on");
  }
  const Size size = initial_window_size(usable_desktop(0));
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.width, size.height, flags);
  if (!window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unavailable("cannot open a window");
  }
  renderer_ = create_renderer(window_);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unavailable("cannot draw in the window");
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  largest_texture_ = {info.max_texture_width > 0 ? info.max_texture_width : 4096,
                      info.max_texture_height > 0 ? info.max_texture_height : 4096};
  refresh_interval_ = refresh_interval_of(window_);
  present(Display{}, false);  // the display as found: black
  pacer_.restart_at(0);
}

WindowPresenter::~WindowPresenter() {
  destroy(prescaled_);
  destroy(frame_texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowPresenter::show_until(const Display& display, Cycles until) {
  while (captures_done_ < probes_.capture_at.size() &&
         probes_.capture_at[captures_done_] < until) {
    if (probes_.capture_at[captures_done_] >= shown_from_) present(display, true);
    ++captures_done_;
  }
  wait_until(display, pacer_.wall_time_of(until));
  if (WallClock::now() - pacer_.wall_time_of(until) > stall_limit) pacer_.restart_at(until);
  shown_from_ = until;
}

void WindowPresenter::finish(const Display& display, Cycles at) {
  // The last picture has had its time; the window closes with the presenter.
  wait_until(display, pacer_.wall_time_of(at));
}

void WindowPresenter::wait_until(const Display& display, WallClock::time_point deadline) {
  for (;;) {
    stop_on_signal();
    WallClock::time_point now = WallClock::now();
    if (now >= next_event_check_) {
      handle_events();
      next_event_check_ = now + event_check_interval;
    }
    if (now >= next_present_ && wants_present(display)) {
      present_if_changed(display);
      now = WallClock::now();
    }
    if (now >= deadline) return;
    sleep_until(wants_present(display) ? std::min(deadline, next_present_) : deadline);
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
      throw ShowStopped{0};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ShowStopped{0};
      redraw_ = true;  // resized, exposed, restored: draw the picture again
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      if (key == SDLK_ESCAPE) throw ShowStopped{0};
      const bool alt_enter = key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0;
      if ((alt_enter || key == SDLK_F11) && event.key.repeat == 0) toggle_fullscreen();
      break;
    }
    case SDL_RENDER_DEVICE_RESET:
      destroy(frame_texture_);
      [[fallthrough]];
    case SDL_RENDER_TARGETS_RESET:
      destroy(prescaled_);
      redraw_ = true;
      break;
    default:
      break;
  }
}

void WindowPresenter::stop_on_signal() const {
  if (const int signal = signals_.received()) throw ShowStopped{exit_code_of_signal(signal)};
}

void WindowPresenter::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  refresh_interval_ = refresh_interval_of(window_);
  redraw_ = true;
}

bool WindowPresenter::wants_present(const Display& display) const {
  return redraw_ || display.changes() != presented_changes_;
}

// Writes that leave the picture as it was (the countdown printing the same digits again) cost
// one comparison, not a frame.
void WindowPresenter::present_if_changed(const Display& display) {
  render_frame(display, rendered_);
  if (!redraw_ && rendered_ == presented_) {
    presented_changes_ = display.changes();
    return;
  }
  present(display, false);
}

void WindowPresenter::present(const Display& display, bool capture) {
  render_frame(display, rendered_);
  draw(rendered_);
  if (capture) capture_picture();
  SDL_RenderPresent(renderer_);
  std::swap(presented_, rendered_);
  presented_changes_ = display.changes();
  redraw_ = false;
  next_present_ = WallClock::now() + refresh_interval_;
  if (probes_.report_first_frame && !first_frame_reported_) {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "intro: first frame presented at %.6f\n",
                 std::chrono::duration<double>(since_epoch).count());
    first_frame_reported_ = true;
  }
}

// Whole-factor nearest-neighbour enlargement into a target texture, then a smooth scale of that
// to the 4:3 picture: every pixel keeps a solid core, and rows come out evenly tall.
void WindowPresenter::draw(const Frame& frame) {
  upload(frame);
  int output_w = 0, output_h = 0;
  SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
  const Rect picture = picture_rect({output_w, output_h});
  const SDL_Rect destination{picture.x, picture.y, picture.width, picture.height};
  SDL_Texture* target = prescaled_target({frame.width, frame.height}, {picture.width, picture.height});
  if (target) {
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, target ? target : frame_texture_, nullptr, &destination);
}

void WindowPresenter::upload(const Frame& frame) {
  const Size size{frame.width, frame.height};
  if (!frame_texture_ || frame_texture_size_ != size) {
    destroy(frame_texture_);
    frame_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, size.width, size.height);
    if (!frame_texture_) throw std::runtime_error(std::string("cannot make a texture: ") + SDL_GetError());
    SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
    frame_texture_size_ = size;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame_texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < frame.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    const std::uint8_t* indices = frame.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
    for (int x = 0; x < frame.width; ++x) row[x] = argb_[indices[x]];
  }
  SDL_UnlockTexture(frame_texture_);
}

// The renderer's target texture for the enlargement, made again when the size it needs changes
// or the renderer lost it; null when the renderer has no target textures.
SDL_Texture* WindowPresenter::prescaled_target(Size frame, Size picture) {
  if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
  const Size size = prescaled_size(frame, picture, largest_texture_);
  if (!prescaled_ || prescaled_size_ != size) {
    destroy(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   size.width, size.height);
    if (prescaled_) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    prescaled_size_ = size;
  }
  return prescaled_;
}

void WindowPresenter::capture_picture() {
  int output_w = 0, output_h = 0;
  SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(output_w) * static_cast<std::size_t>(output_h) * 3);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), output_w * 3) != 0)
    throw std::runtime_error(std::string("cannot read the picture back: ") + SDL_GetError());
  const std::string path =
      probes_.capture_dir + "/capture-" + std::to_string(captures_done_) + ".ppm";
  write_ppm(path, {output_w, output_h}, rgb);
}

}  // namespace intro
