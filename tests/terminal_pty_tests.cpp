// The terminal host on a pseudo-terminal that the test plays: a terminal that takes nothing while
// the show is ended by a signal, a terminal that goes away, one that can show no picture, keys
// that come in pieces, and terminals that answer the show's questions or do not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "child_process.h"

namespace intro {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::ChildSetup;
using Clock = std::chrono::steady_clock;

// So large that the show's first frames outgrow all that a pseudo-terminal holds unread.
constexpr std::pair<int, int> large_terminal{300, 100};
// A pseudo-terminal holds about 4 KiB unread before its writer waits.
constexpr int full_terminal_bytes = 4000;
constexpr std::string_view leave_alternate_screen = "\x1b[?1049l";
constexpr std::string_view frame_begin = "\x1b[?2026h";
// How every frame of the terminal host ends: default colours, then the end of the update.
constexpr std::string_view frame_end = "\x1b[0m\x1b[?2026l";
constexpr char stop_output_key = '\x13';  // Ctrl+S
constexpr auto ending_limit = 1s;
// Paused at 10 s, the show stands still with the position line on its bottom row.
const std::vector<std::string> standing_paused = {"--host", "terminal", "--start-at", "10",
                                                  "--paused"};
constexpr std::string_view standing_position = "0:10.00 / ";

// AddressSanitizer's shadow memory leaves no room for a limit on the memory a process maps, and
// it reports the faults it watches for itself, exiting with 1.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

int unread_bytes(int terminal) {
  int count = 0;
  ioctl(terminal, FIONREAD, &count);
  return count;
}

// Appends to `shown` what the terminal receives until `limit` passes, `enough` bytes have come, or
// the child has closed its end; says whether the child has closed it.
bool read_terminal(int terminal, Clock::duration limit, std::string& shown,
                   std::size_t enough = std::string::npos) {
  const auto deadline = Clock::now() + limit;
  char buffer[1 << 16];
  while (shown.size() < enough && Clock::now() < deadline) {
    pollfd readable{terminal, POLLIN, 0};
    if (poll(&readable, 1, 5) <= 0) continue;
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n > 0)
      shown.append(buffer, static_cast<std::size_t>(n));
    else if (n < 0 && errno != EINTR && errno != EAGAIN)
      return true;  // EIO: nothing holds the child's end open any more
  }
  return false;
}

// Reads what the terminal receives until it has shown `text`; false when the child closes its end
// or `limit` passes first.
bool read_until_shown(int terminal, std::string& shown, std::string_view text,
                      Clock::duration limit = 10s) {
  const auto deadline = Clock::now() + limit;
  while (shown.find(text) == std::string::npos) {
    if (Clock::now() >= deadline || read_terminal(terminal, 20ms, shown))
      return shown.find(text) != std::string::npos;
  }
  return true;
}

// What the test typed on the terminal that the child has not read yet.
int unread_input(int terminal) {
  const int child_end = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  int count = 0;
  ioctl(child_end, FIONREAD, &count);
  close(child_end);
  return count;
}

// All the bytes process `pid` has read so far, from anywhere.
long long bytes_read_by(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long count = -1;
  while (io >> name >> count)
    if (name == "rchar:") return count;
  return -1;
}

// The modes of the terminal, as its programs see them.
termios modes_of(int terminal) {
  const int child_end = open(ptsname(terminal), O_RDWR | O_NOCTTY);
  termios modes{};
  tcgetattr(child_end, &modes);
  close(child_end);
  return modes;
}

