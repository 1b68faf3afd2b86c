// The window host on real desktops, X11 and Wayland, checked for what only a desktop can show:
// the window's pixels against the core's own screen, a typed key reaching the show, the close
// button and signals ending it, fullscreen and resizing. The player's logic is tested elsewhere
// with a fake screen. Every wait is for a condition, with a deadline only a fault reaches.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "desktops.h"  // last: Xlib's macros would clash with the headers above

namespace intro {
namespace {

using testing::ChildProcess;
using testing::Desktop;
using testing::eventually;
using testing::text_of;
using testing::WindowShot;

enum class DesktopKind { x11, wayland };

std::vector<std::string> program_argv(const std::vector<std::string>& options) {
  std::vector<std::string> argv{INTRO_PROGRAM, "--host", "window", "--clock-start",
                                testing::window_clock_start};
  argv.insert(argv.end(), options.begin(), options.end());
  return argv;
}

// Expectations on what a desktop shows, each waited for.
class Viewer {
 public:
  explicit Viewer(Desktop& desktop) : desktop_(desktop) {}

  // Waits until the window shows `frame`, and is of `size` when one is given; gives its size (the
  // last seen, when it never did). The position line stands over the picture for a while after a
  // key or an opening: the wait outlasts it.
  Size expect_shows(const Frame& frame, const std::string& what,
                    std::optional<Size> size = std::nullopt) {
    std::optional<WindowShot> last;
    std::string seen = "no window";
    const bool shown = eventually([&] {
      last = desktop_.window_shot();
      if (!last) return false;
      const testing::PictureDifference difference = testing::difference(*last, frame);
      seen = text_of(*last, difference);
      return difference.wrong == 0 && (!size || last->size() == *size);
    });
    if (!shown) {
      std::string saved;
      if (last) {
        static int failures = 0;
        saved = ::testing::TempDir() + "intro-desktop-" + std::to_string(getpid()) + "-" +
                std::to_string(++failures) + ".ppm";
        testing::write_ppm(last->pixels, saved);
        saved = " (saved as " + saved + ")";
      }
      ADD_FAILURE() << what << ": the window never showed the core's screen"
                    << (size ? " at " + text_of(*size) : "") << "; it last showed " << seen << saved
                    << "; " << desktop_.notes();
    }
    return last ? last->size() : Size{};
  }

  // Waits until some window of the program shows.
  void expect_window(const std::string& what) {
    EXPECT_TRUE(eventually([&] { return desktop_.window_shot().has_value(); }))
        << what << ": no window showed; " << desktop_.notes();
  }

  void expect_keyboard_on_window() {
    EXPECT_TRUE(eventually([&] { return desktop_.keyboard_on_window(); }))
        << "the window never had the keyboard; " << desktop_.notes();
  }

  // Waits until the window shows at a size `fits` accepts; gives that size.
  template <typename Fits>
  Size expect_size(Fits fits, const std::string& what) {
    Size seen;
    const bool fitted = eventually([&] {
      const auto shot = desktop_.window_shot();
      if (shot) seen = shot->size();
      return shot && fits(seen);
    });
    EXPECT_TRUE(fitted) << what << ": the window was last " << text_of(seen) << "; "
                        << desktop_.notes();
    return seen;
  }

  void expect_exit(ChildProcess& intro, int code, const std::string& what) {
    EXPECT_EQ(intro.wait_for_exit(testing::patience), std::optional<int>(code))
        << what << "; " << desktop_.notes();
  }

  void expect_no_window(const std::string& what) {
    EXPECT_TRUE(eventually([&] { return !desktop_.window_shot(); }))
        << what << ": the window stayed";
  }

 private:
  Desktop& desktop_;
};

std::unique_ptr<Desktop> start_desktop(DesktopKind kind) {
  if (kind == DesktopKind::x11) return std::make_unique<testing::X11Desktop>();
  return std::make_unique<testing::WaylandDesktop>();
}

class DesktopTest : public ::testing::TestWithParam<DesktopKind> {
 protected:
  void SetUp() override {
    desktop_ = start_desktop(GetParam());
    viewer_.emplace(*desktop_);
  }

  std::unique_ptr<ChildProcess> show(const std::vector<std::string>& options, bool titled = false) {
    return desktop_->start(program_argv(options), titled);
  }

  Viewer& viewer() { return *viewer_; }

