#pragma once
#include <string>

namespace intro {

// The page's help: only the options its address takes, as name=value pairs.
std::string page_usage_text();

}  // namespace intro
