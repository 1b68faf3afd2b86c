#pragma once

namespace intro {

// Throws std::runtime_error naming the step of the video encoder that failed and libav's reason
// for `error` (a negative AVERROR code).
[[noreturn]] void fail_video(const char* step, int error);

// `result` when it is no error; else fails as above.
inline int check_video(int result, const char* step) {
  if (result < 0) fail_video(step, result);
  return result;
}

}  // namespace intro
