// The video encoder's plugin entries (see video_plugin.h): the request becomes the settings of
// video_of_show, and every failure becomes a status and a message.
#include "host/recorder/video_plugin.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "host/recorder/video_recording.h"
#include "output/output_file.h"

namespace {

using namespace intro;

// snprintf cuts a message too long for the field and still ends it in NUL; going through %s keeps
// percent signs in the text from being read as a format.
void fail(IntroVideoResult& result, IntroVideoStatus status, const char* message) {
  result.status = status;
  std::snprintf(result.message, sizeof result.message, "%s", message);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t intro_video_interface() {
  return INTRO_VIDEO_INTERFACE;
}

__attribute__((visibility("default"))) void intro_video_record(const IntroVideoRequest* request,
                                                               IntroVideoResult* result) {
  *result = {};
  // No exception may leave through the C interface, so the handlers below cover everything. The
  // result is cleared beforehand, so a failure leaves bytes and owner null and the result can
  // still be released.
  try {
    ShowSettings show;
    show.start_of_day = request->start_of_day;
    show.pixel_read_cost = request->pixel_read_cost;
    VideoSettings video;
    video.format = static_cast<RecordFormat>(request->format);
    video.size = {request->width, request->height};
    video.raw = request->raw != 0;
    video.fps = request->fps;
    video.clip.from = request->from;
    if (request->has_to) video.clip.to = request->to;
    video.name = request->name;
    // Without a callback the function stays empty, which the frame count tests before each call.
    if (request->progress)
      video.progress = [request](std::int64_t done, std::int64_t total) {
        request->progress(request->progress_context, done, total);
      };
    // The vector lives on the heap so that its bytes outlast this call, until intro_video_release
    // deletes it through owner.
    auto bytes = std::make_unique<std::vector<std::uint8_t>>(video_of_show(show, video));
    result->bytes = bytes->data();
    result->size = bytes->size();
    result->owner = bytes.release();
    result->status = intro_video_done;
  } catch (const OutputError& error) {
    fail(*result, intro_video_cannot_write, error.what());
  } catch (const std::bad_alloc&) {
    fail(*result, intro_video_failed, "video encoder: out of memory");
  } catch (const std::exception& error) {
    fail(*result, intro_video_failed, error.what());
  } catch (...) {
    fail(*result, intro_video_failed, "video encoder: an unknown failure");
  }
}

// A result without an owner deletes nothing, and clearing it afterwards makes a second release
// delete nothing either.
__attribute__((visibility("default"))) void intro_video_release(IntroVideoResult* result) {
  delete static_cast<std::vector<std::uint8_t>*>(result->owner);
  *result = {};
}

__attribute__((visibility("default"))) void intro_video_libraries(char* text, size_t size) {
  try {
    std::snprintf(text, size, "%s", video_libraries().c_str());
  } catch (...) {
    std::snprintf(text, size, "libav (versions unknown)");
  }
}
}
