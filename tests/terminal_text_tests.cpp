// The terminal host's printed text as a viewer's terminal shows it: the show in tmux (a server of
// the test's own), opened paused at moments across the countdown, each pane read back as text and
// compared with the number the core's screen shows at that moment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/frame.h"
#include "host/terminal/fit.h"
#include "test_support.h"

namespace intro {
namespace {

using namespace std::chrono_literals;

constexpr const char* clock_start = "12:00:00";
// The countdown runs from about 11 s to 71 s of this show; it stands on text row 13, in white.
constexpr double first_moment_s = 11.5;
constexpr double moments_apart_s = 6.5;
constexpr int moments = 10;
constexpr int countdown_row = 13;
constexpr int countdown_colour = 15;
// Only a fault takes this long: the show opens paused in well under a second.
constexpr auto shown_limit = 30s;

std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::string shell_quoted(const std::string& word) {
  std::string q = "'";
  for (const char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A tmux server on a socket in a folder of the test's own, ended with the test.
class Tmux {
 public:
  Tmux() {
    char folder[] = "/tmp/intro-tmux-XXXXXX";
    folder_ = mkdtemp(folder);
    socket_ = folder_ + "/tmux";
  }
  ~Tmux() {
    tmux("kill-server");
    std::filesystem::remove_all(folder_);
  }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  std::string tmux(const std::string& arguments) const {
    return output_of("tmux -S " + shell_quoted(socket_) + " -f /dev/null " + arguments +
                     " 2>/dev/null");
  }

  // Starts the show in a pane of `size`, in a clean environment.
  void start(Size size, const std::vector<std::string>& show_arguments) const {
    std::string command = "env -i PATH=/usr/bin:/bin HOME=" + shell_quoted(folder_) +
                          " TERM=tmux-256color " + shell_quoted(INTRO_PROGRAM);
    for (const std::string& a : show_arguments) command += " " + shell_quoted(a);
    tmux("new-session -d -s show -x " + std::to_string(size.width) + " -y " +
         std::to_string(size.height) + " " + shell_quoted(command));
  }

  std::vector<std::string> pane() const { return lines_of(tmux("capture-pane -p -t show")); }

  // The pane, once its bottom row says `status`; empty when that never comes.
  std::vector<std::string> pane_once_status_says(const std::string& status) const {
    const auto deadline = std::chrono::steady_clock::now() + shown_limit;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::vector<std::string> lines = pane();
      if (!lines.empty() && lines.back().find(status) != std::string::npos) return lines;
      std::this_thread::sleep_for(20ms);
    }
    return {};
  }

  void quit() const {
    tmux("send-keys -t show q");
    const auto deadline = std::chrono::steady_clock::now() + shown_limit;
    while (!tmux("list-sessions").empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
  }

 private:
  std::string folder_, socket_;
};

// "0:11.50": how the position line writes a moment.
std::string clock_text(double s) {
  const long long hundredths = std::llround(s * 100);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                hundredths % 100);
  return text;
}

// The number on the core's screen at `moment_s`, read off its glyphs.
std::string core_countdown(double moment_s) {
  const ShownDisplays shown =
      displays_at(testing::show_starting_at(clock_start), {cycles_of_seconds(moment_s)});
  const Display& display = shown.displays.at(0);
  EXPECT_EQ(display.kind(), ScreenKind::graphics) << moment_s;
  return trimmed(
      testing::row_text(display, countdown_row, 1, TextScreen::columns, countdown_colour));
}

// The pane's row under the centre of text row `row` of the picture fitted to `size`.
int pane_row_of_text_row(Size size, int row) {
  const Rect place = fit_picture({size, {}});
  const int centre_y_px = (row - 1) * 8 + 4;
  return place.y + centre_y_px * place.height / GraphicsScreen::height;
}

bool has_digit(const std::string& line) {
  return line.find_first_of("0123456789") != std::string::npos;
}

std::vector<std::string> open_paused(const Tmux& tmux, Size size, double moment_s,
                                     const char* draw) {
  tmux.start(size, {"--host", "terminal", "--terminal-draw", draw, "--clock-start", clock_start,
                    "--start-at", std::to_string(moment_s), "--paused"});
  return tmux.pane_once_status_says(clock_text(moment_s) + " / ");
}

// At 80 x 25 symbols make the countdown's digits unreadable blobs: the pane shows the very number
// of the core's screen as text, on the row of the picture where it stands, at every moment, in
// each depth of colour; and nothing tells the viewer to find a larger terminal.
TEST(TerminalPrintedText, the_countdown_at_80_x_25_is_the_cores_number_as_text) {
  constexpr Size size{80, 25};
  const char* draws[] = {"symbols", "symbols-256", "symbols-16"};
  const Tmux tmux;
  for (int k = 0; k < moments; ++k) {
    const double moment_s = first_moment_s + k * moments_apart_s;
    const std::string want = core_countdown(moment_s);
    ASSERT_TRUE(has_digit(want)) << moment_s << ": '" << want << "'";
    const char* draw = draws[k % std::size(draws)];
    const std::vector<std::string> pane = open_paused(tmux, size, moment_s, draw);
    ASSERT_EQ(pane.size(), static_cast<std::size_t>(size.height)) << moment_s << " " << draw;
    const int row = pane_row_of_text_row(size, countdown_row);
    EXPECT_EQ(trimmed(pane[static_cast<std::size_t>(row)]), want) << moment_s << " " << draw;
    for (std::size_t r = 0; r + 1 < pane.size(); ++r) {
      if (static_cast<int>(r) == row) continue;
      EXPECT_FALSE(has_digit(pane[r])) << moment_s << " row " << r << ": " << pane[r];
    }
    EXPECT_EQ(pane.back().find("Too small"), std::string::npos) << pane.back();
    tmux.quit();
  }
}

// Where symbols read well the countdown is drawn in them, as before: no digit stands as text.
TEST(TerminalPrintedText, the_countdown_at_160_x_50_stays_symbols) {
  constexpr Size size{160, 50};
  const Tmux tmux;
  for (const double moment_s : {20.0, 45.5}) {
    const std::vector<std::string> pane = open_paused(tmux, size, moment_s, "symbols");
    ASSERT_EQ(pane.size(), static_cast<std::size_t>(size.height)) << moment_s;
    for (std::size_t r = 0; r + 1 < pane.size(); ++r)
      EXPECT_FALSE(has_digit(pane[r])) << moment_s << " row " << r << ": " << pane[r];
    tmux.quit();
  }
}

}  // namespace
}  // namespace intro
