/*
 * Builds the text a page shows in place of the show: help drawn from the option table, or the
 * version. An empty result from page_notice is what lets play_show go on to the show.
 */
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
      "The page's address takes these options, as name=value pairs or a name alone,\n"
      "joined by &:\n";
  append_help_line(text, "?t=41.5&paused", "the screen 41.5 s into the show, held there");
  append_help_line(text, "?speed=8&loop", "eight times as fast, and again after the end");
  text += "The program's other options belong to its command line.\n\n";
  for (const OptionDoc& option : option_docs()) {
    if (!option.on_page) continue;
    std::string written = std::string(option.name) + with_value(option);
    // The alias comes first and both spellings carry the value: alias "a", name "bc" and value "N"
    // give "a=N, bc=N", while a flag gives "a, bc".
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
