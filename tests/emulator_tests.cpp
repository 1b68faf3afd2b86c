// The terminal host's images in real terminal emulators under a real X server: xterm as a VT340
// and mlterm with sixels, kitty with its own graphics. Each test looks at the emulator's window the
// way a viewer would and compares the picture with the core's screen at that moment.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "child_process.h"
#include "display/frame.h"
#include "display/palette.h"
#include "host/headless/displays_at.h"
#include "host/player/time_line.h"
#include "host/terminal/fit.h"
#include "intro/show.h"
#include "test_support.h"
#include "x_server.h"  // last: Xlib's macros would clash with the headers above

namespace intro {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::ChildSetup;
using testing::Screenshot;
using testing::XClient;
using testing::XServer;

constexpr const char* clock_start = "12:00:00";
constexpr Size start_cells{80, 25};
constexpr int exit_by_ctrl_c = 128 + SIGINT;

// One emulator: how to start it on a command, and how close its colours come to the palette.
struct Emulator {
  const char* name;
  const char* draw;  // --terminal-draw
  std::vector<std::string> (*command)(const std::string& title, const std::string& geometry);
  std::vector<std::pair<std::string, std::string>> environment;
  // Sixel colours are given in percent, which keeps the palette's levels only to within 1.3.
  int tolerance;
};

const Emulator emulators[] = {
    {"xterm",
     "sixels",
     [](const std::string& title, const std::string& geometry) -> std::vector<std::string> {
       return {"xterm", "-ti", "vt340",     "-xrm",  "XTerm*numColorRegisters: 256",
               "-T",    title, "-geometry", geometry};
     },
     {},
     8},
    {"mlterm",
     "sixels",
     [](const std::string& title, const std::string& geometry) -> std::vector<std::string> {
       return {"mlterm", "--sb=false", "--logmsg=false", "-T", title, "-g", geometry};
     },
     {},
     8},
    {"kitty",
     "kitty",
     [](const std::string& title, const std::string& geometry) -> std::vector<std::string> {
       const std::string columns = geometry.substr(0, geometry.find('x'));
       const std::string rows = geometry.substr(geometry.find('x') + 1);
       return {"kitty",
               "--config",
               "NONE",
               "-o",
               "remember_window_size=no",
               "-o",
               "initial_window_width=" + columns + "c",
               "-o",
               "initial_window_height=" + rows + "c",
               "-o",
               "cursor_blink_interval=0",
               "-T",
               title};
     },
     {{"LIBGL_ALWAYS_SOFTWARE", "1"}},
     0},
};

// Where the emulator's cells lie in its window: the cell size, and the border around them.
struct CellLayout {
  Size cell_px;
  Point border;
  Size cells_of(const Screenshot& shot) const {
    return {(shot.width - 2 * border.x) / cell_px.width,
            (shot.height - 2 * border.y) / cell_px.height};
  }
};

CellLayout layout_of(const Screenshot& shot, Size cells) {
  const Size cell{shot.width / cells.width, shot.height / cells.height};
  return {cell,
          {(shot.width - cells.width * cell.width) / 2,
           (shot.height - cells.height * cell.height) / 2}};
}

// The picture's pixels in the window: the cells the terminal host fits it in, above the bottom
// row that the status line takes.
Rect picture_pixels(const CellLayout& layout, Size cells) {
  const Rect place = fit_picture({{cells.width, cells.height - 1}, layout.cell_px});
  return {layout.border.x + place.x * layout.cell_px.width,
          layout.border.y + place.y * layout.cell_px.height, place.width * layout.cell_px.width,
          place.height * layout.cell_px.height};
}

bool close_to(Rgb8 a, Rgb8 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// How many of the frame's pixels show in another colour at the centre of their block of the
// picture's place.
int mismatches(const Screenshot& shot, Rect picture, const Frame& frame, int tolerance) {
  int wrong = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const int sx = picture.x + static_cast<int>((x + 0.5) * picture.width / frame.width);
      const int sy = picture.y + static_cast<int>((y + 0.5) * picture.height / frame.height);
      if (!close_to(shot.at(sx, sy), palette_rgb(frame.at(x, y)), tolerance)) ++wrong;
    }
  return wrong;
}

void save_ppm(const Screenshot& shot, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << shot.width << ' ' << shot.height << "\n255\n";
  for (const Rgb8 p : shot.pixels) out << p.r << p.g << p.b;
}

// The core's screens at show times, from the same show.
std::vector<Frame> core_screens(const std::vector<Cycles>& moments) {
  const ShownDisplays shown = displays_at(testing::show_starting_at(clock_start), moments);
  std::vector<Frame> frames;
  for (const Display& display : shown.displays) frames.push_back(render_frame(display));
  return frames;
}

class EmulatorTest : public ::testing::TestWithParam<Emulator> {
 protected:
  void SetUp() override {
    server_ = std::make_unique<XServer>();
    client_ = std::make_unique<XClient>(server_->name());
    work_ =
        ::testing::TempDir() + "intro-emulator-" + GetParam().name + "-" + std::to_string(getpid());
    mkdir(work_.c_str(), 0700);
  }

