// The window host on Wayland, under weston: its headless backend, which offers no seat, and its
// X11 backend in an X server of the test's own, which offers one and whose output the test can
// look at and type into, as a viewer would.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "child_process.h"
#include "window_picture.h"  // last: Xlib's macros would clash with the headers above

namespace intro {
namespace {

using namespace std::chrono_literals;
using testing::Area;
using testing::ChildProcess;
using testing::ChildSetup;
using testing::Screenshot;
using testing::XClient;
using testing::XServer;

constexpr Rgb8 desktop_colour{0x20, 0x40, 0x60};
constexpr int output_width = 1280, output_height = 1024;
// Weston's pointer, drawn over the output, takes at most this much room around where it points;
// it stands at the output's top left until the pointer moves.
constexpr int pointer_size = 48;
constexpr const char* output_title = "Weston Compositor - screen0";

// weston on a private runtime folder, with a plain desktop of one colour and no panel.
class Weston {
 public:
  Weston(const std::string& backend, const std::string& x_display = "") {
    char folder[] = "/tmp/intro-weston-XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp failed");
    runtime_dir_ = folder;
    std::ofstream(runtime_dir_ + "/weston.ini")
        << "[core]\nidle-time=0\n[shell]\nbackground-color=0xff204060\npanel-position=none\n"
           "locking=false\nanimation=none\nstartup-animation=none\n";
    ChildSetup setup;
    setup.set_env = {{"XDG_RUNTIME_DIR", runtime_dir_}};
    if (!x_display.empty()) setup.set_env.emplace_back("DISPLAY", x_display);
    setup.stderr_path = runtime_dir_ + "/weston.log";
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/weston", "--backend=" + backend, "--use-pixman",
                                 "--width=" + std::to_string(output_width),
                                 "--height=" + std::to_string(output_height), "--socket=" + socket_,
                                 "--config=" + runtime_dir_ + "/weston.ini"},
        setup);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    struct stat info {};
    while (stat((runtime_dir_ + "/" + socket_).c_str(), &info) != 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
  }
  ~Weston() {
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(runtime_dir_, ignored);
  }
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  // The environment of a client on it: Wayland alone, as on a desktop without X11. Undecorated,
  // SDL's window is its picture alone; decorated, libdecor draws a title bar with buttons.
  ChildSetup client_setup(bool decorated = false) const {
    ChildSetup setup;
    setup.set_env = {{"XDG_RUNTIME_DIR", runtime_dir_}, {"WAYLAND_DISPLAY", socket_}};
    if (!decorated) setup.set_env.emplace_back("LIBDECOR_PLUGIN_DIR", runtime_dir_);
    setup.unset_env = {"DISPLAY", "SDL_VIDEODRIVER"};
    setup.stderr_path = runtime_dir_ + "/intro.err";
    return setup;
  }
  std::string client_stderr() const { return testing::text_of_file(runtime_dir_ + "/intro.err"); }

 private:
  std::string runtime_dir_;
  std::string socket_ = "wayland-intro";
  std::unique_ptr<ChildProcess> process_;
};

std::unique_ptr<ChildProcess> start_intro(
    const Weston& weston, const std::vector<std::string>& options,
    const std::vector<std::pair<std::string, std::string>>& environment = {},
    bool decorated = false) {
  std::vector<std::string> argv{INTRO_PROGRAM, "--host", "window", "--clock-start",
                                testing::window_clock_start};
  argv.insert(argv.end(), options.begin(), options.end());
  ChildSetup setup = weston.client_setup(decorated);
  for (const auto& entry : environment) setup.set_env.push_back(entry);
  return std::make_unique<ChildProcess>(argv, setup);
}

