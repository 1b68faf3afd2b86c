#pragma once
#include "app/options.h"
#include "intro/show.h"

namespace intro {

// The show's settings the options ask for: their clock start, or the local time of day now.
ShowSettings settings_of(const Options& options);

}  // namespace intro
