#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "display/geometry.h"

namespace intro {

// How a Matroska video track's samples stand for colours, in the codes of ITU-T H.273 (which
// Matroska and libav share); chroma siting in Matroska's own (0 none, 1 left or top, 2 half).
struct MatroskaColour {
  int matrix, range, transfer, primaries;
  int chroma_siting_horizontal = 0, chroma_siting_vertical = 0;
};

// The one video track of a Matroska or WebM file.
struct MatroskaTrack {
  bool webm = false;  // WebM's document type, else Matroska's
  std::string codec_id;
  std::vector<std::uint8_t> codec_private;
  Size pixels;
  Size display;  // the size to show the pictures at; pixels when the same
  MatroskaColour colour;
};

// One coded frame, shown from `start_ms` for `duration_ms` (ms from the video's start).
struct MatroskaFrame {
  std::span<const std::uint8_t> data;
  std::int64_t start_ms, duration_ms;
  bool key;
};

// A whole Matroska file in memory, laid out so that any reader, from a file or a pipe, has what
// it needs before the frames: the length, the track and the index of key frames (each key frame
// opens a cluster). Every frame is a SimpleBlock but the last, which is a BlockGroup carrying its
// duration, so that the video lasts to its end in every reader; `length_ms` is the whole length.
std::vector<std::uint8_t> matroska_file(const MatroskaTrack& track,
                                        std::span<const MatroskaFrame> frames, double length_ms);

}  // namespace intro
