#pragma once
// The desktops the window host is tested on, as a viewer has them: X11 (Xvfb with openbox) and
// Wayland (weston on its X11 backend, in an Xvfb whose window shows weston's output). Each starts
// the program and tells what only a desktop can show: the window's pixels, where the keyboard is,
// the close button, fullscreen and resizing. Every server and socket is the test's own: Xvfb picks
// a free display itself (-displayfd), and weston's socket lies in a fresh runtime folder.
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "window_picture.h"  // last: Xlib's macros would clash with the headers above

namespace intro::testing {

// How long a test waits for what it needs (a window, a picture, an exit): far longer than any
// of it takes on a loaded machine, so that only a fault reaches it.
inline constexpr auto patience = std::chrono::seconds(60);
// How often a wait looks again.
inline constexpr auto poll_interval = std::chrono::milliseconds(20);

// Asks `done` again and again until it says yes, or until `patience` has passed: false then.
template <typename Done>
bool eventually(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(poll_interval);
  }
  return true;
}

// A fresh folder of the test's own, removed with what it holds.
class WorkFolder {
 public:
  WorkFolder() {
    std::string name = std::filesystem::temp_directory_path() / "intro-desktop-XXXXXX";
    if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~WorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Two presses of the left button, as quick as a viewer's double-click.
inline void double_click(XClient& client) {
  for (int click = 0; click < 2; ++click) {
    client.press_button(1, true);
    client.press_button(1, false);
  }
}

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Starts the program (`argv`, its path first) with its window on this desktop. `titled`: the
  // window with the title bar and close button the desktop's windows have (under X11 the window
  // manager gives every window one; on Wayland the program draws them itself, with libdecor, and
  // without them its window is its picture alone).
  virtual std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv,
                                              bool titled = false) = 0;
  // What the program's window shows now; none while no window of it shows.
  virtual std::optional<WindowShot> window_shot() = 0;
  // Whether the keyboard's focus is on the program's window, so that typed keys go to it.
  virtual bool keyboard_on_window() = 0;
  // A key typed on the keyboard.
  virtual void type(KeySym key) = 0;
  // Closes the window as its close button does; false while there is no window or button.
  virtual bool close_window() = 0;
  // Double-clicks in the middle of the window's picture; false while there is no window.
  virtual bool double_click_window() = 0;
  // Makes the window larger by `by` (smaller where negative), as a viewer does on this desktop.
  virtual void resize_window(Size by) = 0;
  // The whole screen, which a fullscreen window covers.
  virtual Size screen() const = 0;
  // What the program and the desktop said, for a failure's message.
  virtual std::string notes() const = 0;

 protected:
  // The program's standard error, for notes().
  std::string program_said() const { return "the program said: " + text_of_file(folder_ / "err"); }
  ChildSetup program_setup() const {
    ChildSetup setup;
    setup.stderr_path = folder_ / "err";
    return setup;
  }

  WorkFolder folder_;
};

// Xvfb with openbox, the window manager that grants fullscreen, focuses new windows and frames
// them with a title bar.
class X11Desktop final : public Desktop {
 public:
  X11Desktop() : client_(server_.name()) {
    server_.start_window_manager();
    // On a fresh machine openbox's first start builds font caches for seconds.
    if (!eventually([&] { return client_.has_window_manager(); }))
      throw std::runtime_error("openbox did not start");
  }

  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv, bool) override {
    ChildSetup setup = program_setup();
    setup.set_env = {{"DISPLAY", server_.name()},
                     {"LSAN_OPTIONS", "suppressions=" INTRO_LSAN_SUPPRESSIONS}};
    setup.unset_env = {"WAYLAND_DISPLAY"};
    return std::make_unique<ChildProcess>(argv, setup);
  }

  std::optional<WindowShot> window_shot() override {
    const auto window = program_window();
    const auto shot = window ? client_.screenshot(*window) : std::nullopt;
    if (!shot) return std::nullopt;
    return WindowShot{*shot, {}};
  }

  bool keyboard_on_window() override {
    const auto window = program_window();
    return window && client_.input_focus() == *window;
  }

  void type(KeySym key) override { client_.tap_key(key); }

  bool close_window() override {
    const auto window = program_window();
    if (window) client_.request_close(*window);
    return window.has_value();
  }

  bool double_click_window() override {
    const auto window = program_window();
    const auto shot = window ? client_.screenshot(*window) : std::nullopt;
    if (!shot) return false;
    const Point origin = client_.origin(*window);
    client_.move_pointer({origin.x + shot->width / 2, origin.y + shot->height / 2});
    double_click(client_);
    return true;
  }

  // Asks for another size, as dragging the frame's edge does; openbox grants it.
  void resize_window(Size by) override {
    const auto shot = window_shot();
    if (!shot) throw std::runtime_error("no window to resize");
    client_.resize(*program_window(), shot->pixels.width + by.width,
                   shot->pixels.height + by.height);
  }

  Size screen() const override { return screen_; }

  std::string notes() const override { return program_said(); }

  // What `xdotool windowclose` does: destroys the window without asking the program.
  bool destroy_window() {
    const auto window = program_window();
    if (window) client_.destroy(*window);
    return window.has_value();
  }

 private:
  std::optional<Window> program_window() { return client_.visible_window("intro"); }

  XServer server_;
  XClient client_;
  Size screen_ = client_.screen_size();
};

