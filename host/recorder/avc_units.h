#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace intro {

// H.264 as libx264 gives it, each NAL unit after a start code, in the form Matroska holds it.

// The unit after each start code of `annex_b`.
std::vector<std::span<const std::uint8_t>> avc_units(std::span<const std::uint8_t> annex_b);

// The stream's parameter sets (its headers as libx264 gives them) as an
// AVCDecoderConfigurationRecord: profile, level, four-byte unit lengths, the sequence and picture
// parameter sets. Throws std::runtime_error when a set is missing.
std::vector<std::uint8_t> avc_configuration(std::span<const std::uint8_t> headers);

// A frame's units each after its length in four bytes.
std::vector<std::uint8_t> length_prefixed(std::span<const std::uint8_t> annex_b);

}  // namespace intro
