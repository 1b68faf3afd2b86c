// The program's entry: reads the options and hands the show to a host.
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/run_host.h"
#include "display/exit_status.h"
#include "display/run_time_error.h"

namespace {
constexpr const char* version_text = "intro 1.0.0\n";

int usage_failure(const intro::UsageError& error) {
  std::fprintf(stderr, "intro: %s\nTry 'intro --help' for more information.\n", error.what());
  return intro::exit_usage;
}
}  // namespace

int main(int argc, char** argv) {
  intro::Options options;
  try {
    options = intro::parse_options(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const intro::UsageError& error) {
    return usage_failure(error);
  }
  if (options.help) {
    std::fputs(intro::usage_text().c_str(), stdout);
    return intro::exit_success;
  }
  if (options.version) {
    std::fputs(version_text, stdout);
    return intro::exit_success;
  }
  try {
    return intro::run_host(options);
  } catch (const intro::UsageError& error) {
    return usage_failure(error);
  } catch (const intro::RunTimeError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return intro::exit_failure;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "intro: %s\n", error.what());
    return intro::exit_failure;
  }
}
