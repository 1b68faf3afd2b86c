#pragma once
#include <string>

namespace intro {

// The exact decimal expansion of |v| for a finite, non-zero binary32 v: |v| = 0.digits x
// 10^exponent, with the first digit non-zero and every digit of the (always finite) expansion
// present.
struct ExactDecimal {
  std::string digits;
  int exponent = 0;
};

ExactDecimal exact_decimal(float v);

}  // namespace intro