  // The emulator goes before its folder: it writes there until it ends. A failed test's folder
  // stays, with the screenshots that its messages name.
  void TearDown() override {
    emulator_.reset();
    if (!HasFailure()) {
      std::error_code ignored;
      std::filesystem::remove_all(work_, ignored);
    }
  }

  // The emulator running the show with `options`, inside a shell that notes the terminal's modes
  // before and after it and the show's exit status, then keeps the window open.
  void start_show(const std::vector<std::string>& options) {
    const Emulator& emulator = GetParam();
    std::string show = std::string(INTRO_PROGRAM) + " --host terminal --clock-start " +
                       clock_start + " --terminal-draw " + emulator.draw;
    for (const std::string& option : options) show += " " + option;
    // The shell outlives a Ctrl+C that ends the show, to note what the show left.
    const std::string script = "trap : INT; stty -g > " + work_ + "/before; " + show +
                               "; echo $? > " + work_ + "/status; stty -g > " + work_ +
                               "/after; exec sleep 600";
    std::vector<std::string> argv = emulator.command(
        title_, std::to_string(start_cells.width) + "x" + std::to_string(start_cells.height));
    for (const char* part : {"-e", "/bin/sh", "-c"}) argv.emplace_back(part);
    argv.push_back(script);
    ChildSetup setup;
    setup.set_env = emulator.environment;
    setup.set_env.emplace_back("DISPLAY", server_->name());
    setup.set_env.emplace_back("HOME", work_);
    setup.stderr_path = work_ + "/emulator.err";
    argv[0] = "/usr/bin/" + argv[0];
    emulator_ = std::make_unique<ChildProcess>(argv, setup);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!window_ && std::chrono::steady_clock::now() < deadline) {
      window_ = client_->visible_window(title_);
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(window_) << emulator.name
                         << " did not open: " << testing::text_of_file(work_ + "/emulator.err");
    const auto shot = client_->screenshot(*window_);
    ASSERT_TRUE(shot);
    layout_ = layout_of(*shot, start_cells);
  }

  // Looks at the window until its picture shows `frame` or `limit` has passed; the fewest wrong
  // block centres seen. The last look is kept as a PPM file named `name`, for a failure's message.
  int fewest_mismatches(const Frame& frame, std::chrono::milliseconds limit,
                        const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int fewest = frame.width * frame.height;
    std::optional<Screenshot> last;
    while (fewest > 0 && std::chrono::steady_clock::now() < deadline) {
      last = client_->screenshot(*window_);
      if (!last) continue;
      const Rect picture = picture_pixels(layout_, layout_.cells_of(*last));
      if (picture.right() <= last->width && picture.bottom() <= last->height)
        fewest = std::min(fewest, mismatches(*last, picture, frame, GetParam().tolerance));
    }
    if (fewest > 0 && last) save_ppm(*last, work_ + "/" + name + ".ppm");
    return fewest;
  }

