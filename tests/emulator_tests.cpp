// The terminal host's images in real terminal emulators under a real X server: xterm as a VT340
// and mlterm with sixels, kitty with its own graphics, and foot with sixels under weston. Each
// test looks at the emulator's window the way a viewer would and compares the picture with the
// core's screen at that moment. Left to choose, the show draws what the emulator answers it shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include "child_process.h"
#include "desktops.h"  // last: Xlib's macros would clash with the headers above
#include "display/frame.h"
#include "display/palette.h"
#include "host/headless/displays_at.h"
#include "host/player/time_line.h"
#include "host/terminal/fit.h"
#include "intro/show.h"
#include "test_support.h"

namespace intro {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::ChildSetup;
using testing::Screenshot;
using testing::WaylandDesktop;
using testing::WindowShot;
using testing::XClient;
using testing::XServer;

constexpr const char* clock_start = "12:00:00";
constexpr Size start_cells{80, 25};
constexpr int exit_by_ctrl_c = 128 + SIGINT;

// One emulator: how to start it on a command, and how close its colours come to the palette.
struct Emulator {
  const char* name;
  // What it draws: asked for with --terminal-draw, and what the show chooses when left to it.
  const char* draw;
  // The command that starts it with `title` at `geometry` cells ("80x25"); `work` is a folder of
  // the test's own.
  std::vector<std::string> (*command)(const std::string& title, const std::string& geometry,
                                      const std::string& work);
  std::vector<std::pair<std::string, std::string>> environment;
  // Sixel colours are given in percent, which keeps the palette's levels only to within 1.3.
  int tolerance;
  bool on_wayland = false;  // under weston, in an X server of its own
};

using Command = std::vector<std::string>;

const Emulator xterm_vt340 = {
    "xterm",
    "sixels",
    [](const std::string& title, const std::string& geometry, const std::string&) -> Command {
      return {
          "/usr/bin/xterm", "-ti",   "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-T", title,
          "-geometry",      geometry};
    },
    {},
    8};

// As Debian starts it: a VT420, which has no sixels.
const Emulator xterm_plain = {
    "plain_xterm",
    "symbols",
    [](const std::string& title, const std::string& geometry, const std::string&) -> Command {
      return {"/usr/bin/xterm", "-T", title, "-geometry", geometry};
    },
    {},
    8};

const Emulator mlterm = {
    "mlterm",
    "sixels",
    [](const std::string& title, const std::string& geometry, const std::string&) -> Command {
      return {"/usr/bin/mlterm", "--sb=false", "--logmsg=false", "-T", title, "-g", geometry};
    },
    {},
    8};

const Emulator kitty = {
    "kitty",
    "kitty",
    [](const std::string& title, const std::string& geometry, const std::string&) -> Command {
      const std::string columns = geometry.substr(0, geometry.find('x'));
      const std::string rows = geometry.substr(geometry.find('x') + 1);
      return {"/usr/bin/kitty",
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
    0};

// A Wayland terminal: its window is its cells alone, on black, undecorated (weston draws no
// decorations, and foot is told to draw none either).
const Emulator foot = {
    "foot",
    "sixels",
    [](const std::string& title, const std::string& geometry, const std::string& work) -> Command {
      const std::string config = work + "/foot.ini";
      std::ofstream(config) << "[main]\npad=0x0\n[csd]\npreferred=none\n[colors]\n"
                               "background=000000\n[cursor]\nblink=no\n";
      return {"/usr/bin/foot", "--config=" + config, "--window-size-chars=" + geometry,
              "--title=" + title};
    },
    {},
    8,
    true};

// The emulators the tests that ask for a method run in.
const Emulator emulators[] = {xterm_vt340, mlterm, kitty};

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
// picture's place, away from where the desktop's pointer may stand.
int mismatches(const WindowShot& shot, Rect picture, const Frame& frame, int tolerance) {
  int wrong = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const int sx = picture.x + static_cast<int>((x + 0.5) * picture.width / frame.width);
      const int sy = picture.y + static_cast<int>((y + 0.5) * picture.height / frame.height);
      if (!shot.hidden.contains({sx, sy}) &&
          !close_to(shot.pixels.at(sx, sy), palette_rgb(frame.at(x, y)), tolerance))
        ++wrong;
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

// Where an emulator's window stands, looked at and typed into as a viewer does.
class EmulatorDesktop {
 public:
  virtual ~EmulatorDesktop() = default;
  // Starts the emulator (`argv`, its path first) with `setup`'s environment and error file.
  virtual std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv,
                                              ChildSetup setup) = 0;
  // What the emulator's window shows now; none while it shows none.
  virtual std::optional<WindowShot> shot() = 0;
  // A key typed into the window; with `control`, Ctrl held.
  virtual void type(KeySym key, bool control) = 0;
  // Makes the window `size` pixels.
  virtual void resize(Size size) = 0;
  // What the desktop said, for a failure's message.
  virtual std::string notes() const = 0;
};

// An X server of the test's own, without a window manager: the window is the one titled `title`.
class XDesktop final : public EmulatorDesktop {
 public:
  explicit XDesktop(std::string title) : client_(server_.name()), title_(std::move(title)) {}

  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv,
                                      ChildSetup setup) override {
    setup.set_env.emplace_back("DISPLAY", server_.name());
    return std::make_unique<ChildProcess>(argv, setup);
  }
  std::optional<WindowShot> shot() override {
    if (!window_) {
      // The keyboard at once: kitty drops keys that come before it knows it has it, and it knows
      // long before the test's first key, which follows the picture it draws meanwhile.
      window_ = client_.visible_window(title_);
      if (window_) client_.give_focus(*window_);
    }
    const auto pixels = window_ ? client_.screenshot(*window_) : std::nullopt;
    if (!pixels) return std::nullopt;
    return WindowShot{*pixels, {}};
  }
  void type(KeySym key, bool control) override {
    if (window_) client_.type_key(*window_, key, control);
  }
  void resize(Size size) override {
    if (window_) client_.resize(*window_, size.width, size.height);
  }
  std::string notes() const override { return ""; }

 private:
  XServer server_;
  XClient client_;
  std::string title_;
  std::optional<Window> window_;
};

// weston in an X server of its own: the window is what is not desktop on its output, and the
// keys go to the window weston gave the keyboard, the newest. Ctrl is not held on it.
class WestonDesktop final : public EmulatorDesktop {
 public:
  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv,
                                      ChildSetup setup) override {
    // weston's own environment for its programs, and the emulator's added.
    std::vector<std::string> command = {"/usr/bin/env"};
    for (const auto& [name, value] : setup.set_env) command.push_back(name + "=" + value);
    command.insert(command.end(), argv.begin(), argv.end());
    return desktop_.start(command, false);
  }
  std::optional<WindowShot> shot() override { return desktop_.window_shot(); }
  void type(KeySym key, bool) override { desktop_.type(key); }
  void resize(Size size) override {
    if (const auto now = shot())
      desktop_.resize_window({size.width - now->pixels.width, size.height - now->pixels.height});
  }
  std::string notes() const override { return desktop_.notes(); }

 private:
  WaylandDesktop desktop_;
};

// An emulator on its desktop, running a show inside a shell that notes the terminal's modes
// before and after it, the show's exit status, and what it left in the terminal's input, then
// keeps the window open.
class EmulatorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::TempDir() + "intro-emulator-XXXXXX";
    ASSERT_TRUE(mkdtemp(name.data()));
    work_ = name;
  }

  // The emulator goes before its folder: it writes there until it ends. A failed test's folder
  // stays, with the screenshots that its messages name.
  void TearDown() override {
    emulator_.reset();
    desktop_.reset();
    if (!HasFailure()) {
      std::error_code ignored;
      std::filesystem::remove_all(work_, ignored);
    }
  }

  // `emulator` running the shell command `show`, once its window shows.
  void start_emulator(const Emulator& emulator, const std::string& show) {
    tolerance_ = emulator.tolerance;
    if (emulator.on_wayland)
      desktop_ = std::make_unique<WestonDesktop>();
    else
      desktop_ = std::make_unique<XDesktop>(title_);
    // The shell outlives a Ctrl+C that ends the show, to note what the show left. What is left
    // to read is read at once, without waiting, and the modes are noted last, as they were.
    const std::string script =
        "trap : INT; stty -g > " + work_ + "/before; " + show + "; echo $? > " + work_ +
        "/status; found=$(stty -g); stty -icanon min 0 time 0; cat > " + work_ +
        "/leftover; stty \"$found\"; stty -g > " + work_ + "/after; exec sleep 600";
    std::vector<std::string> argv = emulator.command(
        title_, std::to_string(start_cells.width) + "x" + std::to_string(start_cells.height),
        work_);
    for (const char* part : {"-e", "/bin/sh", "-c"}) argv.emplace_back(part);
    argv.push_back(script);
    ChildSetup setup;
    setup.set_env = emulator.environment;
    setup.set_env.emplace_back("HOME", work_);
    setup.stderr_path = work_ + "/emulator.err";
    emulator_ = desktop_->start(argv, setup);
    std::optional<WindowShot> shot;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!shot && std::chrono::steady_clock::now() < deadline) {
      shot = desktop_->shot();
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(shot) << emulator.name
                      << " did not open: " << testing::text_of_file(work_ + "/emulator.err")
                      << desktop_->notes();
    layout_ = layout_of(shot->pixels, start_cells);
  }

  // Looks at the window until its picture shows `frame` or `limit` has passed; the fewest wrong
  // block centres seen. The last look is kept as a PPM file named `name`, for a failure's message.
  int fewest_mismatches(const Frame& frame, std::chrono::milliseconds limit,
                        const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int fewest = frame.width * frame.height;
    std::optional<WindowShot> last;
    while (fewest > 0 && std::chrono::steady_clock::now() < deadline) {
      last = desktop_->shot();
      if (!last) continue;
      const Rect picture = picture_pixels(layout_, layout_.cells_of(last->pixels));
      if (picture.right() <= last->pixels.width && picture.bottom() <= last->pixels.height)
        fewest = std::min(fewest, mismatches(*last, picture, frame, tolerance_));
    }
    if (fewest > 0 && last) save_ppm(last->pixels, work_ + "/" + name + ".ppm");
    return fewest;
  }

  // Looks at the window until its picture's place holds a pixel other than the background: the
  // show has drawn. Whether it did before `limit` passed.
  bool picture_drawn(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto shot = desktop_->shot();
      if (shot && any_but_background(*shot)) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  void type(KeySym key, bool control = false) { desktop_->type(key, control); }

  // kitty drops keys that come before it knows it has the keyboard, and under load it learns of
  // it late: `l` (loop on or off, harmless here) until the status line it brings up shows.
  void await_keyboard() {
    for (int attempt = 0; attempt < 20; ++attempt) {
      const auto before = desktop_->shot();
      type(XK_l);
      const auto deadline = std::chrono::steady_clock::now() + 3s;
      while (std::chrono::steady_clock::now() < deadline) {
        const auto now = desktop_->shot();
        if (before && now && now->pixels.pixels != before->pixels.pixels) return;
        std::this_thread::sleep_for(20ms);
      }
    }
    FAIL() << "the terminal never took a key";
  }

  // Once the show has ended with `status`: the modes are those found, nothing is left to read,
  // and the window shows the empty main screen with the cursor in its first cell, with no picture
  // left over it.
  void expect_restored(int status) {
    const std::string status_file = work_ + "/after";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (testing::text_of_file(status_file).empty() &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(testing::text_of_file(status_file).empty()) << "the show did not end";
    EXPECT_EQ(testing::text_of_file(work_ + "/status"), std::to_string(status) + "\n");
    EXPECT_EQ(testing::text_of_file(work_ + "/before"), testing::text_of_file(status_file));
    EXPECT_EQ(testing::text_of_file(work_ + "/leftover"), "") << "left for the shell";
    EXPECT_EQ(fewest_leftovers(5s), 0) << "pixels other than the background and the cursor";
  }

  // Resizes the window to hold `cells`.
  void resize_to(Size cells) {
    desktop_->resize({cells.width * layout_.cell_px.width + 2 * layout_.border.x,
                      cells.height * layout_.cell_px.height + 2 * layout_.border.y});
  }

  std::string work_;

 private:
  // Whether the picture's place holds a pixel other than the window's background, which its last
  // row, never drawn on, shows.
  bool any_but_background(const WindowShot& shot) const {
    const Screenshot& pixels = shot.pixels;
    const Rgb8 background = pixels.at(pixels.width - 1, pixels.height - 1);
    const Rect picture = picture_pixels(layout_, layout_.cells_of(pixels));
    for (int y = picture.y; y < std::min(picture.bottom(), pixels.height); ++y)
      for (int x = picture.x; x < std::min(picture.right(), pixels.width); ++x)
        if (!shot.hidden.contains({x, y}) && !(pixels.at(x, y) == background)) return true;
    return false;
  }

  // Pixels of the window outside its first cell that are not the background, the fewest seen;
  // and whether that cell shows a cursor.
  int fewest_leftovers(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int fewest = -1;
    while (fewest != 0 && std::chrono::steady_clock::now() < deadline) {
      const auto shot = desktop_->shot();
      if (!shot) continue;
      const Screenshot& pixels = shot->pixels;
      const Rgb8 background = pixels.at(pixels.width - 1, pixels.height - 1);
      int left = 0;
      bool cursor = false;
      for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
          if (shot->hidden.contains({x, y})) continue;
          const bool first_cell = x < layout_.border.x + layout_.cell_px.width &&
                                  y < layout_.border.y + layout_.cell_px.height;
          const bool other = !(pixels.at(x, y) == background);
          if (first_cell) cursor = cursor || other;
          left += other && !first_cell;
        }
      if (cursor && (fewest < 0 || left < fewest)) fewest = left;
    }
    return fewest;
  }

  std::unique_ptr<EmulatorDesktop> desktop_;
  std::unique_ptr<ChildProcess> emulator_;
  CellLayout layout_;
  int tolerance_ = 0;
  std::string title_ = "intro-in-an-emulator";
};

