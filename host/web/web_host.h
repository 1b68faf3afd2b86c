#pragma once
#include "host/host_settings.h"

namespace intro::web {

// Plays the show on the page's canvas under the viewer's control and gives 0 at its end or when
// the viewer quits. While a show runs, another call tells the page and gives 1 at once: the
// running show goes on.
int run_web_page(const HostSettings& settings);

}  // namespace intro::web
