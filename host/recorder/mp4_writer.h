#pragma once
// The seam between the video encoder and its MP4 writer, a module loaded only when an MP4 is
// written, so that the other videos load no libav: plain C data both ways, so that neither a C++
// type nor an exception crosses it.
#include <stddef.h>
#include <stdint.h>

extern "C" {

// Raised whenever the stream, the frames or the result change shape; a module of another value
// is refused.
#define INTRO_MP4_INTERFACE 1

// The H.264 stream: its codes are libav's (AVPixelFormat, AVCOL_*, AVCHROMA_LOC_*).
struct IntroMp4Stream {
  const uint8_t* headers;  // the parameter sets, in Annex B
  size_t headers_size;
  int32_t pixels;
  int32_t width, height;
  int32_t time_base_num, time_base_den;
  int32_t frame_rate_num, frame_rate_den;
  int32_t aspect_num, aspect_den;  // a pixel's width over its height
  int32_t matrix, range, primaries, transfer, chroma;
  int32_t profile, level;
};

// One coded frame, shown from `pts` for `duration` (in the stream's time base).
struct IntroMp4Frame {
  const uint8_t* bytes;
  size_t size;
  int64_t pts, duration;
  int32_t key;
};

enum IntroMp4Status {
  intro_mp4_done = 0,
  intro_mp4_failed = 1,    // libavformat failed; `message` says where and why
  intro_mp4_too_large = 2  // the file would outgrow the file-size limit
};

// What came of it: the file's bytes, or a message. The module owns the bytes until released.
struct IntroMp4Result {
  int32_t status;
  const uint8_t* bytes;
  size_t size;
  void* owner;
  char message[1024];
};

// The module's entries, looked up by these names.
typedef int32_t (*IntroMp4Interface)(void);
typedef void (*IntroMp4Write)(const struct IntroMp4Stream* stream,
                              const struct IntroMp4Frame* frames, size_t count,
                              struct IntroMp4Result* result);
typedef void (*IntroMp4Release)(struct IntroMp4Result* result);
// Writes the libraries it writes with into `text` (at most `size` bytes, ending in NUL).
typedef void (*IntroMp4Libraries)(char* text, size_t size);
}
