// The program's entry: reads the options and hands the show to a host.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/run_host.h"
#include "app/version.h"
#include "display/exit_status.h"
#include "display/run_time_error.h"
#include "host/standard_output.h"

namespace {

// The program as it was typed, so that the commands the help and its hints show can be typed in
// turn: "vornakel-intro" from PATH, "build/release/app/intro" in the build, "./play" from there.
std::string program_name(const char* argv0) {
  return argv0 && *argv0 ? argv0 : "intro";
}

int usage_failure(const intro::UsageError& error, const std::string& program) {
  std::fprintf(stderr, "intro: %s\nTry '%s --help' for more information.\n", error.what(),
               program.c_str());
  return intro::exit_usage;
}

int print(std::string_view text) {
  intro::StandardOutput out("intro");
  return out.write(text) && out.flush() ? intro::exit_success : intro::exit_failure;
}
}  // namespace

int main(int argc, char** argv) {
  const std::string program = program_name(argc > 0 ? argv[0] : nullptr);
  intro::Options options;
  try {
    options = intro::parse_options(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const intro::UsageError& error) {
    return usage_failure(error, program);
  }
  if (options.help) return print(intro::usage_text(program));
  if (options.version) return print(intro::version_text());
  try {
    return intro::run_host(options);
  } catch (const intro::UsageError& error) {
    return usage_failure(error, program);
  } catch (const intro::RunTimeError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return intro::exit_failure;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "intro: %s\n", error.what());
    return intro::exit_failure;
  }
}
