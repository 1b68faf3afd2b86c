// The terminal host on a pseudo-terminal that the test plays: a terminal that takes nothing while
// the show is ended by a signal, a terminal that goes away, and one that can show no picture.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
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
  std::unique_ptr<ChildProcess> start_show(const std::string& term,
                                           const std::vector<std::string>& options = {"--host",
                                                                                      "terminal"}) {
    std::vector<std::string> argv{INTRO_PROGRAM, "--speed", "4", "--clock-start", "12:00:00"};
    argv.insert(argv.end(), options.begin(), options.end());
    ChildSetup setup;
    setup.set_env = {{"TERM", term}};
    setup.unset_env = {"COLORTERM", "DISPLAY", "WAYLAND_DISPLAY"};
    setup.stderr_path = stderr_path_;
    setup.terminal_size = large_terminal;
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

}  // namespace
}  // namespace intro
