#pragma once
// A real X server for the window's tests (Xvfb, started here, so that no desktop is needed), and
// a client that looks at its windows the way a viewer's desktop would: their size, their
// pixels, and the close button.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "child_process.h"
#include "display/geometry.h"
#include "display/palette.h"

namespace intro::testing {

class XServer {
 public:
  XServer() {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t test = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      end_with_test(test);
      close(pipe_fds[0]);
      const std::string fd = std::to_string(pipe_fds[1]);
      const int quiet = open("/dev/null", O_WRONLY);  // its notes on busy display numbers
      dup2(quiet, STDERR_FILENO);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_fds[1]);
    std::string number;
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_fds[0]);
    if (number.empty())
      throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    name_ = ":" + number;
  }
  ~XServer() {
    if (window_manager_ > 0) {
      kill(window_manager_, SIGTERM);
      waitpid(window_manager_, nullptr, 0);
    }
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Starts a window manager on it (openbox), for what only a window manager grants: fullscreen.
  void start_window_manager() {
    const pid_t test = getpid();
    window_manager_ = fork();
    if (window_manager_ == 0) {
      end_with_test(test);
      setenv("DISPLAY", name_.c_str(), 1);
      const int quiet = open("/dev/null", O_WRONLY);  // its notes on missing menus
      dup2(quiet, STDERR_FILENO);
      dup2(quiet, STDOUT_FILENO);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // The value of DISPLAY that names it.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  pid_t window_manager_ = -1;
  std::string name_;
};

// What the X server holds in a window, pixel for pixel.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<Rgb8> pixels;
  Rgb8 at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

class XClient {
 public:
  explicit XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) throw std::runtime_error("cannot connect to " + display);
    // A window may go away between two requests; that is an answer, not a reason to exit.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  }
  ~XClient() { XCloseDisplay(display_); }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // The window showing on screen with this title, if there is one; with a window manager it
  // sits inside the manager's frame.
  std::optional<Window> visible_window(const std::string& title) {
    return visible_window_under(DefaultRootWindow(display_), title);
  }

  // Whether a window manager has announced itself and, for openbox, loaded its theme: only then
  // does it handle windows. On a fresh machine its first start builds font caches for seconds.
  bool has_window_manager() {
    return has_root_property("_NET_SUPPORTING_WM_CHECK") && has_root_property("_OB_THEME");
  }

  std::optional<Screenshot> screenshot(Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return std::nullopt;
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    Screenshot shot{attributes.width, attributes.height, {}};
    shot.pixels.reserve(static_cast<std::size_t>(shot.width * shot.height));
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        const unsigned long p = pixel_of(*image, x, y);
        shot.pixels.push_back({channel(p, image->red_mask), channel(p, image->green_mask),
                               channel(p, image->blue_mask)});
      }
    XDestroyImage(image);
    return shot;
  }

  // The size of the whole screen.
  Size screen_size() {
    const int screen = DefaultScreen(display_);
    return {DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
  }

  // Where the window's top left corner lies on the screen.
  Point origin(Window window) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
  }

  // The window that has the keyboard's focus (or PointerRoot, or None).
  Window input_focus() {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    return focused;
  }

  // What a window's close button does under a window manager: asks the manager to close it, as a
  // taskbar does, and the manager asks the window's owner.
  void request_close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // from a pager or taskbar: the viewer's own request
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
  }

  // What `xdotool windowclose` does: destroy the window without asking its owner.
  void destroy(Window window) {
    XDestroyWindow(display_, window);
    XFlush(display_);
  }

  // A key typed on the keyboard into `window`, through the server's test extension: programs that
  // ignore sent events (xterm does) take these as a viewer's keys. With `control`, Ctrl is held.
  void type_key(Window window, KeySym key, bool control = false) {
    focus(window);
    tap_key(key, control);
  }

  // A key typed on the keyboard, into whichever window has the keyboard's focus.
  void tap_key(KeySym key, bool control = false) {
    const KeyCode ctrl = XKeysymToKeycode(display_, XK_Control_L);
    if (control) XTestFakeKeyEvent(display_, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, CurrentTime);
    if (control) XTestFakeKeyEvent(display_, ctrl, False, CurrentTime);
    XFlush(display_);
  }

  // Gives `window` the keyboard, and its owner a moment to hear of it: some drop keys that come
  // before they know they have the focus (kitty does).
  void focus(Window window) {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    if (focused == window) return;
    give_focus(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

  // Gives `window` the keyboard, as a window manager does; input_focus() tells when it has it.
  void give_focus(Window window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  // The pointer to `to` on the screen, as a viewer moves the mouse.
  void move_pointer(Point to) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), to.x, to.y, CurrentTime);
    XFlush(display_);
  }

  // A mouse button (1 left, 2 middle, 3 right) or a key held down or let go.
  void press_button(unsigned button, bool down) {
    XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
    XFlush(display_);
  }
  void hold_key(KeySym key, bool down) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), down ? True : False, CurrentTime);
    XFlush(display_);
  }

  // What dragging a window's edge asks for: another size.
  void resize(Window window, int width, int height) {
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
  }

 private:
  bool has_root_property(const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display_, name, False);
    const bool found =
        XGetWindowProperty(display_, DefaultRootWindow(display_), property, 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        count > 0;
    if (data) XFree(data);
    return found;
  }

  // The window's title: WM_NAME, or the UTF-8 _NET_WM_NAME that some set alone (weston does).
  std::string name_of(Window window) {
    std::string title;
    char* name = nullptr;
    if (XFetchName(display_, window, &name) && name) {
      title = name;
      XFree(name);
      return title;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 256,
                           False, XInternAtom(display_, "UTF8_STRING", False), &type, &format,
                           &count, &after, &data) == Success &&
        data) {
      title.assign(reinterpret_cast<const char*>(data), count);
      XFree(data);
    }
    return title;
  }

  std::optional<Window> visible_window_under(Window parent_window, const std::string& title) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (!XQueryTree(display_, parent_window, &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(display_, children[i], &attributes) ||
          attributes.map_state != IsViewable)
        continue;
      if (title == name_of(children[i])) found = children[i];
      if (!found) found = visible_window_under(children[i], title);
    }
    if (children) XFree(children);
    return found;
  }

  // One pixel of the image: read straight from its data in the common 32-bit layout, which
  // XGetPixel takes far longer for.
  static unsigned long pixel_of(const XImage& image, int x, int y) {
    if (image.bits_per_pixel != 32 || image.byte_order != LSBFirst ||
        std::endian::native != std::endian::little)
      return XGetPixel(const_cast<XImage*>(&image), x, y);
    std::uint32_t p = 0;
    std::memcpy(&p, image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line + x * 4, 4);
    return p;
  }

  static std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return static_cast<std::uint8_t>((pixel >> shift) & mask);
  }

  ::Display* display_;
};

}  // namespace intro::testing
