// The window host under a real X server: what the window shows, compared with the core's own
// screens, and how it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "child_process.h"
#include "display/frame.h"
#include "display/palette.h"
#include "host/headless/displays_at.h"
#include "host/player/time_line.h"
#include "intro/show.h"
#include "test_support.h"
#include "window_picture.h"  // last: Xlib's macros would clash with the headers above

namespace intro {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::ChildSetup;
using testing::Screenshot;
using testing::XClient;
using testing::XServer;

constexpr const char* clock_start = testing::window_clock_start;
using testing::expected_screens;
using testing::ExpectedScreens;
using testing::mismatches;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<XServer>();
    client_ = std::make_unique<XClient>(server_->name());
  }

  // A window manager, for the tests that need one: only it grants a window the whole screen.
  void start_window_manager() {
    server_->start_window_manager();
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (!client_->has_window_manager() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(client_->has_window_manager()) << "openbox did not start";
  }

  std::unique_ptr<ChildProcess> start_intro(const std::vector<std::string>& options) {
    std::vector<std::string> argv{INTRO_PROGRAM, "--clock-start", clock_start};
    argv.insert(argv.end(), options.begin(), options.end());
    ChildSetup setup;
    setup.set_env = {{"DISPLAY", server_->name()},
                     {"LSAN_OPTIONS", "suppressions=" INTRO_LSAN_SUPPRESSIONS}};
    setup.unset_env = {"WAYLAND_DISPLAY"};
    setup.stderr_path = stderr_path_;
    return std::make_unique<ChildProcess>(argv, setup);
  }

  // What the program last said on stderr, for a failure's message.
  std::string intro_stderr() const { return testing::text_of_file(stderr_path_); }

  std::optional<Window> wait_for_window(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto window = client_->visible_window("intro")) return window;
      std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
  }

  // Looks at the window until it shows `frame` or `limit` has passed; the fewest wrong pixels seen.
  // With `size`, only a window of that size counts.
  int fewest_mismatches(Window window, const Frame& frame, std::chrono::milliseconds limit,
                        std::optional<std::pair<int, int>> size = std::nullopt) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int fewest = frame.width * frame.height;
    while (fewest > 0 && std::chrono::steady_clock::now() < deadline) {
      const auto shot = client_->screenshot(window);
      if (shot && (!size || *size == std::pair{shot->width, shot->height}))
        fewest = std::min(fewest, mismatches(*shot, frame));
    }
    return fewest;
  }

  std::unique_ptr<XServer> server_;
  std::unique_ptr<XClient> client_;
  std::string stderr_path_ =
      ::testing::TempDir() + "intro-window-" + std::to_string(getpid()) + ".err";
};

TEST_F(WindowTest, opens_at_4_3_shows_the_core_screens_and_closes_at_the_end) {
  const ExpectedScreens expected = expected_screens();
  ASSERT_EQ(expected.farewell.height, 400);  // the text screen, 8 x 16 cells
  auto intro = start_intro({"--speed", "4"});
  const auto window = wait_for_window(10s);
  ASSERT_TRUE(window) << intro_stderr();
  const auto first = client_->screenshot(*window);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width * 3, first->height * 4);
  EXPECT_GE(first->width, 960);
  EXPECT_LE(first->height, 1080);

  // At speed 4 each pause lasts 1.25 s of wall time.
  EXPECT_EQ(fewest_mismatches(*window, expected.title, 4s), 0) << "the title pause";
  EXPECT_EQ(fewest_mismatches(*window, expected.credits, 6s), 0) << "the credits pause";
  EXPECT_EQ(fewest_mismatches(*window, expected.farewell, 25s), 0) << "the farewell";

  EXPECT_EQ(intro->wait_for_exit(5s), std::optional<int>(0));
  EXPECT_FALSE(client_->visible_window("intro"));
}

TEST_F(WindowTest, fullscreen_letterboxes_the_picture_and_F11_brings_the_window_back) {
  ASSERT_NO_FATAL_FAILURE(start_window_manager());
  const ExpectedScreens expected = expected_screens();
  auto intro = start_intro({"--speed", "4", "--fullscreen"});
  const auto window = wait_for_window(10s);
  ASSERT_TRUE(window) << intro_stderr();
  // The window manager may take a moment to grant the whole screen (1920 x 1080 here).
  EXPECT_EQ(fewest_mismatches(*window, expected.title, 4s, std::pair{1920, 1080}), 0)
      << "the title, fullscreen";

  client_->press_key(*window, XK_F11);
  EXPECT_EQ(fewest_mismatches(*window, expected.credits, 6s), 0) << "the credits, in a window";
  const auto windowed = client_->screenshot(*window);
  ASSERT_TRUE(windowed);
  EXPECT_EQ(windowed->width * 3, windowed->height * 4);
  EXPECT_LT(windowed->width, 1920);
}

