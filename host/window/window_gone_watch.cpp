#include "host/window/window_gone_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>  // brings Xlib's declarations on X11

namespace intro {

namespace {

// Xlib's handler has no place for a context, so what it needs lives here.
struct Watched {
  ::Window window = 0;
  bool gone = false;
  XErrorHandler handler_before = nullptr;
};
Watched watched;

bool about_watched_window(const XErrorEvent& error) {
  return watched.window != 0 && error.resourceid == watched.window &&
         (error.error_code == BadWindow || error.error_code == BadDrawable);
}

int note_error(::Display* display, XErrorEvent* error) {
  if (about_watched_window(*error)) {
    watched.gone = true;
    return 0;
  }
  // Another client's window (the window manager's frame around ours, which goes with it) can go
  // at any moment; a request of SDL's on it then has nothing left to do.
  if (error->error_code == BadWindow) return 0;
  return watched.handler_before ? watched.handler_before(display, error) : 0;
}

}  // namespace

WindowGoneWatch::WindowGoneWatch() {
  watched = {0, false, XSetErrorHandler(note_error)};
}

WindowGoneWatch::~WindowGoneWatch() {
  XSetErrorHandler(watched.handler_before);
  watched = {};
}

void WindowGoneWatch::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched.window = info.info.x11.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool WindowGoneWatch::gone() const {
  return watched.gone;
}

void WindowGoneWatch::notice(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == watched.window) watched.gone = true;
}

}  // namespace intro
