#include "display/exact_decimal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace intro {

namespace {

// Just enough of an unsigned big integer to hold m x 2^e or m x 5^-e for any binary32.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint32_t value) : limbs_{value} {}

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  // Divides in place and gives the remainder.
  std::uint32_t divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
      const std::uint64_t part = (remainder << 32) | *limb;
      *limb = static_cast<std::uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
    return static_cast<std::uint32_t>(remainder);
  }

  bool is_zero() const { return limbs_.size() == 1 && limbs_[0] == 0; }

  std::string to_decimal() {
    constexpr std::uint32_t chunk = 1000000000;
    constexpr int chunk_digits = 9;
    std::string reversed;
    while (!is_zero()) {
      std::uint32_t part = divide(chunk);
      for (int i = 0; i < chunk_digits; ++i, part /= 10)
        reversed.push_back(static_cast<char>('0' + part % 10));
    }
    while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();  // leading zeros
    return std::string(reversed.rbegin(), reversed.rend());
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

constexpr int mantissa_bits = 23;
constexpr int exponent_bias = 127;

// Repeated multiplication by base^count, in steps that stay within 32 bits.
void multiply_power(BigUnsigned& n, std::uint32_t base, int count, std::uint32_t step,
                    int step_count) {
  for (; count >= step_count; count -= step_count) n.multiply(step);
  for (; count > 0; --count) n.multiply(base);
}

}  // namespace

ExactDecimal exact_decimal(float v) {
  // memcpy rather than std::bit_cast, which the WebAssembly build's standard library lacks.
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const auto biased = static_cast<int>((bits >> mantissa_bits) & 0xff);
  std::uint32_t mantissa = bits & ((1u << mantissa_bits) - 1);
  int binary_exponent = 1 - exponent_bias - mantissa_bits;  // subnormal
  if (biased != 0) {
    mantissa |= 1u << mantissa_bits;
    binary_exponent = biased - exponent_bias - mantissa_bits;
  }
  // |v| = mantissa x 2^binary_exponent; a negative power of two is 5^k / 10^k.
  BigUnsigned n(mantissa);
  int decimal_shift = 0;
  if (binary_exponent >= 0) {
    multiply_power(n, 2, binary_exponent, 1u << 31, 31);
  } else {
    multiply_power(n, 5, -binary_exponent, 1220703125u, 13);  // 5^13
    decimal_shift = binary_exponent;
  }
  ExactDecimal result;
  result.digits = n.to_decimal();
  result.exponent = static_cast<int>(result.digits.size()) + decimal_shift;
  return result;
}

}  // namespace intro
