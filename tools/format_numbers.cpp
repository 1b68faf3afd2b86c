// Prints the number printing's item for binary32 bit patterns, so that any other implementation
// can be compared with this one, and checks it against an independent route over all 2^32.
//
//   format_numbers              reads one hex bit pattern a line (e.g. 42700000) on standard input,
//                               prints the item between brackets, or "not finite"
//   format_numbers --exhaustive compares with the independent route for every pattern, on all cores
#include <atomic>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "display/exit_status.h"
#include "display/number_format.h"
#include "tools/reference_format.h"

namespace {

int print_items() {
  std::string line;
  int status = 0;
  while (std::getline(std::cin, line)) {
    char* end = nullptr;
    const unsigned long bits = std::strtoul(line.c_str(), &end, 16);
    if (line.empty() || *end != '\0' || bits > 0xffffffffUL) {
      std::fprintf(stderr, "format_numbers: not a hex bit pattern: '%s'\n", line.c_str());
      status = 1;
      continue;
    }
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (std::isfinite(v))
      std::printf("[%s]\n", intro::format_single(v).c_str());
    else
      std::printf("not finite\n");
  }
  return status;
}

int compare_all() {
  constexpr std::uint64_t patterns = 1ULL << 32;
  constexpr std::uint64_t block = 1 << 20;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> next{0}, checked{0}, mismatches{0};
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
        if (ours != theirs && mismatches.fetch_add(1) < 20) {
          std::lock_guard lock(report);
          std::printf("mismatch %08" PRIx64 ": [%s] against [%s]\n", b, ours.c_str(),
                      theirs.c_str());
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
  std::printf("%" PRIu64 " finite values checked on %u threads in %.1f s: %" PRIu64 " mismatches\n",
              checked.load(), threads, seconds, mismatches.load());
  return mismatches == 0 ? intro::exit_success : intro::exit_failure;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return print_items();
  if (argc == 2 && std::strcmp(argv[1], "--exhaustive") == 0) return compare_all();
  std::fprintf(stderr, "usage: format_numbers [--exhaustive] < hex bit patterns\n");
  return intro::exit_usage;
}
