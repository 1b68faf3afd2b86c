#pragma once
#include <stdexcept>

namespace intro {

// The one error the display services raise: a refused argument ends the program with this message.
inline constexpr const char* illegal_function_call = "Illegal function call";

class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(const char* message = illegal_function_call)
      : std::runtime_error(message) {}
};

}  // namespace intro
