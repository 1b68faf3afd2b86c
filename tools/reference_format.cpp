#include "tools/reference_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace intro_reference {

namespace {

// Significant digits of |v| truncated to eight, and the decimal exponent of the first one
// (|v| = d.ddddddd x 10^e). glibc prints the exact binary value; 17 digits, rounded, keep the
// first eight right unless rounding carried into them, which leaves digits 9 to 17 all zero: then
// the full expansion (at most 112 significant digits for a binary32) is printed instead.
void leading_digits(float v, std::string& eight, int& exponent) {
  char text[200];
  std::snprintf(text, sizeof text, "%.16e", static_cast<double>(std::fabs(v)));
  std::string s(text);
  if (s.substr(9, 9) == "000000000") {
    std::snprintf(text, sizeof text, "%.120e", static_cast<double>(std::fabs(v)));
    s = text;
    if (s.substr(113, 9) != "000000000") throw std::logic_error("expansion not exact");
  }
  eight = s.substr(0, 1) + s.substr(2, 7);
  exponent = std::atoi(s.c_str() + s.find('e') + 1);
}

}  // namespace

std::string reference_item(float v) {
  std::string sign = std::signbit(v) && v != 0 ? "-" : " ";
  if (v == 0) return sign + "0 ";
  std::string eight;
  int exponent = 0;
  leading_digits(v, eight, exponent);
  // Round half up on the eighth digit, as decimal text.
  std::string seven = eight.substr(0, 7);
  if (eight[7] >= '5') {
    int i = 6;
    while (i >= 0 && seven[i] == '9') seven[i--] = '0';
    if (i < 0) {
      seven = "1000000";
      ++exponent;
    } else {
      ++seven[i];
    }
  }
  while (seven.size() > 1 && seven.back() == '0') seven.pop_back();
  const int n = static_cast<int>(seven.size());
  // The value is 0.seven x 10^(exponent + 1): `point` digits stand before the decimal point.
  const int point = exponent + 1;
  std::string number;
  if (point > 7 || point - n < -7) {
    number = seven.substr(0, 1);
    if (n > 1) number += "." + seven.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    number += e;
  } else if (point >= n) {
    number = seven + std::string(point - n, '0');
  } else if (point > 0) {
    number = seven.substr(0, point) + "." + seven.substr(point);
  } else {
    number = "." + std::string(-point, '0') + seven;
  }
  return sign + number + " ";
}

}  // namespace intro_reference
