#pragma once
#include "host/host_settings.h"

namespace intro::web {

// Runs the whole show on the page's canvas and gives 0 at its end.
int run_web_page(const HostSettings& settings);

}  // namespace intro::web
