#pragma once
#include "display/show_time.h"

namespace intro {

// The host's local time of day now, in timer cycles since midnight.
Cycles local_time_of_day();

}  // namespace intro
