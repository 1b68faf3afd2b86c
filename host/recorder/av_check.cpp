/*
 * Turns a libav error code into an exception whose message joins the failed step and libav's own
 * text.
 */
#include "host/recorder/av_check.h"

extern "C" {
#include <libavutil/error.h>
}

#include <stdexcept>
#include <string>

namespace intro {

void fail_video(const char* step, int error) {
  char reason[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, reason, sizeof reason);
  throw std::runtime_error(std::string("video encoder: ") + step + ": " + reason);
}

}  // namespace intro