// Ways the desktop ends the show, and the exit code each gives.
struct Stop {
  const char* name;
  void (*act)(XClient& client, Window window, pid_t intro);
  int exit_code;
  std::vector<std::string> options = {};
};

const Stop stops[] = {
    {"close button", [](XClient& c, Window w, pid_t) { c.close(w); }, 0},
    {"Esc", [](XClient& c, Window w, pid_t) { c.press_key(w, XK_Escape); }, 0},
    {"destroyed by another client", [](XClient& c, Window w, pid_t) { c.destroy(w); }, 0},
    {"fullscreen, destroyed by another client",
     [](XClient& c, Window w, pid_t) { c.destroy(w); },
     0,
     {"--fullscreen"}},
    {"SIGINT", [](XClient&, Window, pid_t p) { kill(p, SIGINT); }, 130},
    {"SIGTERM", [](XClient&, Window, pid_t p) { kill(p, SIGTERM); }, 143},
};

// On a bare X server first, then under a window manager, which frames the window and moves focus.
TEST_F(WindowTest, ends_promptly_mid_show_with_the_exit_code_of_the_way_it_was_stopped) {
  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "under a window manager" : "on a bare X server");
    if (managed) {
      ASSERT_NO_FATAL_FAILURE(start_window_manager());
    }
    for (const Stop& stop : stops) {
      SCOPED_TRACE(stop.name);
      auto intro = start_intro(stop.options);
      const auto window = wait_for_window(10s);
      ASSERT_TRUE(window) << intro_stderr();
      std::this_thread::sleep_for(300ms);  // into the title scene
      stop.act(*client_, *window, intro->pid());
      EXPECT_EQ(intro->wait_for_exit(2s), std::optional<int>(stop.exit_code)) << intro_stderr();
      EXPECT_FALSE(client_->visible_window("intro"));
    }
  }
}

// Keys as a viewer presses them, from a paused countdown, where every tick shows other digits:
// each lands on exactly the time line's screen, and a paused show stays where it is.
TEST_F(WindowTest, keys_seek_step_and_hold_the_time_line) {
  const ShowSettings settings = testing::show_starting_at(clock_start);
  const TimeLine line(settings);
  const Cycles start = cycles_of_seconds(20.0);
  const Cycles after_right = start + 5 * timer_hz;
  const Cycles after_step_on = line.next_change(after_right);
  const Cycles after_step_back = line.previous_change(after_step_on);
  const ShownDisplays shown =
      displays_at(settings, {start, after_step_back, after_right, after_step_on});
  const Frame at_start = render_frame(shown.displays.at(0));
  const Frame at_step_back = render_frame(shown.displays.at(1));
  const Frame at_right = render_frame(shown.displays.at(2));
  const Frame at_step_on = render_frame(shown.displays.at(3));
  ASSERT_NE(at_right, at_step_on) << "a step shows another screen";

  auto intro = start_intro({"--start-at", "20", "--paused"});
  const auto window = wait_for_window(10s);
  ASSERT_TRUE(window) << intro_stderr();
  // The position line stands for 2 s after a key; the picture under it is checked once it goes.
  EXPECT_EQ(fewest_mismatches(*window, at_start, 4s), 0) << "opened paused at 20 s";
  client_->press_key(*window, XK_Right);
  EXPECT_EQ(fewest_mismatches(*window, at_right, 5s), 0) << "Right: 5 s on, still paused";
  client_->press_key(*window, XK_period);
  EXPECT_EQ(fewest_mismatches(*window, at_step_on, 5s), 0) << "'.': the next screen";
  client_->press_key(*window, XK_comma);
  EXPECT_EQ(fewest_mismatches(*window, at_step_back, 5s), 0) << "',': the screen before";
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(fewest_mismatches(*window, at_step_back, 1s), 0) << "paused, the show stays";
  client_->press_key(*window, XK_q);
  EXPECT_EQ(intro->wait_for_exit(2s), std::optional<int>(0));
}

TEST(Window, without_a_desktop_or_terminal_names_the_options_that_work) {
  const std::string err =
      ::testing::TempDir() + "intro-no-desktop-" + std::to_string(getpid()) + ".err";
  ChildSetup setup;
  setup.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
  setup.stdout_path = ::testing::TempDir() + "intro-no-desktop.out";
  setup.stderr_path = err;
  ChildProcess intro({INTRO_PROGRAM}, setup);
  const auto code = intro.wait_for_exit(5s);
  ASSERT_TRUE(code);
  EXPECT_NE(*code, 0);
  const std::string message = testing::text_of_file(err);
  // Only what works here: a recording, not a window without a desktop nor a terminal that is
  // not there.
  EXPECT_NE(message.find("--record"), std::string::npos) << message;
  EXPECT_EQ(message.find("--host window"), std::string::npos) << message;
  EXPECT_EQ(message.find("--host terminal"), std::string::npos) << message;
}

}  // namespace
}  // namespace intro