// The show asked to draw as the emulator's method.
class EmulatorTest : public EmulatorRun, public ::testing::WithParamInterface<Emulator> {
 protected:
  void start_show(const std::vector<std::string>& options) {
    std::string show = std::string(INTRO_PROGRAM) + " --host terminal --clock-start " +
                       clock_start + " --terminal-draw " + GetParam().draw;
    for (const std::string& option : options) show += " " + option;
    start_emulator(GetParam(), show);
  }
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

// What a show's output drew the picture with: images in sixels or kitty's protocol, else symbols.
std::string drawn_as(const std::string& output) {
  if (output.find("\x1b_Ga=T,") != std::string::npos) return "kitty";
  if (output.find("\x1bP9;1;0q\"1;1;") != std::string::npos) return "sixels";
  return "symbols";
}

// Whether a terminal's answer shows in what the terminal was sent: echoed, as it is or as the
// line discipline echoes control characters (^[).
bool shows_an_answer(const std::string& output) {
  static const std::regex answer(R"((\x1b|\^\[)(\[\?[0-9;]*c|_Gi=31;|\[[46];[0-9]+;[0-9]+t))");
  return std::regex_search(output, answer);
}

// Left to choose, the show draws what the terminal answers it shows: sixels in xterm as a VT340,
// in mlterm and in foot, kitty's images in kitty, symbols in xterm as Debian starts it; each image
// exact at the block centres. The environment tells nothing of the terminal (TERM=xterm-256color
// alone, which by itself gives symbols), and the show's output passes through script(1), whose
// copy of it tells what was drawn, and that no answer was echoed.
class ChosenByAsking : public EmulatorRun, public ::testing::WithParamInterface<Emulator> {
 protected:
  // `link` goes before the show's command: what carries it to the terminal. Returns the copy of
  // what the show sent.
  std::string expect_drawn_as_answered(const std::string& link = "") {
    const Emulator& emulator = GetParam();
    const std::vector<Frame> want = core_screens({cycles_of_seconds(3.0)});
    const std::string copy = work_ + "/typescript";
    const std::string show = std::string("env -i TERM=xterm-256color ") + INTRO_PROGRAM +
                             " --host terminal --clock-start " + clock_start +
                             " --start-at 3 --paused";
    start_emulator(emulator, link + "script -q -f -e -c '" + show + "' " + copy);
    if (HasFatalFailure()) return "";
    if (std::string(emulator.draw) == "symbols")
      EXPECT_TRUE(picture_drawn(60s)) << "no picture";
    else
      EXPECT_EQ(fewest_mismatches(want[0], 60s, "title"), 0) << "the title pause";
    // The copy holds what the window shows; where the answers came late, symbols came first and
    // the images after them.
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (drawn_as(output = testing::text_of_file(copy)) != emulator.draw &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    EXPECT_EQ(drawn_as(output), emulator.draw);
    await_keyboard();
    if (HasFatalFailure()) return output;
    type(XK_q);
    expect_restored(0);
    output = testing::text_of_file(copy);
    EXPECT_FALSE(shows_an_answer(output)) << "an answer was echoed";
    return output;
  }
};

TEST_P(ChosenByAsking, draws_what_the_terminal_answers_it_shows) {
  expect_drawn_as_answered();
}

// Over a link whose round trip is far longer than the show waits for the answers (a distant SSH
// server, a loaded machine): the show starts as the environment tells, in symbols, and when the
// answers come it draws the picture anew in the method they tell of, exact as before.
class ChosenOverASlowLink : public ChosenByAsking {};

TEST_P(ChosenOverASlowLink, draws_what_the_terminal_answers_once_the_answers_come) {
  const std::string output = expect_drawn_as_answered(std::string(SLOW_LINK_PROGRAM) + " 1000 ");
  const auto first_image = std::min(output.find("\x1b_Ga=T,"), output.find("\x1bP9;1;0q"));
  EXPECT_LT(output.find("\x1b[?2026l"), first_image) << "no frame of symbols before the answers";
}

INSTANTIATE_TEST_SUITE_P(Emulators, ChosenOverASlowLink, ::testing::Values(xterm_vt340, kitty),
                         [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(Emulators, ChosenByAsking,
                         ::testing::Values(xterm_vt340, mlterm, kitty, foot, xterm_plain),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace intro