  std::unique_ptr<Desktop> desktop_;
  std::optional<Viewer> viewer_;
};

// The title at 3 s, from the same show on the virtual host.
Frame title_screen() {
  return testing::screens_at({3.0}).at(0);
}

TEST_P(DesktopTest, opens_at_4_3_showing_the_core_screen_of_the_moment) {
  auto intro = show({"--start-at", "3", "--paused"});
  const Size opened = viewer().expect_shows(title_screen(), "opened paused at 3 s");
  EXPECT_EQ(opened.width * 3, opened.height * 4) << text_of(opened);
  EXPECT_GE(opened.width, 960) << text_of(opened);
}

TEST_P(DesktopTest, a_typed_key_reaches_the_show) {
  const std::vector<Frame> screens = testing::screens_at({3.0, 8.0});
  ASSERT_NE(screens[0], screens[1]) << "Right must show another screen";
  auto intro = show({"--start-at", "3", "--paused"});
  viewer().expect_shows(screens[0], "opened paused at 3 s");
  viewer().expect_keyboard_on_window();
  desktop_->type(XK_Right);
  viewer().expect_shows(screens[1], "Right: 5 s on, at 8 s");
}

TEST_P(DesktopTest, fullscreen_letterboxes_the_picture_at_4_3_and_F11_brings_the_window_back) {
  const Frame title = title_screen();
  const Size screen = desktop_->screen();
  ASSERT_NE(screen.width * 3, screen.height * 4) << "a 4:3 screen shows no letterbox";
  auto intro = show({"--start-at", "3", "--paused", "--fullscreen"});
  viewer().expect_shows(title, "fullscreen", screen);
  viewer().expect_keyboard_on_window();
  desktop_->type(XK_F11);
  const Size windowed = viewer().expect_size([&](Size s) { return s != screen; }, "F11");
  EXPECT_EQ(windowed.width * 3, windowed.height * 4) << text_of(windowed);
  EXPECT_LT(windowed.width, screen.width) << text_of(windowed);
  viewer().expect_shows(title, "in a window again", windowed);
}

// As in a media player: Esc leaves fullscreen and the show goes on; only then does it quit. A
// double-click goes in and out of fullscreen.
TEST_P(DesktopTest, esc_leaves_fullscreen_first_and_a_double_click_toggles_it) {
  const Frame title = title_screen();
  const Size screen = desktop_->screen();
  auto intro = show({"--start-at", "3", "--paused", "--fullscreen"});
  viewer().expect_shows(title, "fullscreen", screen);
  viewer().expect_keyboard_on_window();
  desktop_->type(XK_Escape);
  const Size windowed = viewer().expect_size([&](Size s) { return s != screen; }, "Esc");
  viewer().expect_shows(title, "in a window after Esc", windowed);
  EXPECT_FALSE(intro->wait_for_exit(std::chrono::milliseconds(0))) << "Esc quit in fullscreen";
  EXPECT_TRUE(desktop_->double_click_window()) << desktop_->notes();
  viewer().expect_shows(title, "fullscreen after a double-click", screen);
  EXPECT_TRUE(desktop_->double_click_window()) << desktop_->notes();
  viewer().expect_size([&](Size s) { return s != screen; }, "a second double-click");
  viewer().expect_keyboard_on_window();
  desktop_->type(XK_Escape);
  viewer().expect_exit(*intro, 0, "Esc in a window");
}

// The position line stands over the picture while the window shrinks under it: the picture and
// the line are drawn again for the new size, never into the old one.
TEST_P(DesktopTest, a_window_resized_while_the_position_line_stands_fits_the_picture_again) {
  const Frame title = title_screen();
  auto intro = show({"--start-at", "3", "--paused"});
  const Size opened = viewer().expect_shows(title, "opened");
  ASSERT_FALSE(opened.empty());
  viewer().expect_keyboard_on_window();
  const Size by{-320, -240};
  desktop_->type(XK_l);  // loop on: the position line stands
  desktop_->resize_window(by);
  viewer().expect_shows(title, "the resized window",
                        Size{opened.width + by.width, opened.height + by.height});
  desktop_->type(XK_q);
  viewer().expect_exit(*intro, 0, "q");
}

TEST_P(DesktopTest, a_window_resized_on_the_desktop_fits_the_picture_again) {
  const Frame title = title_screen();
  auto intro = show({"--start-at", "3", "--paused"});
  const Size opened = viewer().expect_shows(title, "opened");
  ASSERT_FALSE(opened.empty());
  // Narrower by 240 and shorter by 60: no longer 4:3, so the picture stands between bars.
  const Size by{-240, -60};
  desktop_->resize_window(by);
  viewer().expect_shows(title, "letterboxed in the resized window",
                        Size{opened.width + by.width, opened.height + by.height});
}

TEST_P(DesktopTest, the_close_button_ends_the_show_with_0) {
  auto intro = show({"--start-at", "3", "--paused"}, true);
  EXPECT_TRUE(eventually([&] { return desktop_->close_window(); }))
      << "no window with a close button showed; " << desktop_->notes();
  viewer().expect_exit(*intro, 0, "closed");
  viewer().expect_no_window("closed");
}

// A signal ends the show at once, paused (where the window only waits for its events) or
// playing, with 128 + the signal's number.
TEST_P(DesktopTest, a_signal_ends_the_show_promptly_with_its_exit_status) {
  struct Ending {
    const char* name;
    int signal, exit_code;
    std::vector<std::string> options;
  };
  const Ending endings[] = {
      {"SIGINT, paused", SIGINT, 130, {"--start-at", "3", "--paused"}},
      {"SIGTERM, paused", SIGTERM, 143, {"--start-at", "3", "--paused"}},
      {"SIGINT, playing", SIGINT, 130, {"--start-at", "3"}},
      {"SIGTERM, playing", SIGTERM, 143, {"--start-at", "3"}},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    auto intro = show(ending.options);
    viewer().expect_window("opened");
    kill(intro->pid(), ending.signal);
    viewer().expect_exit(*intro, ending.exit_code, ending.name);
    viewer().expect_no_window(ending.name);
  }
}

std::string name_of(const ::testing::TestParamInfo<DesktopKind>& kind) {
  return kind.param == DesktopKind::x11 ? "X11" : "Wayland";
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopTest,
                         ::testing::Values(DesktopKind::x11, DesktopKind::wayland), name_of);

// Another client destroying the window (as `xdotool windowclose` does) is a viewer's rough way of
// closing it; the program hears of it only through X's errors and events.
TEST(X11Desktop, a_window_another_client_destroys_ends_the_show_with_0) {
  testing::X11Desktop desktop;
  Viewer viewer(desktop);
  const Frame title = title_screen();
  for (const bool fullscreen : {false, true}) {
    SCOPED_TRACE(fullscreen ? "fullscreen" : "in a window");
    std::vector<std::string> options{"--start-at", "3", "--paused"};
    if (fullscreen) options.emplace_back("--fullscreen");
    auto intro = desktop.start(program_argv(options), false);
    // Once the title shows, the show is under way, past the window's making.
    viewer.expect_shows(title, "opened",
                        fullscreen ? std::optional(desktop.screen()) : std::nullopt);
    EXPECT_TRUE(desktop.destroy_window());
    viewer.expect_exit(*intro, 0, "destroyed");
  }
}

// A compositor that goes away takes the window with it: that is a failure, not the viewer
// closing the window, and the program says so.
TEST(WaylandDesktop, a_compositor_that_goes_away_mid_show_is_a_failure_with_a_message) {
  for (const bool paused : {true, false}) {
    SCOPED_TRACE(paused ? "paused" : "playing");
    testing::WaylandDesktop desktop;
    Viewer viewer(desktop);
    std::vector<std::string> options{"--start-at", "20"};
    if (paused) options.emplace_back("--paused");
    auto intro = desktop.start(program_argv(options), false);
    viewer.expect_window("opened");
    desktop.stop_compositor();
    viewer.expect_exit(*intro, 1, "the compositor gone");
    EXPECT_NE(desktop.notes().find("compositor went away"), std::string::npos) << desktop.notes();
  }
}

// Debian's SDL crashes starting on a compositor without a seat; the window host asks first, and
// says why it cannot show the show there.
TEST(WaylandDesktop, a_compositor_without_a_seat_is_refused_with_a_message_not_a_crash) {
  testing::Weston weston("headless-backend.so");
  testing::WorkFolder folder;
  for (const char* driver : {"", "wayland"}) {
    SCOPED_TRACE(*driver ? "SDL_VIDEODRIVER=wayland" : "SDL's own choice");
    testing::ChildSetup setup = weston.program_setup(false);
    if (*driver) {
      setup.set_env.emplace_back("SDL_VIDEODRIVER", driver);
      std::erase(setup.unset_env, "SDL_VIDEODRIVER");
    }
    setup.stderr_path = folder / "err";
    ChildProcess intro(program_argv({}), setup);
    EXPECT_EQ(intro.wait_for_exit(testing::patience), std::optional<int>(1));
    const std::string said = testing::text_of_file(setup.stderr_path);
    EXPECT_NE(said.find("no seat"), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace intro
