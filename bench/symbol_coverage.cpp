#include "bench/symbol_coverage.h"

namespace intro {

namespace {

constexpr char32_t upper_half = U'\u2580';
constexpr char32_t full_block = U'\u2588';
constexpr char32_t left_seven_eighths = U'\u2589';
constexpr char32_t left_one_eighth = U'\u258F';
constexpr char32_t right_half = U'\u2590';
constexpr char32_t upper_one_eighth = U'\u2594';
constexpr char32_t right_one_eighth = U'\u2595';
constexpr char32_t first_quadrant = U'\u2596';
constexpr char32_t last_quadrant = U'\u259F';
constexpr char32_t first_sextant = U'\U0001FB00';
constexpr char32_t last_sextant = U'\U0001FB3B';
constexpr int eighths = 8;

// The quadrants U+2596 to U+259F as bits: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
constexpr unsigned quadrant_bits[] = {4,         8,         1, 1 | 4 | 8, 1 | 8,
                                      1 | 2 | 4, 1 | 2 | 8, 2, 2 | 4,     2 | 4 | 8};

// The sextants count the 2 x 3 patterns from 1 to 62 (bit 1 upper left, 2 upper right, then the
// middle and the bottom rows), leaving out the two that are half blocks.
constexpr unsigned left_column = 1 | 4 | 16;
constexpr unsigned right_column = 2 | 8 | 32;

unsigned sextant_bits(char32_t code) {
  unsigned bits = static_cast<unsigned>(code - first_sextant) + 1;
  if (bits >= left_column) ++bits;
  if (bits >= right_column) ++bits;
  return bits;
}

bool in_bits(unsigned bits, int columns, int rows, double fx, double fy) {
  const int column = static_cast<int>(fx * columns);
  const int row = static_cast<int>(fy * rows);
  return (bits >> (row * columns + column)) & 1u;
}

}  // namespace

std::optional<bool> symbol_inks(char32_t code, double fx, double fy) {
  if (code == U' ') return false;
  if (code == full_block) return true;
  if (code == upper_half) return fy < 0.5;
  if (code > upper_half && code < full_block)
    return fy >= 1.0 - static_cast<double>(code - upper_half) / eighths;
  if (code >= left_seven_eighths && code <= left_one_eighth)
    return fx < static_cast<double>(eighths - (code - full_block)) / eighths;
  if (code == right_half) return fx >= 0.5;
  if (code == upper_one_eighth) return fy < 1.0 / eighths;
  if (code == right_one_eighth) return fx >= 1.0 - 1.0 / eighths;
  if (code >= first_quadrant && code <= last_quadrant)
    return in_bits(quadrant_bits[code - first_quadrant], 2, 2, fx, fy);
  if (code >= first_sextant && code <= last_sextant)
    return in_bits(sextant_bits(code), 2, 3, fx, fy);
  return std::nullopt;
}

}  // namespace intro