void type(int terminal, std::string_view keys) {
  ASSERT_EQ(write(terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

std::chrono::milliseconds time_left_until(Clock::time_point deadline) {
  return std::max(0ms,
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// Waits until the terminal holds all it can unread, and a little more: then the show's writes wait.
bool wait_until_full(int terminal) {
  const auto deadline = Clock::now() + 10s;
  while (unread_bytes(terminal) < full_terminal_bytes && Clock::now() < deadline)
    std::this_thread::sleep_for(5ms);
  std::this_thread::sleep_for(300ms);
  return unread_bytes(terminal) >= full_terminal_bytes;
}

class TerminalOnPty : public ::testing::Test {
 protected:
  // Types q and reads until the show closes the terminal, which it must do with 0.
  void quit_with_q(ChildProcess& show, std::string& shown,
                   std::chrono::seconds read_for = std::chrono::seconds(10)) {
    type(show.terminal(), "q");
    read_terminal(show.terminal(), read_for, shown);
    EXPECT_EQ(show.wait_for_exit(ending_limit), std::optional<int>(0)) << show_stderr();
  }
  // Reads until the position line says 0:15.00, where Right seeks from the paused 10 s.
  void expect_seek_to_15_s(ChildProcess& show, std::string& shown) {
    EXPECT_TRUE(read_until_shown(show.terminal(), shown, "0:15.00 / "))
        << "no seek; the show ended with "
        << show.wait_for_exit(std::chrono::seconds(1)).value_or(-1);
  }
  // `setup` may give the terminal's size in cells (else `large_terminal`) and pixels, and a limit.
  std::unique_ptr<ChildProcess> start_show(const std::string& term,
                                           const std::vector<std::string>& options = {"--host",
                                                                                      "terminal"},
                                           ChildSetup setup = {}) {
    std::vector<std::string> argv{INTRO_PROGRAM, "--speed", "4", "--clock-start", "12:00:00"};
    argv.insert(argv.end(), options.begin(), options.end());
    setup.set_env = {{"TERM", term}};
    setup.unset_env = {"COLORTERM", "DISPLAY", "WAYLAND_DISPLAY"};
    setup.stderr_path = stderr_path_;
    if (!setup.terminal_size) setup.terminal_size = large_terminal;
    return std::make_unique<ChildProcess>(argv, setup);
  }

  std::string show_stderr() const { return testing::text_of_file(stderr_path_); }

  ~TerminalOnPty() override { std::remove(stderr_path_.c_str()); }

 private:
  std::string stderr_path_ =
      ::testing::TempDir() + "intro-pty-" + std::to_string(getpid()) + ".err";
};

// How the terminal takes the show's output when the signal comes: it reads all; it took nothing
// for a moment, so that a write waits in the middle of a frame, and reads again; it never reads;
// its output is stopped by Ctrl+S.
enum class Viewer { reads, pauses, never_reads, stopped_output };

struct EndingCase {
  int signal;
  Viewer viewer;
};

std::string name_of(const EndingCase& c) {
  const char* viewer[] = {"reads", "pauses", "never_reads", "stopped_output"};
  return std::string("SIG") + sigabbrev_np(c.signal) + "_" + viewer[static_cast<int>(c.viewer)];
}
void PrintTo(const EndingCase& c, std::ostream* out) {
  *out << name_of(c);
}
std::string case_name(const ::testing::TestParamInfo<EndingCase>& info) {
  return name_of(info.param);
}

class EndingSignal : public TerminalOnPty, public ::testing::WithParamInterface<EndingCase> {};

// Whether the last frame begun in `shown` before the terminal was put back was sent whole.
bool last_frame_whole(const std::string& shown, std::size_t restore) {
  const auto begun = shown.rfind(frame_begin, restore);
  return begun == std::string::npos ||
         shown.substr(begun, restore - begun).find(frame_end) != std::string::npos;
}

TEST_P(EndingSignal, ends_the_show_within_a_second_whatever_the_terminal_does) {
  const auto [signal, viewer] = GetParam();
  const auto show = start_show("xterm-256color");
  const int terminal = show->terminal();
  std::string shown;
  switch (viewer) {
    case Viewer::reads:
      read_terminal(terminal, 1s, shown);
      break;
    case Viewer::pauses:
      read_terminal(terminal, 1s, shown);
      ASSERT_TRUE(wait_until_full(terminal)) << "the show never filled the terminal";
      break;
    case Viewer::never_reads:
      ASSERT_TRUE(wait_until_full(terminal)) << "the show never filled the terminal";
      break;
    case Viewer::stopped_output:
      read_terminal(terminal, 10s, shown, full_terminal_bytes);
      ASSERT_EQ(write(terminal, &stop_output_key, 1), 1);
      read_terminal(terminal, 300ms, shown);  // what was on its way before the key
      break;
  }
  const auto sent = Clock::now();
  ASSERT_EQ(kill(show->pid(), signal), 0);
  if (viewer != Viewer::never_reads) read_terminal(terminal, ending_limit, shown);
  const auto code = show->wait_for_exit(time_left_until(sent + ending_limit));
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
  ASSERT_EQ(code, std::optional<int>(128 + signal)) << "after " << took.count() << " ms";
  if (viewer == Viewer::never_reads) return;  // the terminal can take no restore
  const auto restore = shown.rfind(leave_alternate_screen);
  ASSERT_NE(restore, std::string::npos) << "the terminal was not put back";
  EXPECT_TRUE(last_frame_whole(shown, restore)) << "the restore cut a frame in two";
}

std::vector<EndingCase> ending_cases() {
  std::vector<EndingCase> cases;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
    for (const Viewer viewer :
         {Viewer::reads, Viewer::pauses, Viewer::never_reads, Viewer::stopped_output})
      cases.push_back({signal, viewer});
  return cases;
}
INSTANTIATE_TEST_SUITE_P(TerminalOnPty, EndingSignal, ::testing::ValuesIn(ending_cases()),
                         case_name);

// A terminal that closes without a hang-up signal: while the show draws on it, and while a write
// waits for it.
TEST_F(TerminalOnPty, a_terminal_that_goes_away_ends_the_show_with_a_message) {
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "closed while a write waits" : "closed while the show draws");
    const auto show = start_show("xterm-256color");
    std::string shown;
    if (full)
      ASSERT_TRUE(wait_until_full(show->terminal()));
    else
      read_terminal(show->terminal(), 1s, shown);
    show->close_terminal();
    EXPECT_EQ(show->wait_for_exit(ending_limit), std::optional<int>(1));
    EXPECT_NE(show_stderr().find("terminal"), std::string::npos) << show_stderr();
  }
}

// A terminal that cannot place its cursor can show no picture: the host says so and names what
// works instead, not the terminal, whether asked for or tried as the fallback of the window, and
// sends it nothing.
TEST_F(TerminalOnPty, a_dumb_terminal_gets_a_message_and_nothing_else) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--host", "terminal"}, std::vector<std::string>{}}) {
    SCOPED_TRACE(options.empty() ? "the default host" : "--host terminal");
    const auto show = start_show("dumb", options);
    std::string shown;
    const bool closed = read_terminal(show->terminal(), 5s, shown);
    EXPECT_TRUE(closed) << "the show did not end";
    EXPECT_EQ(show->wait_for_exit(1s), std::optional<int>(1));
    EXPECT_TRUE(shown.empty()) << "sent " << shown.size() << " bytes: " << shown.substr(0, 80);
    const std::string said = show_stderr();
    EXPECT_NE(said.find("TERM=dumb"), std::string::npos) << said;
    EXPECT_NE(said.find("--record"), std::string::npos) << said;
    EXPECT_EQ(said.find("--host terminal"), std::string::npos)
        << "offers what just failed: " << said;
  }
}

// Over a slow link an arrow key's bytes come apart: ESC, then "[C" once the show has read the ESC.
// The show waits for the rest and seeks, and nothing is left for the shell; an ESC that nothing
// follows still ends the show.
TEST_F(TerminalOnPty, an_arrow_key_in_pieces_seeks_and_a_lone_escape_ends_the_show) {
  std::vector<std::string> options = standing_paused;
  options.insert(options.end(), {"--terminal-draw", "symbols-16"});
  const auto show = start_show("xterm-256color", options);
  const int terminal = show->terminal();
  std::string shown;
  // The show's modes are set (its keys are read as they come) once it stands paused.
  ASSERT_TRUE(read_until_shown(terminal, shown, standing_position))
      << "the show did not stand paused";
  // Standing paused, the show reads nothing but keys.
  const long long read_before = bytes_read_by(show->pid());
  type(terminal, "\x1b");
  const auto deadline = Clock::now() + 10s;
  while (bytes_read_by(show->pid()) == read_before && Clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  type(terminal, "[C");
  expect_seek_to_15_s(*show, shown);
  type(terminal, "\x1b");
  read_terminal(terminal, 10s, shown);  // until the show closes the terminal
  EXPECT_EQ(show->wait_for_exit(ending_limit), std::optional<int>(0));
  EXPECT_EQ(unread_input(terminal), 0) << "keys left for the shell";
}

// What the terminal host asks a terminal before the show: the device attributes last, which ends
// the questions, and the cell size where the pseudo-terminal tells none.
constexpr std::string_view attributes_question = "\x1b[c";
constexpr std::string_view cell_size_question = "\x1b[16t";
// The show starts within this time of its first output, whether the terminal answers or not.
constexpr auto start_limit = 300ms;

// The modes of a pseudo-terminal that no program has changed: those the test's terminals start
// with.
termios fresh_modes() {
  int test_end = -1, child_end = -1;
  termios modes{};
  if (openpty(&test_end, &child_end, nullptr, nullptr, nullptr) != 0) return modes;
  tcgetattr(child_end, &modes);
  close(child_end);
  close(test_end);
  return modes;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// Waits until the show has read more than the `before` bytes it had read.
bool read_more_than(pid_t show, long long before) {
  const auto deadline = Clock::now() + 10s;
  while (bytes_read_by(show) <= before)
    if (Clock::now() >= deadline) return false;
  return true;
}

// A terminal that answers nothing, its other side only reading: the show starts within 0.3 s of
// its first output, shows nothing on the main screen after it ends, and leaves the terminal as
// it was found, with nothing in its input for the shell.
TEST_F(TerminalOnPty, a_terminal_that_answers_nothing_gets_the_show_at_once) {
  // Of the usual size: in a far larger one working out the first picture's symbols takes a while
  // of its own.
  ChildSetup setup;
  setup.terminal_size = {80, 25};
  const auto show = start_show("xterm-256color", standing_paused, setup);
  const int terminal = show->terminal();
  std::string shown;
  ASSERT_TRUE(read_until_shown(terminal, shown, "\x1b")) << "no output";
  const auto first_output = Clock::now();
  ASSERT_TRUE(read_until_shown(terminal, shown, frame_begin)) << "no frame";
  const auto took = Clock::now() - first_output;
  EXPECT_LE(took, start_limit)
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
      << " ms from the first output to the first frame";
  EXPECT_LT(shown.find(attributes_question), shown.find(frame_begin)) << "nothing was asked";
  ASSERT_TRUE(read_until_shown(terminal, shown, standing_position));
  quit_with_q(*show, shown);
  const auto restore = shown.rfind(leave_alternate_screen);
  ASSERT_NE(restore, std::string::npos) << "the terminal was not put back";
  EXPECT_EQ(shown.substr(restore + leave_alternate_screen.size()), "")
      << "shown on the main screen";
  // After a whole frame only the restore: a cancel or an end of update there is an error to kitty.
  EXPECT_EQ(shown.substr(shown.rfind(frame_end) + frame_end.size()),
            "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l");
  EXPECT_TRUE(same_modes(modes_of(terminal), fresh_modes())) << "the modes were not put back";
  EXPECT_EQ(unread_input(terminal), 0) << "left for the shell";
}

// A terminal that answers in pieces, with keys typed among its answers: the keys are the show's
// (Right seeks 5 s on), the answers nobody's (kitty's refusal is an ESC _ string, which the keys
// would take for Esc, ending the show), and the sixels of the device attributes are drawn.
TEST_F(TerminalOnPty, answers_in_pieces_leave_the_keys_typed_among_them) {
  const auto show = start_show("xterm-256color", standing_paused);
  const int terminal = show->terminal();
  std::string shown;
  ASSERT_TRUE(read_until_shown(terminal, shown, attributes_question)) << "nothing was asked";
  const long long read_before = bytes_read_by(show->pid());
  type(terminal, "\x1b_Gi=31;ENOTSUPPORTED:no images\x1b\\\x1b[C\x1b[6;2");
  ASSERT_TRUE(read_more_than(show->pid(), read_before)) << "the show read nothing";
  type(terminal, "0;10t\x1b[4;1000;3000t\x1b[?62;4c");
  expect_seek_to_15_s(*show, shown);
  EXPECT_NE(shown.find("q\"1;1;"), std::string::npos) << "no sixels";
  quit_with_q(*show, shown);
  EXPECT_EQ(unread_input(terminal), 0) << "left for the shell";
}

// A terminal that answers after the show has started without its answers (a loaded machine, a
// slow link): the show takes them up, drawing its picture anew as the terminal's images, and they
// are nobody's keys (kitty's OK would be the Esc key and end the show); the keys after them are
// the show's.
struct LateAnswers {
  const char* name;
  const char* term;  // what the environment tells, which the show starts with
  std::string_view answers;
  std::string_view then;      // what the show sends after them: the start of an image in the
                              // method they tell of, or the deletion of the images it had drawn
  std::string_view not_then;  // what it no longer sends after them
};

void PrintTo(const LateAnswers& c, std::ostream* out) {
  *out << c.name;
}

class LateAnswersCase : public TerminalOnPty, public ::testing::WithParamInterface<LateAnswers> {};

TEST_P(LateAnswersCase, are_taken_up_and_are_not_keys) {
  const LateAnswers& c = GetParam();
  const auto show = start_show(c.term, standing_paused);
  const int terminal = show->terminal();
  std::string shown;
  ASSERT_TRUE(read_until_shown(terminal, shown, standing_position)) << "the show did not start";
  shown.clear();
  type(terminal, c.answers);
  EXPECT_TRUE(read_until_shown(terminal, shown, c.then)) << "the answers were not taken up";
  type(terminal, "\x1b[C");
  expect_seek_to_15_s(*show, shown);
  quit_with_q(*show, shown);
  if (!c.not_then.empty()) {
    EXPECT_EQ(shown.find(c.not_then), std::string::npos) << "still drawn as before";
  }
  EXPECT_EQ(unread_input(terminal), 0) << "left for the shell";
}

INSTANTIATE_TEST_SUITE_P(
    TerminalOnPty, LateAnswersCase,
    ::testing::Values(
        LateAnswers{"kitty", "xterm-256color", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;4c",
                    "\x1b_Ga=T,", ""},
        LateAnswers{"sixels", "xterm-256color", "\x1b[6;20;10t\x1b[?62;4c", "q\"1;1;", ""},
        // Told kitty by the environment, a terminal that refuses kitty's images and has no sixels.
        LateAnswers{"no_images_after_all", "xterm-kitty",
                    "\x1b_Gi=31;ENOTSUPPORTED:no images\x1b\\\x1b[?62;c", "\x1b_Ga=d\x1b\\",
                    "\x1b_Ga=T,"}),
    [](const auto& test) { return std::string(test.param.name); });

// A terminal that tells no pixel size, but its cells' size when asked, and sixels among its
// attributes: the picture goes as sixels and, after the first image, as its changed cells only.
// The countdown at 80 x 25 then costs at most 10 KB a second (as whole images, 90 KB).
TEST_F(TerminalOnPty, sixels_of_changed_cells_where_only_the_answers_tell_the_cell_size) {
  constexpr double most_bytes_per_s = 10'000;
  constexpr auto measured = 5s;
  ChildSetup setup;
  setup.terminal_size = {80, 25};
  const auto show = start_show("xterm-256color",
                               {"--host", "terminal", "--start-at", "20", "--speed", "1"}, setup);
  const int terminal = show->terminal();
  std::string shown;
  ASSERT_TRUE(read_until_shown(terminal, shown, attributes_question)) << "nothing was asked";
  EXPECT_NE(shown.find(cell_size_question), std::string::npos) << "the cell size was not asked";
  type(terminal, "\x1b[6;20;10t\x1b[?62;4c");
  ASSERT_TRUE(read_until_shown(terminal, shown, frame_end)) << "no frame";
  EXPECT_NE(shown.find("q\"1;1;"), std::string::npos) << "the first image is no sixel image";
  // From the end of the first image, which goes whole.
  shown.erase(0, shown.find(frame_end) + frame_end.size());
  const auto start = Clock::now();
  read_terminal(terminal, measured, shown);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_LE(static_cast<double>(shown.size()) / seconds, most_bytes_per_s)
      << shown.size() << " bytes in " << seconds << " s";
  quit_with_q(*show, shown);
}

// Terminals that tell absurd sizes, as the largest a terminal can tell (65535) gives them: in
// pixels, so that an image at the terminal's pixels would take gigabytes, and in cells, so that the
// cells alone would; at the start and by a resize. The show draws within a sensible part, stands
// paused at its moment and ends at `q`, the terminal put back; the memory it may map is limited to
// 4 GiB.
struct AbsurdSize {
  const char* method;
  std::pair<int, int> cells;
  std::pair<int, int> pixels;
  bool by_resize;
};

std::string name_of(const AbsurdSize& c) {
  std::string method = c.method;
  std::replace(method.begin(), method.end(), '-', '_');
  return method + "_" + std::to_string(c.cells.first) + "x" + std::to_string(c.cells.second) +
         "_cells_" + std::to_string(c.pixels.first) + "x" + std::to_string(c.pixels.second) +
         "_pixels" + (c.by_resize ? "_by_resize" : "");
}
void PrintTo(const AbsurdSize& c, std::ostream* out) {
  *out << name_of(c);
}
std::string absurd_case_name(const ::testing::TestParamInfo<AbsurdSize>& info) {
  return name_of(info.param);
}
std::string fault_case_name(const ::testing::TestParamInfo<int>& info) {
  return std::string("SIG") + sigabbrev_np(info.param);
}

class AbsurdTerminalSize : public TerminalOnPty,
                           public ::testing::WithParamInterface<AbsurdSize> {};

// No picture needs more pixels than an 8K display has.
constexpr int largest_sensible_width_px = 7680;
constexpr int largest_sensible_height_px = 4320;

// The sizes of the images the show announced: sixels' raster attributes ("1;1;W;H) and kitty's
// image sizes (s=W,v=H).
std::vector<std::pair<long, long>> image_sizes(const std::string& shown) {
  std::vector<std::pair<long, long>> sizes;
  for (std::size_t at = shown.find("q\"1;1;"); at != std::string::npos;
       at = shown.find("q\"1;1;", at + 1)) {
    char* end = nullptr;
    const long width = std::strtol(shown.c_str() + at + 6, &end, 10);
    sizes.push_back({width, std::strtol(end + 1, nullptr, 10)});
  }
  for (std::size_t at = shown.find("a=T,"); at != std::string::npos;
       at = shown.find("a=T,", at + 1)) {
    const std::size_t s = shown.find(",s=", at), v = shown.find(",v=", at);
    sizes.push_back({std::strtol(shown.c_str() + s + 3, nullptr, 10),
                     std::strtol(shown.c_str() + v + 3, nullptr, 10)});
  }
  return sizes;
}

TEST_P(AbsurdTerminalSize, draws_within_a_sensible_part_and_ends_as_usual) {
  const AbsurdSize& c = GetParam();
  std::vector<std::string> options = standing_paused;
  options.insert(options.end(), {"--terminal-draw", c.method});
  ChildSetup setup;
  const winsize absurd{
      static_cast<unsigned short>(c.cells.second), static_cast<unsigned short>(c.cells.first),
      static_cast<unsigned short>(c.pixels.first), static_cast<unsigned short>(c.pixels.second)};
  if (!c.by_resize) {
    setup.terminal_size = c.cells;
    setup.terminal_pixels = c.pixels;
  }
  if (!sanitized) setup.memory_limit_bytes = rlim_t{4} << 30;
  const auto show = start_show("xterm-256color", options, setup);
  const int terminal = show->terminal();
  std::string shown;
  if (c.by_resize) {
    ASSERT_TRUE(read_until_shown(terminal, shown, standing_position));
    shown.clear();
    ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &absurd), 0);
    // Not the child's controlling terminal: the test tells it of the change itself.
    ASSERT_EQ(kill(show->pid(), SIGWINCH), 0);
  }
  EXPECT_TRUE(read_until_shown(terminal, shown, standing_position, 60s))
      << "the show did not stand paused; it ended with " << show->wait_for_exit(1s).value_or(-1)
      << ": " << show_stderr();
  for (const auto& [width, height] : image_sizes(shown)) {
    EXPECT_LE(width, largest_sensible_width_px);
    EXPECT_LE(height, largest_sensible_height_px);
  }
  quit_with_q(*show, shown, 60s);
  EXPECT_NE(shown.rfind(leave_alternate_screen), std::string::npos)
      << "the terminal was not put back";
}

constexpr std::pair<int, int> most_told{65535, 65535};
INSTANTIATE_TEST_SUITE_P(TerminalOnPty, AbsurdTerminalSize,
                         ::testing::Values(AbsurdSize{"iterm", {80, 25}, most_told, false},
                                           AbsurdSize{"kitty", {80, 25}, most_told, false},
                                           AbsurdSize{"sixels", {80, 25}, most_told, false},
                                           AbsurdSize{"symbols-16", most_told, {0, 0}, false},
                                           AbsurdSize{"kitty", most_told, most_told, true}),
                         absurd_case_name);

// A fault in the program, or an abort, puts the terminal back (its main screen, echo and line
// editing) before the signal takes its course.
class FaultSignal : public TerminalOnPty, public ::testing::WithParamInterface<int> {};

TEST_P(FaultSignal, puts_the_terminal_back_before_the_signal_takes_its_course) {
  const int signal = GetParam();
  const auto show = start_show("xterm-256color", standing_paused);
  const int terminal = show->terminal();
  std::string shown;
  ASSERT_TRUE(read_until_shown(terminal, shown, standing_position));
  shown.clear();
  ASSERT_EQ(kill(show->pid(), signal), 0);
  read_terminal(terminal, 10s, shown);  // until the show closes the terminal
  const auto code = show->wait_for_exit(ending_limit);
  EXPECT_TRUE(code == 128 + signal || (sanitized && code == 1)) << code.value_or(-1);
  EXPECT_NE(shown.find(leave_alternate_screen), std::string::npos) << "still on the show's screen";
  const termios modes = modes_of(terminal);
  EXPECT_EQ(modes.c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON))
      << "echo or line editing left off";
}

INSTANTIATE_TEST_SUITE_P(TerminalOnPty, FaultSignal,
                         ::testing::Values(SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP),
                         fault_case_name);

}  // namespace
}  // namespace intro