// weston on a private runtime folder, with a plain desktop of one colour and no panel. Its log
// holds the protocol messages it sends, which tell where its keyboard's focus goes.
class Weston {
 public:
  static constexpr Size output_size{1280, 1024};
  static constexpr Rgb8 desktop_colour{0x20, 0x40, 0x60};

  // `backend` is weston's (x11-backend.so needs `x_display`, headless-backend.so has no seat).
  explicit Weston(const std::string& backend, const std::string& x_display = "") {
    std::ofstream(folder_ / "weston.ini")
        << "[core]\nidle-time=0\n[shell]\nbackground-color=0xff204060\npanel-position=none\n"
           "locking=false\nanimation=none\nstartup-animation=none\n";
    ChildSetup setup;
    setup.set_env = {{"XDG_RUNTIME_DIR", folder_.path()}};
    if (!x_display.empty()) setup.set_env.emplace_back("DISPLAY", x_display);
    setup.stderr_path = folder_ / "weston.log";
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/weston", "--backend=" + backend, "--use-pixman",
                                 "--width=" + std::to_string(output_size.width),
                                 "--height=" + std::to_string(output_size.height),
                                 "--socket=" + socket_, "--config=" + (folder_ / "weston.ini"),
                                 "--logger-scopes=log,proto"},
        setup);
    struct stat info {};
    if (!eventually([&] { return stat((folder_ / socket_).c_str(), &info) == 0; }))
      throw std::runtime_error("weston did not start: " + log());
  }

  // The environment of a program on it: Wayland alone, as on a desktop without X11. Untitled,
  // libdecor finds no plugin and draws no decorations.
  ChildSetup program_setup(bool titled) const {
    ChildSetup setup;
    setup.set_env = {{"XDG_RUNTIME_DIR", folder_.path()}, {"WAYLAND_DISPLAY", socket_}};
    if (!titled) setup.set_env.emplace_back("LIBDECOR_PLUGIN_DIR", folder_.path());
    setup.unset_env = {"DISPLAY", "SDL_VIDEODRIVER"};
    return setup;
  }

  // Each time weston gave its keyboard to a surface (true) or took it away (false), in order.
  std::vector<bool> keyboard_focus_changes() const {
    std::vector<bool> changes;
    std::ifstream log(folder_ / "weston.log");
    for (std::string line; std::getline(log, line);) {
      if (line.find(" ev wl_keyboard@") == std::string::npos) continue;
      if (line.find(".enter(") != std::string::npos) changes.push_back(true);
      if (line.find(".leave(") != std::string::npos) changes.push_back(false);
    }
    return changes;
  }

  // Ends weston, as a compositor that crashes or is killed ends.
  void stop() { process_.reset(); }

  // The last lines weston said, without its protocol messages.
  std::string log() const {
    constexpr std::size_t lines_told = 20;
    std::vector<std::string> said;
    std::ifstream log(folder_ / "weston.log");
    for (std::string line; std::getline(log, line);)
      if (line.find("[proto]") == std::string::npos) said.push_back(line);
    std::string text;
    for (std::size_t i = said.size() > lines_told ? said.size() - lines_told : 0; i < said.size();
         ++i)
      text += said[i] + "\n";
    return text;
  }

 private:
  WorkFolder folder_;
  std::string socket_ = "wayland-intro";
  std::unique_ptr<ChildProcess> process_;
};

