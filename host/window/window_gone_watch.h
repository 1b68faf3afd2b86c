#pragma once

struct SDL_Window;
union SDL_Event;

namespace intro {

// Notices when another X client destroys the window (xdotool windowclose, a desktop's "kill"),
// which SDL's X11 driver does not expect: its requests on the window fail, and Xlib's default
// error handler would end the program with status 1 and a protocol error. While a watch lives,
// those errors only mark the window as gone, so that the show can end as if closed; a request on
// another client's window that has gone is let be, and any other X error goes on to the handler
// that was there before.
//
// Made before SDL starts its video and undone after SDL has gone: SDL's own error handler hands
// the errors it does not handle to the one it found at its start, and SDL puts that one back
// before it closes its connections. Xlib's error handler is one for the whole process: one watch
// at a time.
class WindowGoneWatch {
 public:
  WindowGoneWatch();
  ~WindowGoneWatch();
  WindowGoneWatch(const WindowGoneWatch&) = delete;
  WindowGoneWatch& operator=(const WindowGoneWatch&) = delete;

  // Watches this window; does nothing when SDL does not draw it through X11.
  void watch(SDL_Window* window);
  // Whether the window is known to be gone. SDL's raw window system events (SDL_SYSWMEVENT, on
  // while a window is watched) tell it too, before any request fails: give them to `notice`.
  bool gone() const;
  void notice(const SDL_Event& event);
};

}  // namespace intro
