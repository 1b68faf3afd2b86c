#include "app/page_usage.h"

#include "app/options.h"
#include "app/program_version.h"

namespace intro {

namespace {

// "=VALUE" as the address writes the option's value, or nothing for a flag.
std::string with_value(const OptionDoc& option) {
  if (option.value_name.empty()) return "";
  return "=" + std::string(option.value_name);
}

}  // namespace

std::string page_usage_text() {
  std::string text =
      "The address takes these options as name=value pairs, e.g. ?speed=8&clock-start=12:00:00\n"
      "(the others are options of the program's command line).\n\n";
  for (const OptionDoc& option : option_docs()) {
    if (!option.on_page) continue;
    std::string written = std::string(option.name) + with_value(option);
    if (!option.page_alias.empty())
      written = std::string(option.page_alias) + with_value(option) + ", " + written;
    append_help_line(text, written, option.help);
  }
  return text;
}

std::string page_notice(const Options& options) {
  if (options.help) return page_usage_text();
  if (options.version) return program_version_text();
  return "";
}

}  // namespace intro
