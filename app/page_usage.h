#pragma once
#include <string>

#include "app/options.h"

namespace intro {

// The page's help: only the options its address takes, as name=value pairs.
std::string page_usage_text();

// What the page shows instead of the show when its address asks for the help or the version (the
// help when it asks for both, as on the command line); empty when it asks for neither.
std::string page_notice(const Options& options);

}  // namespace intro
