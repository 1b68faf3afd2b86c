#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace intro {

// `bytes` in base64 with padding, as the terminals' image protocols take their data.
std::string base64(std::span<const std::uint8_t> bytes);

}  // namespace intro