  // Looks at the window until its picture's place holds a pixel other than the background: the
  // show has drawn. Whether it did before `limit` passed.
  bool picture_drawn(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto shot = client_->screenshot(*window_);
      if (shot && any_but_background(*shot)) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  void type(KeySym key, bool control = false) { client_->type_key(*window_, key, control); }

  // kitty drops keys that come before it knows it has the keyboard, and under load it learns of
  // it late: `l` (loop on or off, harmless here) until the status line it brings up shows.
  void await_keyboard() {
    for (int attempt = 0; attempt < 20; ++attempt) {
      const auto before = client_->screenshot(*window_);
      type(XK_l);
      const auto deadline = std::chrono::steady_clock::now() + 3s;
      while (std::chrono::steady_clock::now() < deadline) {
        const auto now = client_->screenshot(*window_);
        if (before && now && now->pixels != before->pixels) return;
        std::this_thread::sleep_for(20ms);
      }
    }
    FAIL() << "the terminal never took a key";
  }

  // Once the show has ended with `status`: the modes are those found, and the window shows the
  // empty main screen with the cursor in its first cell, with no picture left over it.
  void expect_restored(int status) {
    const std::string status_file = work_ + "/after";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (testing::text_of_file(status_file).empty() &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(testing::text_of_file(status_file).empty()) << "the show did not end";
    EXPECT_EQ(testing::text_of_file(work_ + "/status"), std::to_string(status) + "\n");
    EXPECT_EQ(testing::text_of_file(work_ + "/before"), testing::text_of_file(status_file));
    EXPECT_EQ(fewest_leftovers(5s), 0) << "pixels other than the background and the cursor";
  }

  // Resizes the window to hold `cells`.
  void resize_to(Size cells) {
    client_->resize(*window_, cells.width * layout_.cell_px.width + 2 * layout_.border.x,
                    cells.height * layout_.cell_px.height + 2 * layout_.border.y);
  }

 private:
  // Whether the picture's place holds a pixel other than the window's background, which its last
  // row, never drawn on, shows.
  bool any_but_background(const Screenshot& shot) const {
    const Rgb8 background = shot.at(shot.width - 1, shot.height - 1);
    const Rect picture = picture_pixels(layout_, layout_.cells_of(shot));
    for (int y = picture.y; y < std::min(picture.bottom(), shot.height); ++y)
      for (int x = picture.x; x < std::min(picture.right(), shot.width); ++x)
        if (!(shot.at(x, y) == background)) return true;
    return false;
  }

  // Pixels of the window outside its first cell that are not the background, the fewest seen;
  // and whether that cell shows a cursor.
  int fewest_leftovers(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int fewest = -1;
    while (fewest != 0 && std::chrono::steady_clock::now() < deadline) {
      const auto shot = client_->screenshot(*window_);
      if (!shot) continue;
      const Rgb8 background = shot->at(shot->width - 1, shot->height - 1);
      int left = 0;
      bool cursor = false;
      for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x) {
          const bool first_cell = x < layout_.border.x + layout_.cell_px.width &&
                                  y < layout_.border.y + layout_.cell_px.height;
          const bool other = !(shot->at(x, y) == background);
          if (first_cell) cursor = cursor || other;
          left += other && !first_cell;
        }
      if (cursor && (fewest < 0 || left < fewest)) fewest = left;
    }
    return fewest;
  }

  std::unique_ptr<XServer> server_;
  std::unique_ptr<XClient> client_;
  std::unique_ptr<ChildProcess> emulator_;
  std::optional<Window> window_;
  CellLayout layout_;
  std::string work_;
  std::string title_ = "intro-in-an-emulator";
};

// Opened paused at the title, then walked by keys to the credits and into the countdown, one
// refresh on: each picture after the first is sent as a change to the one before.
TEST_P(EmulatorTest, shows_the_core_screens_whole_and_changed) {
  const TimeLine line(testing::show_starting_at(clock_start));
  const Cycles countdown = cycles_of_seconds(23.0);
  const std::vector<Frame> want =
      core_screens({cycles_of_seconds(3.0), cycles_of_seconds(8.0), cycles_of_seconds(13.0),
                    cycles_of_seconds(18.0), countdown, line.next_change(countdown)});
  ASSERT_NO_FATAL_FAILURE(start_show({"--start-at", "3", "--paused"}));
  EXPECT_EQ(fewest_mismatches(want[0], 60s, "title"), 0) << "the title pause";
  ASSERT_NO_FATAL_FAILURE(await_keyboard());
  // Each key once the screen it leads from is shown: a terminal on a software renderer under
  // load draws late, and the test waits for it rather than for a time.
  const char* const steps[] = {"credits", "13 s", "18 s", "countdown"};
  for (int step = 1; step <= 4; ++step) {
    type(XK_Right);
    EXPECT_EQ(fewest_mismatches(want[step], 60s, steps[step - 1]), 0)
        << "Right to " << steps[step - 1];
  }
  type(XK_period);
  EXPECT_EQ(fewest_mismatches(want[5], 60s, "refresh"), 0) << "one refresh on";
  type(XK_q);
  expect_restored(0);
}

TEST_P(EmulatorTest, fits_the_picture_again_after_a_resize) {
  const std::vector<Frame> want = core_screens({cycles_of_seconds(8.0)});
  ASSERT_NO_FATAL_FAILURE(start_show({"--start-at", "8", "--paused"}));
  EXPECT_EQ(fewest_mismatches(want[0], 20s, "before-resize"), 0) << "before the resize";
  resize_to({100, 30});
  EXPECT_EQ(fewest_mismatches(want[0], 10s, "resized"), 0) << "at 100 x 30";
  type(XK_q);
  expect_restored(0);
}

TEST_P(EmulatorTest, ctrl_c_mid_countdown_restores_the_terminal) {
  ASSERT_NO_FATAL_FAILURE(start_show({"--start-at", "20"}));
  ASSERT_TRUE(picture_drawn(20s)) << "no picture";
  type(XK_c, true);
  expect_restored(exit_by_ctrl_c);
}

TEST_P(EmulatorTest, the_end_restores_the_terminal) {
  ASSERT_NO_FATAL_FAILURE(start_show({"--start-at", "70", "--speed", "4"}));
  expect_restored(0);
}

void PrintTo(const Emulator& emulator, std::ostream* out) {
  *out << emulator.name;
}

INSTANTIATE_TEST_SUITE_P(Emulators, EmulatorTest, ::testing::ValuesIn(emulators),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace intro
