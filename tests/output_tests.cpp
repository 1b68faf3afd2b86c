/*
 * Exercises the output writers on real directories and descriptors, judging them by the names they
 * return and by what is on disk afterwards. Each test makes a Folder, prepares the names or
 * descriptors that matter, writes through write_player_screenshot or OutputFile, then reads back
 * with contents and names. Since names lists hidden entries too, comparing the whole listing also
 * catches leftovers of a write. The descriptor test swaps standard output for a file and must put
 * it back before it reports anything.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "display/graphics_screen.h"
#include "output/output_file.h"
#include "output/screenshot.h"

namespace intro {
namespace {

// A folder of the test's own, removed with what is in it.
class Folder {
 public:
  Folder() {
    std::string pattern = ::testing::TempDir() + "output_tests.XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder");
    path_ = pattern;
  }
  ~Folder() {
    // unlink does not remove directories, so a test that makes one inside must remove it itself,
    // or rmdir finds the folder not empty and leaves it behind.
    for (const std::string& name : names()) unlink((path_ + "/" + name).c_str());
    rmdir(path_.c_str());
  }
  // A copy would delete the same directory when it went out of scope, under the original still
  // using it.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Every name in it, hidden ones too, in order.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    if (DIR* dir = opendir(path_.c_str())) {
      while (const dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
          found.emplace_back(entry->d_name);
      closedir(dir);
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  std::string path_;
};

// A file that cannot be opened reads as an empty string, the same as an empty one.
std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) {
  return {text.begin(), text.end()};
}

Frame flat_frame(std::uint8_t colour) {
  return {GraphicsScreen::width, GraphicsScreen::height,
          std::vector<std::uint8_t>(GraphicsScreen::width * GraphicsScreen::height, colour)};
}

std::string numbered(int n) {
  return n == 1 ? "shot.png" : "shot-" + std::to_string(n) + ".png";
}

TEST(Screenshot, a_second_one_at_the_same_moment_takes_the_next_number_and_leaves_the_first) {
  const Folder folder, elsewhere;
  const Cycles moment = cycles_of_seconds(12.34);
  const std::string blue = write_player_screenshot(flat_frame(1), moment, elsewhere.path());
  const std::string red = write_player_screenshot(flat_frame(4), moment, elsewhere.path());
  const std::string first = contents(elsewhere / blue);
  ASSERT_NE(first, contents(elsewhere / red)) << "two screens give two pictures";

  EXPECT_EQ(write_player_screenshot(flat_frame(1), moment, folder.path()), "intro-12.34.png");
  EXPECT_EQ(write_player_screenshot(flat_frame(4), moment, folder.path()), "intro-12.34-2.png");
  EXPECT_EQ(write_player_screenshot(flat_frame(4), moment, folder.path()), "intro-12.34-3.png");
  EXPECT_EQ(write_player_screenshot(flat_frame(4), cycles_of_seconds(8.0), folder.path()),
            "intro-08.00.png");
  // Sorting is by byte and '-' comes before '.', so the numbered names stand ahead of
  // intro-12.34.png.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"intro-08.00.png", "intro-12.34-2.png",
                                                      "intro-12.34-3.png", "intro-12.34.png"}));
  EXPECT_EQ(contents(folder / "intro-12.34.png"), first) << "the first is as it was";
  EXPECT_EQ(contents(folder / "intro-12.34-2.png"), contents(elsewhere / red));
}

// Whatever holds a name keeps it: a file, a link that leads nowhere (writing through it would
// make a file elsewhere), a folder.
TEST(OutputFile, a_new_file_replaces_nothing_that_holds_a_name) {
  const Folder folder;
  put(folder / "shot.png", "a file");
  // The target is relative to the link's own folder, so a write through the link would create
  // nowhere beside it, where the access check below looks.
  ASSERT_EQ(symlink("nowhere", (folder / "shot-2.png").c_str()), 0);
  ASSERT_EQ(mkdir((folder / "shot-3.png").c_str(), 0755), 0);
  EXPECT_EQ(OutputFile::write_new(folder.path(), numbered, bytes_of("the new one")), "shot-4.png");
  EXPECT_EQ(contents(folder / "shot-4.png"), "the new one");
  EXPECT_EQ(contents(folder / "shot.png"), "a file");
  struct stat link {};
  ASSERT_EQ(lstat((folder / "shot-2.png").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(access((folder / "nowhere").c_str(), F_OK), -1) << "nothing written through the link";
  EXPECT_EQ(folder.names(),
            (std::vector<std::string>{"shot-2.png", "shot-3.png", "shot-4.png", "shot.png"}))
      << "no temporary file left";
  rmdir((folder / "shot-3.png").c_str());

  EXPECT_THROW(OutputFile::write_new(folder / "missing", numbered, bytes_of("x")), OutputError);
}

// A descriptor the program has open, named as standard output ("-") or through /proc, is written
// as it stands: at its offset, or at the end when it appends, keeping what the file held before.
TEST(OutputFile, a_descriptor_the_program_has_open_is_written_where_it_stands) {
  struct Case {
    const char* name;  // the path to write, with N for the descriptor; "-" for standard output
    bool appending;    // the descriptor appends; else it stands 3 bytes into the file
    const char* want;
  };
  // Writing new over 0123456789 at offset 3 replaces 345 and gives 012new6789; appending gives
  // 0123456789new. On Linux, opening a /proc descriptor path afresh would start at offset 0 and
  // give new3456789, so the offset cases tell the two apart.
  const Case cases[] = {
      {"-", true, "0123456789new"},
      {"-", false, "012new6789"},
      {"/dev/stdout", true, "0123456789new"},
      {"/proc/self/fd/N", true, "0123456789new"},
      {"/proc/self/fd/N", false, "012new6789"},
      {"/dev/fd/N", false, "012new6789"},
      {"/proc/PID/fd/N", true, "0123456789new"},
  };
  const Folder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.appending ? ", appending" : ", at an offset"));
    put(folder / "out", "0123456789");
    const int fd = open((folder / "out").c_str(), c.appending ? O_WRONLY | O_APPEND : O_WRONLY);
    ASSERT_GE(fd, 0);
    if (!c.appending) lseek(fd, 3, SEEK_SET);
    std::string name = c.name;
    const bool to_standard_output = name == "-" || name == "/dev/stdout";
    if (const auto at = name.find("PID"); at != std::string::npos)
      name.replace(at, 3, std::to_string(getpid()));
    if (const auto at = name.find('N'); at != std::string::npos)
      name.replace(at, 1, std::to_string(fd));
    // Standard output is the file while it is written, and the test's own output again after.
    std::fflush(stdout);
    // stdio is flushed first, since text still in its buffer could otherwise go into the file
    // under test. The copy keeps the real standard output reachable; -1 means nothing is
    // redirected.
    const int saved_stdout = to_standard_output ? dup(STDOUT_FILENO) : -1;
    // After dup2 both descriptors share one offset and one append flag, so standard output stands
    // at byte 3 too when not appending.
    if (to_standard_output) dup2(fd, STDOUT_FILENO);
    // The failure is noted and not reported until standard output is restored, so that the report
    // does not land in the file.
    bool thrown = false;
    try {
      OutputFile(name).write_and_close(bytes_of("new"));
    } catch (const OutputError&) {
      thrown = true;
    }
    if (to_standard_output) {
      dup2(saved_stdout, STDOUT_FILENO);
      close(saved_stdout);
    }
    EXPECT_FALSE(thrown);
    EXPECT_EQ(contents(folder / "out"), c.want);
    // F_GETFD gives the descriptor's flags, 0 here because it was opened without O_CLOEXEC, and -1
    // once it is closed.
    EXPECT_EQ(fcntl(fd, F_GETFD), 0) << "the descriptor is still open";
    close(fd);
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"out"}) << "nothing made beside it";
}

// Writers that race for the same names each take one of their own, whole, and leave nothing else.
TEST(OutputFile, new_files_written_at_the_same_time_take_a_name_each) {
  const Folder folder;
  constexpr int writers = 8;
  // Sized before the threads start, so each writes its own element with no lock and no
  // reallocation.
  std::vector<std::string> taken(writers);
  std::vector<std::thread> threads;
  const auto text_of = [](int writer) {
    return std::string(100000, static_cast<char>('a' + writer));
  };
  for (int w = 0; w < writers; ++w)
    threads.emplace_back([&, w] {
      taken[w] = OutputFile::write_new(folder.path(), numbered, bytes_of(text_of(w)));
    });
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> want;
  for (int n = 1; n <= writers; ++n) want.insert(numbered(n));
  // Which writer gets which name is left open; a name given twice would make the set smaller than
  // eight.
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()), want);
  for (int w = 0; w < writers; ++w) EXPECT_EQ(contents(folder / taken[w]), text_of(w)) << taken[w];
  EXPECT_EQ(folder.names().size(), static_cast<std::size_t>(writers)) << "no temporary file left";
}

}  // namespace
}  // namespace intro
