// The page's entry: the page's script calls play_show with its address's query, once per showing.
#include <emscripten/emscripten.h>

#include <exception>
#include <string>

#include "app/options.h"
#include "app/page_usage.h"
#include "app/settings.h"
#include "display/exit_status.h"
#include "host/web/page_bridge.h"
#include "host/web/web_host.h"

namespace {
int bad_address(const intro::UsageError& error) {
  intro::web::report_problem(
      ("The address has a bad option: " + std::string(error.what())).c_str());
  return intro::exit_usage;
}
}  // namespace

// Plays the show on the canvas; gives 0 at its end or when the viewer quits, 2 after a bad option,
// 1 after an error or when a show is already running.
extern "C" EMSCRIPTEN_KEEPALIVE int play_show(const char* query) {
  intro::web::show_found_display();
  intro::Options options;
  try {
    options = intro::parse_query(query);
  } catch (const intro::UsageError& error) {
    return bad_address(error);
  }
  if (const std::string notice = intro::page_notice(options); !notice.empty()) {
    intro::web::report_problem(notice.c_str());
    return intro::exit_usage;
  }
  intro::HostSettings settings;
  try {
    settings = intro::settings_of(options);
  } catch (const intro::UsageError& error) {
    return bad_address(error);
  }
  try {
    return intro::web::run_web_page(settings);
  } catch (const std::exception& error) {
    intro::web::report_problem(error.what());
    return intro::exit_failure;
  }
}
