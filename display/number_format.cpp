/*
 * Formats a finite float as text with up to 7 significant digits. The exact expansion is rounded
 * to an integer times a power of ten without trailing zeros, and the size of that pair picks plain
 * or exponent notation. Zero skips the rounding and uses the defaults of Rounded.
 */
#include "display/number_format.h"

#include <cmath>
#include <cstdint>

#include "display/exact_decimal.h"
#include "display/text_output.h"

namespace intro {

namespace {

constexpr int significant_digits = 7;
constexpr int plain_limit = 7;  // at most this many digits before the point, and after it
constexpr std::int32_t digits_overflow = 10'000'000;

// D x 10^q with D of n digits and no trailing zero.
struct Rounded {
  std::int32_t digits = 0;
  int n = 1;
  int q = 0;
};

// Rounds the exact expansion to 7 significant digits, deciding by the 8th digit alone.
Rounded round_to_seven(const ExactDecimal& exact) {
  const auto digit = [&](int i) {
    return i < static_cast<int>(exact.digits.size()) ? exact.digits[i] - '0' : 0;
  };
  std::int32_t d = 0;
  for (int i = 0; i < significant_digits; ++i) d = d * 10 + digit(i);
  // Reading seven digits as an integer shifts the point: 1.5 becomes 1500000 x 10^-6, then 15 x
  // 10^-1.
  int q = exact.exponent - significant_digits;
  if (digit(significant_digits) >= 5) ++d;
  // The first digit is non-zero, so d is too and the stripping of zeros ends.
  if (d == digits_overflow) d /= 10, ++q;
  while (d % 10 == 0) d /= 10, ++q;
  const std::string text = std::to_string(d);
  return {d, static_cast<int>(text.size()), q};
}

std::string plain_form(const Rounded& r) {
  const std::string digits = std::to_string(r.digits);
  if (r.q >= 0) return digits + std::string(static_cast<std::size_t>(r.q), '0');
  // 15 x 10^-1 gives 1 and prints 1.5; 5 x 10^-3 gives -2, hence two zeros in .005.
  const int before_point = r.q + r.n;
  if (before_point > 0) {
    const auto split = static_cast<std::size_t>(before_point);
    return digits.substr(0, split) + '.' + digits.substr(split);
  }
  return '.' + std::string(static_cast<std::size_t>(-before_point), '0') + digits;
}

std::string exponent_form(const Rounded& r) {
  const std::string digits = std::to_string(r.digits);
  std::string text = digits.substr(0, 1);
  if (r.n > 1) text += '.' + digits.substr(1);
  // 15 x 10^8 has exponent 8 + 2 - 1 = 9 and prints 1.5E+09.
  const int exponent = r.q + r.n - 1;
  text += exponent < 0 ? "E-" : "E+";
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

}  // namespace

std::string format_single(float v) {
  const char sign = std::signbit(v) && v != 0.0f ? '-' : ' ';
  Rounded r;
  if (v != 0.0f) r = round_to_seven(exact_decimal(v));
  // 9999999 stays plain, while ten million has q + n = 8 and prints 1E+07.
  const bool plain = r.q >= -plain_limit && r.q + r.n <= plain_limit;
  return sign + (plain ? plain_form(r) : exponent_form(r)) + ' ';
}

void print_number_line(Display& display, float v) {
  write_item(display, format_single(v));
  end_line(display);
}

}  // namespace intro
