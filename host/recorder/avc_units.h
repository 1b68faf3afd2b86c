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

// The frame without its supplemental enhancement information (libx264 writes its version and
// settings there in the first frame an encoder makes), as Annex B again.
std::vector<std::uint8_t> without_supplemental_information(std::span<const std::uint8_t> annex_b);

// A frame's units each after its length in four bytes.
std::vector<std::uint8_t> length_prefixed(std::span<const std::uint8_t> annex_b);

}  // namespace intro
