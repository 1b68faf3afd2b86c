/*
 * Splits an H.264 stream at its start codes and repacks the units in the forms a recording needs:
 * a configuration record made from the parameter sets, a stream without supplemental units, and
 * units led by their lengths. The splitting hands out views into the caller's bytes, which must
 * stay alive while the units are used; the repacking functions copy them into new vectors.
 */
#include "host/recorder/avc_units.h"

#include <stdexcept>

namespace intro {

namespace {
constexpr int supplemental_information = 6, sequence_parameter_set = 7, picture_parameter_set = 8;
constexpr std::uint8_t unit_type_mask = 0x1F;

void put_u16(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void put_u32(std::vector<std::uint8_t>& out, std::size_t value) {
  put_u16(out, value >> 16);
  put_u16(out, value & 0xFFFF);
}

// Where the start code at or after `from` ends, or the end.
std::size_t after_start_code(std::span<const std::uint8_t> s, std::size_t from, std::size_t* code) {
  for (std::size_t i = from; i + 3 <= s.size(); ++i)
    if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1) {
      *code = i > from && s[i - 1] == 0 ? i - 1 : i;
      return i + 3;
    }
  *code = s.size();
  // With no code left, both results are the end, so the last unit takes the remaining bytes and
  // the caller's loop stops.
  return s.size();
}
}  // namespace

std::vector<std::span<const std::uint8_t>> avc_units(std::span<const std::uint8_t> annex_b) {
  std::vector<std::span<const std::uint8_t>> units;
  std::size_t code = 0;
  std::size_t begin = after_start_code(annex_b, 0, &code);
  while (begin < annex_b.size()) {
    const std::size_t next = after_start_code(annex_b, begin, &code);
    // The search for the next code has set `code` to where this unit ends: in 0 0 1 67 AA 0 0 1 68
    // (hex) the first unit begins at 3 and has 5 - 3 = 2 bytes.
    units.push_back(annex_b.subspan(begin, code - begin));
    begin = next;
  }
  return units;
}

std::vector<std::uint8_t> avc_configuration(std::span<const std::uint8_t> headers) {
  std::span<const std::uint8_t> sps, pps;
  for (const auto unit : avc_units(headers)) {
    if (unit.empty()) continue;
    // The type is in the low five bits: 0x67 gives 7, a sequence set. If a kind comes more than
    // once, the last one stands.
    const int type = unit[0] & unit_type_mask;
    if (type == sequence_parameter_set) sps = unit;
    if (type == picture_parameter_set) pps = unit;
  }
  // The record copies bytes 1 to 3 of the sequence set, so a shorter one cannot be used.
  if (sps.size() < 4 || pps.empty())
    throw std::runtime_error("video encoder: no H.264 parameter sets in the encoder's headers");
  // Version 1; profile, its compatibility flags and level as the sequence set has them; lengths
  // in 4 bytes (0xFF); one set of each kind.
  std::vector<std::uint8_t> out{1, sps[1], sps[2], sps[3], 0xFF, 0xE1};
  put_u16(out, sps.size());
  out.insert(out.end(), sps.begin(), sps.end());
  out.push_back(1);
  put_u16(out, pps.size());
  out.insert(out.end(), pps.begin(), pps.end());
  return out;
}

std::vector<std::uint8_t> without_supplemental_information(std::span<const std::uint8_t> annex_b) {
  static constexpr std::uint8_t start_code[] = {0, 0, 0, 1};
  std::vector<std::uint8_t> out;
  for (const auto unit : avc_units(annex_b)) {
    if (!unit.empty() && (unit[0] & unit_type_mask) == supplemental_information) continue;
    // Each unit kept gets the four-byte code, even where the input had the three-byte one.
    out.insert(out.end(), std::begin(start_code), std::end(start_code));
    out.insert(out.end(), unit.begin(), unit.end());
  }
  return out;
}

std::vector<std::uint8_t> length_prefixed(std::span<const std::uint8_t> annex_b) {
  std::vector<std::uint8_t> out;
  // A three-byte start code grows to a four-byte length, so the output can be a byte longer per
  // unit; the 16 spare bytes only save a reallocation.
  out.reserve(annex_b.size() + 16);
  for (const auto unit : avc_units(annex_b)) {
    put_u32(out, unit.size());
    out.insert(out.end(), unit.begin(), unit.end());
  }
  return out;
}

}  // namespace intro
