// Prints the number printing's item for binary32 bit patterns, so that any other implementation
// can be compared with this one, and checks it against an independent route over all 2^32.
//
//   format_numbers              reads one bit pattern a line on standard input (e.g. 42700000),
//                               prints the item between brackets, or "not finite"
//   format_numbers --exhaustive compares with the independent route for every pattern, on all cores
//
// A line is a bit pattern only as 1 to 8 hex digits in either case, with nothing else: no sign,
// no "0x", no spaces. Anything looser would take a typing slip for some other number. A line ends
// at a line feed, a carriage return and line feed (a file from Windows), or the end of the input.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "display/exit_status.h"
#include "display/number_format.h"
#include "host/standard_output.h"
#include "tools/reference_format.h"

namespace {

constexpr const char* program = "format_numbers";
constexpr const char* usage =
    "usage: format_numbers [--exhaustive | --help]\n"
    "Reads binary32 bit patterns on standard input, one a line, and prints each one's item\n"
    "between brackets, or \"not finite\". A line is 1 to 8 hex digits in either case and nothing\n"
    "else (no sign, no 0x, no spaces); it may end in CR LF. A line that is not is named on\n"
    "standard error, the lines after it are still read, and the exit status is 1.\n"
    "  --exhaustive  compare every pattern with an independent route, on all cores\n";

enum class LineRead { line, end, failed };

// The next line of `in` without its line end; on a failed read, errno says why.
LineRead read_line(std::FILE* in, std::string& line) {
  line.clear();
  int c = 0;
  while ((c = std::getc(in)) != EOF && c != '\n') line += static_cast<char>(c);
  if (c == EOF && std::ferror(in)) return LineRead::failed;
  if (c == EOF && line.empty()) return LineRead::end;
  if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
  return LineRead::line;
}

std::optional<std::uint32_t> bit_pattern_of(std::string_view line) {
  constexpr std::size_t most_digits = 8;
  if (line.empty() || line.size() > most_digits) return std::nullopt;
  std::uint32_t bits = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), bits, 16);
  if (error != std::errc{} || end != line.data() + line.size()) return std::nullopt;
  return bits;
}

std::string escaped(char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= ' ' && byte <= '~') return std::string(1, c);
  char hex[sizeof "\\xff"];
  std::snprintf(hex, sizeof hex, "\\x%02x", byte);
  return hex;
}

// A line as a message shows it: between quotes, escaped so that no byte of it can pass for
// something else on a terminal, and cut short when long.
std::string shown(std::string_view line) {
  constexpr std::size_t most_shown = 40;
  std::string text = "\"";
  for (const char c : line.substr(0, most_shown)) text += escaped(c);
  text += '"';
  if (line.size() > most_shown) text += "... (" + std::to_string(line.size()) + " bytes)";
  return text;
}

std::string item_line(std::uint32_t bits) {
  const float v = std::bit_cast<float>(bits);
  return std::isfinite(v) ? "[" + intro::format_single(v) + "]\n" : "not finite\n";
}

// Stops early when the output fails: nothing read after that could be seen.
int print_items() {
  intro::StandardOutput out(program);
  std::string line;
  bool failed = false;  // a line refused, or the input unreadable
  for (long number = 1; !out.failed(); ++number) {
    const LineRead read = read_line(stdin, line);
    if (read == LineRead::end) break;
    if (read == LineRead::failed) {
      std::fprintf(stderr, "%s: cannot read standard input: %s\n", program, std::strerror(errno));
      failed = true;
      break;
    }
    if (const auto bits = bit_pattern_of(line)) {
      out.write(item_line(*bits));
    } else {
      std::fprintf(stderr, "%s: line %ld: not 1 to 8 hex digits: %s\n", program, number,
                   shown(line).c_str());
      failed = true;
    }
  }
  const bool written = out.flush();
  return written && !failed ? intro::exit_success : intro::exit_failure;
}

int compare_all() {
  constexpr std::uint64_t patterns = 1ULL << 32;
  constexpr std::uint64_t block = 1 << 20;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> next{0}, checked{0}, mismatches{0};
  constexpr std::uint64_t most_mismatches_shown = 20;
  intro::StandardOutput out(program);
  std::mutex report;
  const auto started = std::chrono::steady_clock::now();
  auto work = [&] {
    for (std::uint64_t first; (first = next.fetch_add(block)) < patterns;) {
      std::uint64_t done = 0;
      for (std::uint64_t b = first; b < first + block; ++b) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(b));
        if (!std::isfinite(v)) continue;
        ++done;
        const std::string ours = intro::format_single(v),
                          theirs = intro_reference::reference_item(v);
        if (ours != theirs && mismatches.fetch_add(1) < most_mismatches_shown) {
          char pattern[sizeof "ffffffff"];
          std::snprintf(pattern, sizeof pattern, "%08" PRIx32, static_cast<std::uint32_t>(b));
          std::lock_guard lock(report);
          out.write("mismatch " + std::string(pattern) + ": [" + ours + "] against [" + theirs +
                    "]\n");
        }
      }
      checked += done;
    }
  };
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char summary[160];
  std::snprintf(summary, sizeof summary,
                "%" PRIu64 " finite values checked on %u threads in %.1f s: %" PRIu64
                " mismatches\n",
                checked.load(), threads, seconds, mismatches.load());
  const bool written = out.write(summary) && out.flush();
  return written && mismatches == 0 ? intro::exit_success : intro::exit_failure;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return print_items();
  const std::string_view option = argc == 2 ? argv[1] : "";
  if (option == "--exhaustive") return compare_all();
  if (option == "--help") {
    intro::StandardOutput out(program);
    return out.write(usage) && out.flush() ? intro::exit_success : intro::exit_failure;
  }
  std::fputs(usage, stderr);
  return intro::exit_usage;
}
