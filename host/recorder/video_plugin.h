#pragma once
// The seam between the program and its video encoder, a plugin loaded only when a video is
// recorded: plain C data both ways, so that neither a C++ type nor an exception crosses it.
#include <stddef.h>
#include <stdint.h>

extern "C" {

// Raised whenever the request or the result changes shape; a plugin of another value is refused.
#define INTRO_VIDEO_INTERFACE 2

// Told, from any of the plugin's threads but never two at once, that `done` of the video's
// `total` frames are encoded; `context` as the request gives it.
typedef void (*IntroVideoProgress)(const void* context, int64_t done, int64_t total);

// What to record: the show's settings and the video's, as in ShowSettings and VideoSettings.
struct IntroVideoRequest {
  int32_t format;  // RecordFormat's value
  int32_t width, height;
  int32_t raw, fps;
  int64_t start_of_day, pixel_read_cost;
  int64_t from;
  int32_t has_to;
  int64_t to;
  const char* name;             // the file it is for, as messages name it
  IntroVideoProgress progress;  // or null
  const void* progress_context;
};

enum IntroVideoStatus {
  intro_video_done = 0,
  intro_video_failed = 1,        // the encoder failed; `message` says where and why
  intro_video_cannot_write = 2,  // the file could not be written; `message` names it
};

// What came of it: the file's bytes, or a message. The plugin owns the bytes until released.
struct IntroVideoResult {
  int32_t status;
  const uint8_t* bytes;
  size_t size;
  void* owner;
  char message[1024];
};

// The plugin's entries, looked up by these names.
typedef int32_t (*IntroVideoInterface)(void);
typedef void (*IntroVideoRecord)(const struct IntroVideoRequest* request,
                                 struct IntroVideoResult* result);
typedef void (*IntroVideoRelease)(struct IntroVideoResult* result);
// Writes the libraries it encodes with into `text` (at most `size` bytes, ending in NUL).
typedef void (*IntroVideoLibraries)(char* text, size_t size);
}