// Debian's SDL crashes starting on a compositor without a seat; the window host asks first, and
// says why it cannot show the show there.
TEST(WaylandHeadless, a_desktop_without_a_seat_is_refused_with_a_message_not_a_crash) {
  Weston weston("headless-backend.so");
  for (const auto& environment : std::vector<std::vector<std::pair<std::string, std::string>>>{
           {}, {{"SDL_VIDEODRIVER", "wayland"}}}) {
    SCOPED_TRACE(environment.empty() ? "SDL's own choice" : "SDL_VIDEODRIVER=wayland");
    auto intro = start_intro(weston, {}, environment);
    EXPECT_EQ(intro->wait_for_exit(10s), std::optional<int>(1));
    EXPECT_NE(weston.client_stderr().find("no seat"), std::string::npos) << weston.client_stderr();
  }
}

class WaylandWindow : public ::testing::Test {
 public:
  // The show on weston's desktop. SDL 2.26 on Wayland leaves allocations to the process's exit
  // in the libraries it unloads, which the sanitizer build can neither name nor suppress.
  std::unique_ptr<ChildProcess> show(const std::vector<std::string>& options,
                                     bool decorated = false) {
    return start_intro(*weston_, options, {{"LSAN_OPTIONS", "detect_leaks=0"}}, decorated);
  }

  // A key on the keyboard of weston's seat.
  void type(KeySym key) { client_->type_key(*output_, key); }

 protected:
  void SetUp() override {
    server_ = std::make_unique<XServer>();
    client_ = std::make_unique<XClient>(server_->name());
    weston_ = std::make_unique<Weston>("x11-backend.so", server_->name());
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!output_ && std::chrono::steady_clock::now() < deadline) {
      output_ = client_->visible_window(output_title);
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(output_) << "weston's output did not open";
    ASSERT_NO_FATAL_FAILURE(wait_for_desktop());
    // The keyboard is weston's from the start, well before a window of the show wants its keys.
    client_->focus(*output_);
  }