// weston's X11 backend in an Xvfb of its own: its output is an X window the test looks at, and
// its seat takes the keys and the mouse the test gives that window.
class WaylandDesktop final : public Desktop {
 public:
  WaylandDesktop()
      : client_(server_.name()), weston_("x11-backend.so", server_.name()), output_(find_output()) {
    // Keys typed on the X server go to weston's window.
    client_.give_focus(output_);
    if (!eventually([&] { return client_.input_focus() == output_; }))
      throw std::runtime_error("weston's window did not take the keyboard");
    wait_for_desktop();
  }

  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv, bool titled) override {
    ChildSetup setup = weston_.program_setup(titled);
    // SDL 2.26 on Wayland leaves allocations to the process's exit in the libraries it unloads,
    // which the sanitizer build can neither name nor suppress.
    setup.set_env.emplace_back("LSAN_OPTIONS", "detect_leaks=0");
    setup.stderr_path = program_setup().stderr_path;
    focus_changes_before_ = weston_.keyboard_focus_changes().size();
    return std::make_unique<ChildProcess>(argv, setup);
  }

  void stop_compositor() { weston_.stop(); }

  // The window is what is not desktop on the output, away from the pointer.
  std::optional<WindowShot> window_shot() override {
    const auto shot = client_.screenshot(output_);
    if (!shot) return std::nullopt;
    const auto window = window_in(*shot);
    if (!window) return std::nullopt;
    Screenshot pixels{window->width, window->height, {}};
    for (int y = window->y; y < window->bottom(); ++y)
      for (int x = window->x; x < window->right(); ++x) pixels.pixels.push_back(shot->at(x, y));
    const Rect pointer = pointer_area();
    return WindowShot{
        std::move(pixels),
        {pointer.x - window->x, pointer.y - window->y, pointer.width, pointer.height}};
  }

  // weston gives a new window its keyboard once it shows, and says so in its log.
  bool keyboard_on_window() override {
    const std::vector<bool> changes = weston_.keyboard_focus_changes();
    return changes.size() > focus_changes_before_ && changes.back();
  }

  void type(KeySym key) override { client_.tap_key(key); }

  // Clicks libdecor's close button: the rightmost button in the title bar above the picture.
  bool close_window() override {
    const auto shot = client_.screenshot(output_);
    const auto content = shot ? picture_in(*shot) : std::nullopt;
    const auto button = content ? close_button_above(*shot, *content) : std::nullopt;
    if (!button) return false;
    point_at(*button);
    client_.press_button(1, true);
    client_.press_button(1, false);
    point_at(pointer_rest);
    return true;
  }

  bool double_click_window() override {
    const auto shot = client_.screenshot(output_);
    const auto window = shot ? window_in(*shot) : std::nullopt;
    if (!window) return false;
    point_at({window->x + window->width / 2, window->y + window->height / 2});
    double_click(client_);
    point_at(pointer_rest);
    return true;
  }

  // Drags with Super and the right button, which weston takes for resizing the window under the
  // pointer, from near the window's bottom right corner.
  void resize_window(Size by) override {
    const auto shot = client_.screenshot(output_);
    const auto window = shot ? window_in(*shot) : std::nullopt;
    if (!window) throw std::runtime_error("no window to resize");
    constexpr int inside_px = 20;
    const Point from{window->right() - inside_px, window->bottom() - inside_px};
    point_at(from);
    client_.hold_key(XK_Super_L, true);
    client_.press_button(3, true);
    constexpr int steps = 10;
    for (int i = 1; i <= steps; ++i)
      client_.move_pointer(
          on_screen({from.x + by.width * i / steps, from.y + by.height * i / steps}));
    client_.press_button(3, false);
    client_.hold_key(XK_Super_L, false);
    point_at(pointer_rest);
  }

  Size screen() const override { return Weston::output_size; }

  std::string notes() const override { return program_said() + "; weston said: " + weston_.log(); }

 private:
  static constexpr const char* output_title = "Weston Compositor - screen0";
  // weston always draws its pointer over the output, where the X server's pointer last came into
  // its window (Xvfb starts it in the middle of the screen, over the window). It is kept in the
  // output's bottom right corner, where no window of the size the program opens reaches; the
  // cursor drawn there takes at most this much room around that pixel.
  static constexpr int pointer_px = 48;
  static constexpr Point pointer_rest{Weston::output_size.width - 1,
                                      Weston::output_size.height - 1};

  static Rect pointer_area() {
    return {pointer_rest.x - pointer_px, pointer_rest.y - pointer_px, 2 * pointer_px,
            2 * pointer_px};
  }

  Window find_output() {
    std::optional<Window> output;
    if (!eventually([&] { return (output = client_.visible_window(output_title)).has_value(); }))
      throw std::runtime_error("weston's output did not open: " + weston_.log());
    return *output;
  }

  Point on_screen(Point on_output) {
    const Point origin = client_.origin(output_);
    return {origin.x + on_output.x, origin.y + on_output.y};
  }

  // Moves the pointer to `on_output` by way of the screen outside weston's window. weston takes
  // the pointer's place from the X server when it comes into its window, and after that adds up
  // its movements, so that coming in is the one way to put it in a known place.
  void point_at(Point on_output) {
    const Size screen = client_.screen_size();
    client_.move_pointer({screen.width - 1, screen.height - 1});
    client_.move_pointer(on_screen(on_output));
  }

  // Puts the pointer in its corner and waits until weston shows the desktop with the pointer
  // there alone: weston is ready.
  void wait_for_desktop() {
    std::string seen = "no picture of the output";
    const bool parked = eventually([&] {
      point_at(pointer_rest);
      const auto shot = client_.screenshot(output_);
      const auto other = shot ? window_in(*shot) : std::nullopt;
      if (other)
        seen = "other than desktop: " + text_of(other->size()) + " at (" +
               std::to_string(other->x) + ", " + std::to_string(other->y) + ")";
      return shot && !other;
    });
    if (!parked)
      throw std::runtime_error(
          "weston's desktop did not show with the pointer alone, in its "
          "corner; last seen " +
          seen);
  }

  // What is not desktop on the output, away from the pointer: the window, when one shows.
  static std::optional<Rect> window_in(const Screenshot& shot) {
    return bounds_of(shot, [](Rgb8 c) { return !(c == Weston::desktop_colour); });
  }

  // The smallest rectangle holding the pixels `of` picks, away from the pointer.
  template <typename Pick>
  static std::optional<Rect> bounds_of(const Screenshot& shot, Pick of) {
    const Rect pointer = pointer_area();
    int left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if (!pointer.contains({x, y}) && of(shot.at(x, y))) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return std::nullopt;
    return Rect{left, top, right - left + 1, bottom - top + 1};
  }

  // The program's picture in a titled window: its pure black, which the title's screen has at
  // its corners, once it spans a 4:3 area.
  static std::optional<Rect> picture_in(const Screenshot& shot) {
    const auto black = bounds_of(shot, [](Rgb8 c) { return c == Rgb8{0, 0, 0}; });
    if (!black || black->width * 3 != black->height * 4) return std::nullopt;
    return black;
  }

  // The middle of the rightmost button's light pixels in the title bar above `content`.
  static std::optional<Point> close_button_above(const Screenshot& shot, Rect content) {
    constexpr int title_bar_px = 40, buttons_px = 80, button_px = 12, light = 150;
    std::vector<Point> lit;
    for (int y = std::max(0, content.y - title_bar_px); y < content.y; ++y)
      for (int x = std::max(0, content.right() - buttons_px); x < content.right(); ++x) {
        const Rgb8 c = shot.at(x, y);
        if (c.r > light && c.g > light && c.b > light) lit.push_back({x, y});
      }
    if (lit.empty()) return std::nullopt;
    int rightmost = 0;
    for (const Point p : lit) rightmost = std::max(rightmost, p.x);
    long sum_x = 0, sum_y = 0, count = 0;
    for (const Point p : lit)
      if (p.x > rightmost - button_px) sum_x += p.x, sum_y += p.y, ++count;
    return Point{static_cast<int>(sum_x / count), static_cast<int>(sum_y / count)};
  }

  XServer server_;
  XClient client_;
  Weston weston_;
  Window output_;
  std::size_t focus_changes_before_ = 0;
};

}  // namespace intro::testing
