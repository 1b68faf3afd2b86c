#pragma once
#include "host/host_settings.h"

namespace intro::web {

// Runs the whole show on the page's canvas and gives 0 at its end. While a show runs, another
// call tells the page and gives 1 at once: the running show goes on.
int run_web_page(const HostSettings& settings);

}  // namespace intro::web