  // The desktop is drawn once its colour shows.
  void wait_for_desktop() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto shot = client_->screenshot(*output_);
      if (shot && shot->at(output_width / 2, output_height / 2) == desktop_colour) return;
      std::this_thread::sleep_for(20ms);
    }
    FAIL() << "weston's desktop did not show";
  }

  // Where the window shows on the output: what is not desktop, away from the pointer.
  std::optional<Area> window_in(const Screenshot& shot) const {
    int left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if (!pointer_area_.holds(x, y) && !(shot.at(x, y) == desktop_colour)) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return std::nullopt;
    return Area{left, top, right - left + 1, bottom - top + 1};
  }

  // Looks at the output until the window shows `frame`, of `size` when given, or `limit` has
  // passed; the fewest wrong pixels seen.
  int fewest_mismatches(const Frame& frame, std::chrono::milliseconds limit,
                        std::optional<std::pair<int, int>> size = std::nullopt) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int fewest = frame.width * frame.height;
    while (fewest > 0 && std::chrono::steady_clock::now() < deadline) {
      const auto shot = client_->screenshot(*output_);
      if (!shot) continue;
      const auto window = window_in(*shot);
      if (window && (!size || *size == std::pair{window->width, window->height}))
        fewest = std::min(fewest, testing::mismatches(*shot, *window, frame, pointer_area_));
    }
    return fewest;
  }

  // Weston gives a new window the keyboard a moment after showing it: until then keys go nowhere.
  // Types `l` (loop on or off, harmless here), whose position line shows over `shown`, until it
  // does.
  void await_keyboard(const Frame& shown) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      type(XK_l);
      const auto deadline = std::chrono::steady_clock::now() + 1500ms;
      while (std::chrono::steady_clock::now() < deadline) {
        const auto shot = client_->screenshot(*output_);
        const auto window = shot ? window_in(*shot) : std::nullopt;
        if (window && testing::mismatches(*shot, *window, shown, pointer_area_) > 0) return;
        std::this_thread::sleep_for(20ms);
      }
    }
    FAIL() << "the window never took a key";
  }

  std::optional<Area> window_now() {
    const auto shot = client_->screenshot(*output_);
    return shot ? window_in(*shot) : std::nullopt;
  }

  std::unique_ptr<XServer> server_;
  std::unique_ptr<XClient> client_;
  // The middle of the rightmost button's light pixels in the title bar above the pure black
  // `content`: libdecor's close button.
  std::optional<Point> close_button_above(const Screenshot& shot, Area content) const {
    constexpr int title_bar_px = 40, buttons_px = 80, button_px = 12, light = 150;
    std::vector<Point> lit;
    for (int y = std::max(0, content.y - title_bar_px); y < content.y; ++y)
      for (int x = std::max(0, content.x + content.width - buttons_px);
           x < content.x + content.width; ++x) {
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

  // Where the picture's pure black shows, away from the pointer.
  std::optional<Area> black_in(const Screenshot& shot) const {
    int left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if (!pointer_area_.holds(x, y) && shot.at(x, y) == Rgb8{0, 0, 0}) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return std::nullopt;
    return Area{left, top, right - left + 1, bottom - top + 1};
  }

  // A click with the left button at `at`, once the pointer has been over it for a moment (a
  // button in a title bar takes a click only while it knows the pointer is over it).
  void click(Point at) {
    client_->move_pointer(output_width + 100, output_height + 20);
    client_->move_pointer(at.x - 1, at.y - 1);
    client_->move_pointer(at.x, at.y);
    std::this_thread::sleep_for(300ms);
    client_->press_button(1, true);
    client_->press_button(1, false);
  }

  // Drags with Super and the right button, which weston takes for resizing the window under the
  // pointer, by `by`; then leaves the pointer at the output's bottom right corner.
  void resize_by_dragging(Point from, Point by) {
    // Weston follows the pointer only once it has come into the output.
    client_->move_pointer(output_width + 100, output_height + 20);
    client_->move_pointer(from.x, from.y);
    client_->hold_key(XK_Super_L, true);
    client_->press_button(3, true);
    constexpr int steps = 10;
    for (int i = 1; i <= steps; ++i)
      client_->move_pointer(from.x + by.x * i / steps, from.y + by.y * i / steps);
    client_->press_button(3, false);
    client_->hold_key(XK_Super_L, false);
    const Point corner{output_width - 1, output_height - 1};
    client_->move_pointer(corner.x, corner.y);
    pointer_area_ = {corner.x - pointer_size, corner.y - pointer_size, 2 * pointer_size,
                     2 * pointer_size};
  }

  std::unique_ptr<Weston> weston_;
  std::optional<Window> output_;
  Area pointer_area_{0, 0, pointer_size, pointer_size};
};

TEST_F(WaylandWindow, opens_at_4_3_and_shows_the_core_screens) {
  const testing::ExpectedScreens expected = testing::expected_screens();
  auto intro = show({"--start-at", "3", "--paused"});
  EXPECT_EQ(fewest_mismatches(expected.title, 10s), 0) << "the title; " << weston_->client_stderr();
  const auto window = window_now();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width * 3, window->height * 4);
  EXPECT_GE(window->width, 960);
  ASSERT_NO_FATAL_FAILURE(await_keyboard(expected.title));
  type(XK_Right);
  // The position line stands for 2 s after a key; the picture under it is checked once it goes.
  EXPECT_EQ(fewest_mismatches(expected.credits, 6s), 0) << "Right: the credits";
  type(XK_q);
  EXPECT_EQ(intro->wait_for_exit(5s), std::optional<int>(0));
}

