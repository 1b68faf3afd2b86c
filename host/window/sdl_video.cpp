#include "host/window/sdl_video.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "host/host_settings.h"
#include "host/window/wayland_seat.h"

namespace intro {

namespace {

bool shows_on_a_desktop(const char* driver) {
  const std::string_view name = driver ? driver : "";
  return !name.empty() && name != "offscreen" && name != "dummy";
}

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// The one video driver the environment names, or none when it names both or neither.
const char* named_desktop() {
  const bool wayland = named("WAYLAND_DISPLAY"), x11 = named("DISPLAY");
  if (wayland == x11) return nullptr;
  return wayland ? "wayland" : "x11";
}

}  // namespace

SdlVideo::SdlVideo() {
  if (sdl_tries_wayland() && !wayland_offers_a_seat())
    throw HostUnavailable(
        "the Wayland desktop offers no seat (no keyboard or pointer), where SDL cannot open a "
        "window");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // StopSignals tells SIGINT from SIGTERM
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Only the desktop the environment names is tried: SDL would otherwise go on to Wayland when X
  // fails, and libwayland prints its complaint of a missing XDG_RUNTIME_DIR on our stderr. A
  // driver the user names (SDL_VIDEODRIVER) still wins, since the hint is only a default.
  if (const char* driver = named_desktop()) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string message = std::string("cannot start SDL's video: ") + SDL_GetError();
    SDL_Quit();
    throw HostUnavailable(message);
  }
  driver_ = SDL_GetCurrentVideoDriver();
  if (!shows_on_a_desktop(driver_)) {
    SDL_Quit();
    throw HostUnavailable("SDL found no desktop to open a window on");
  }
}

SdlVideo::~SdlVideo() {
  if (quit_) SDL_Quit();
}

}  // namespace intro
