#pragma once
#include "host/host_settings.h"

namespace intro::web {

// Plays the show on the page's canvas under the viewer's control and gives 0 at its end or when
// the viewer quits. While a show runs, another call tells the page and gives 1 at once: the
// running show goes on.
int run_web_page(const HostSettings& settings);

// Puts the display as found on the page's canvas, if nothing is there yet: the page's first
// picture, shown as soon as the module runs, before the address is read and the time line made.
void show_found_display();

}  // namespace intro::web
