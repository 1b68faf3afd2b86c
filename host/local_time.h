#pragma once
#include "display/show_time.h"

namespace intro {

// The start of the timer tick that the host's local time of day now lies in, in timer cycles
// since midnight: the clock reads the same there, and a clock start given in hundredths names it
// exactly, so that a show begun on the local time can be begun again on the same screens.
Cycles local_time_of_day();

}  // namespace intro