TEST_F(WaylandWindow, fullscreen_letterboxes_the_picture_and_F11_brings_the_window_back) {
  const testing::ExpectedScreens expected = testing::expected_screens();
  auto intro = show({"--start-at", "3", "--paused", "--fullscreen"});
  EXPECT_EQ(fewest_mismatches(expected.title, 10s, std::pair{output_width, output_height}), 0)
      << "the title, fullscreen; " << weston_->client_stderr();
  ASSERT_NO_FATAL_FAILURE(await_keyboard(expected.title));
  type(XK_F11);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  std::optional<Area> window;
  while (std::chrono::steady_clock::now() < deadline &&
         (!window || window->width == output_width)) {
    window = window_now();
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(window);
  EXPECT_LT(window->width, output_width) << "still fullscreen";
  EXPECT_EQ(fewest_mismatches(expected.title, 6s, std::pair{window->width, window->height}), 0)
      << "the title, in a window again";
  EXPECT_EQ(window->width * 3, window->height * 4);
  type(XK_Escape);
  EXPECT_EQ(intro->wait_for_exit(5s), std::optional<int>(0));
}

TEST_F(WaylandWindow, a_window_resized_on_the_desktop_fits_the_picture_again) {
  const testing::ExpectedScreens expected = testing::expected_screens();
  auto intro = show({"--start-at", "3", "--paused"});
  ASSERT_EQ(fewest_mismatches(expected.title, 10s), 0) << weston_->client_stderr();
  ASSERT_NO_FATAL_FAILURE(await_keyboard(expected.title));
  ASSERT_EQ(fewest_mismatches(expected.title, 5s), 0) << "the position line stays";
  const auto before = window_now();
  ASSERT_TRUE(before);
  // Narrower by 240 and shorter by 60: no longer 4:3, so the picture stands between bars.
  resize_by_dragging({before->x + before->width - 20, before->y + before->height - 20},
                     {-240, -60});
  // The window follows the drag step by step: its size is read once it holds still.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  std::optional<Area> after = window_now(), last;
  while (std::chrono::steady_clock::now() < deadline &&
         (!after || !last || after->width != last->width || after->height != last->height)) {
    std::this_thread::sleep_for(300ms);
    last = after;
    after = window_now();
  }
  ASSERT_TRUE(after);
  EXPECT_EQ(after->width, before->width - 240);
  EXPECT_EQ(after->height, before->height - 60);
  EXPECT_EQ(fewest_mismatches(expected.title, 6s, std::pair{after->width, after->height}), 0)
      << "the title, letterboxed in the resized window";
  type(XK_q);
  EXPECT_EQ(intro->wait_for_exit(5s), std::optional<int>(0));
}

// With libdecor's decorations, as a desktop user sees the window: its close button ends the show.
TEST_F(WaylandWindow, the_close_button_ends_the_show_with_0) {
  auto intro = show({"--start-at", "3", "--paused"}, true);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  std::optional<Point> button;
  while (!button && std::chrono::steady_clock::now() < deadline) {
    const auto shot = client_->screenshot(*output_);
    const auto content = shot ? black_in(*shot) : std::nullopt;
    if (content) button = close_button_above(*shot, *content);
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(button) << "no close button; " << weston_->client_stderr();
  // A click can come before the title bar knows the pointer is there: it is made again then.
  std::optional<int> code;
  for (int attempt = 0; attempt < 3 && !code; ++attempt) {
    click(*button);
    code = intro->wait_for_exit(2s);
  }
  EXPECT_EQ(code, std::optional<int>(0)) << weston_->client_stderr();
}

// Ways of ending the show, and the exit code each gives, as under X11.
TEST_F(WaylandWindow, ends_promptly_with_the_exit_code_of_the_way_it_was_stopped) {
  struct Stop {
    const char* name;
    void (*act)(WaylandWindow& test, pid_t intro);
    int exit_code;
    bool by_key = false;
  };
  const Stop stops[] = {
      {"Esc", [](WaylandWindow& t, pid_t) { t.type(XK_Escape); }, 0, true},
      {"q", [](WaylandWindow& t, pid_t) { t.type(XK_q); }, 0, true},
      {"SIGINT", [](WaylandWindow&, pid_t p) { kill(p, SIGINT); }, 130},
      {"SIGTERM", [](WaylandWindow&, pid_t p) { kill(p, SIGTERM); }, 143},
  };
  const testing::ExpectedScreens expected = testing::expected_screens();
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.name);
    auto intro = show({"--start-at", "3", "--paused"});
    ASSERT_EQ(fewest_mismatches(expected.title, 10s), 0) << weston_->client_stderr();
    if (stop.by_key) {
      ASSERT_NO_FATAL_FAILURE(await_keyboard(expected.title));
    }
    stop.act(*this, intro->pid());
    EXPECT_EQ(intro->wait_for_exit(2s), std::optional<int>(stop.exit_code))
        << weston_->client_stderr();
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (window_now() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(window_now()) << "the window stayed";
  }
}

}  // namespace
}  // namespace intro
