#pragma once
#include "app/options.h"
#include "host/host_settings.h"

namespace intro {

// What the options ask of the hosts: the show's clock start (the local time of day now, unless
// given), its pace, the live hosts' speed and place on the time line, and each host's own
// settings. Throws UsageError when a moment lies after the show's end.
HostSettings settings_of(const Options& options);

}  // namespace intro
