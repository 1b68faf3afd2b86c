/*
 * Builds a Matroska or WebM file with one video track as a byte vector, from the inside out: an
 * element's content is gathered whole, then put behind its ID and size, so no size needs patching
 * later. The frames are first split into clusters, each turned into bytes of its own. The sizes of
 * the parts before them then give the positions that the seek head and the cues hold. The order in
 * which matroska_file joins the parts must match the order in which it adds up their sizes.
 */
#include "host/recorder/matroska_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace intro {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The element IDs used here, as Matroska numbers them.
enum : std::uint32_t {
  ebml_id = 0x1A45DFA3,
  ebml_version = 0x4286,
  ebml_read_version = 0x42F7,
  ebml_max_id_length = 0x42F2,
  ebml_max_size_length = 0x42F3,
  doc_type = 0x4282,
  doc_type_version = 0x4287,
  doc_type_read_version = 0x4285,
  segment_id = 0x18538067,
  seek_head_id = 0x114D9B74,
  seek_id = 0x4DBB,
  seek_element_id = 0x53AB,
  seek_position = 0x53AC,
  info_id = 0x1549A966,
  timestamp_scale = 0x2AD7B1,
  duration_id = 0x4489,
  muxing_app = 0x4D80,
  writing_app = 0x5741,
  tracks_id = 0x1654AE6B,
  track_entry = 0xAE,
  track_number = 0xD7,
  track_uid = 0x73C5,
  track_type = 0x83,
  flag_lacing = 0x9C,
  codec_id_id = 0x86,
  codec_private_id = 0x63A2,
  video_id = 0xE0,
  pixel_width = 0xB0,
  pixel_height = 0xBA,
  display_width = 0x54B0,
  display_height = 0x54BA,
  colour_id = 0x55B0,
  matrix_coefficients = 0x55B1,
  chroma_siting_horz = 0x55B7,
  chroma_siting_vert = 0x55B8,
  range_id = 0x55B9,
  transfer_characteristics = 0x55BA,
  primaries_id = 0x55BB,
  cues_id = 0x1C53BB6B,
  cue_point = 0xBB,
  cue_time = 0xB3,
  cue_track_positions = 0xB7,
  cue_track = 0xF7,
  cue_cluster_position = 0xF1,
  cluster_id = 0x1F43B675,
  cluster_timestamp = 0xE7,
  simple_block = 0xA3,
  block_group = 0xA0,
  block_id = 0xA1,
  block_duration = 0x9B,
  reference_block = 0xFB,
};

constexpr std::uint64_t nanoseconds_a_tick = 1'000'000;  // the clock counts milliseconds
// The track entry, the blocks and the cues all carry this number; a reader matches them by it.
constexpr int track = 1;
constexpr int video_track_type = 1;
constexpr std::uint8_t key_frame_flag = 0x80;
// Positions are written in a fixed 8 bytes, so that the index's size does not depend on them.
constexpr int position_bytes = 8;

// An ID's first byte already tells its length, so the value goes out as it stands, high byte first
// and without leading zeros: 0x4286 has 15 significant bits, (15 + 7) / 8 gives 2 bytes, and 42 86
// is written.
void put_id(Bytes& out, std::uint32_t id) {
  const int bytes = static_cast<int>(std::bit_width(id) + 7) / 8;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
}

// An element's size as EBML's variable-length number, in as few bytes as hold it.
void put_size(Bytes& out, std::uint64_t size) {
  // Each byte adds 7 bits to the number, and the pattern of all ones is kept for an unknown size,
  // hence the - 1 below: 126 fits one byte, FE, while 127 takes two, 40 7F.
  int bytes = 1;
  while (bytes < 8 && size >= (std::uint64_t{1} << (7 * bytes)) - 1) ++bytes;
  // The bit set just above the number's own bits tells a reader how many bytes the size takes.
  const std::uint64_t marked = size | (std::uint64_t{1} << (7 * bytes));
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(marked >> (8 * i)));
}

void put_element(Bytes& out, std::uint32_t id, std::span<const std::uint8_t> content) {
  put_id(out, id);
  put_size(out, content.size());
  out.insert(out.end(), content.begin(), content.end());
}

// An unsigned integer, high byte first. With `bytes` at 0 it takes as few as hold the value but at
// least one, so 0 becomes a single 00 and 1'000'000 becomes 0F 42 40. A given width pads with
// leading zeros; it must be wide enough, since higher bytes are dropped.
void put_uint(Bytes& out, std::uint32_t id, std::uint64_t value, int bytes = 0) {
  if (bytes == 0) bytes = std::max(1, static_cast<int>(std::bit_width(value) + 7) / 8);
  Bytes content;
  for (int i = bytes - 1; i >= 0; --i)
    content.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  put_element(out, id, content);
}

// Finds the fewest bytes whose two's-complement range holds the value, so that the sign survives
// when a reader widens it: -40 fits one byte, D8, while -200 lies below -128 and takes two, FF 38.
void put_int(Bytes& out, std::uint32_t id, std::int64_t value) {
  int bytes = 1;
  while (bytes < 8 && (value < -(std::int64_t{1} << (8 * bytes - 1)) ||
                       value >= (std::int64_t{1} << (8 * bytes - 1))))
    ++bytes;
  put_uint(out, id, static_cast<std::uint64_t>(value), bytes);
}

void put_float(Bytes& out, std::uint32_t id, double value) {
  put_uint(out, id, std::bit_cast<std::uint64_t>(value), 8);
}

void put_string(Bytes& out, std::uint32_t id, const std::string& text) {
  put_element(out, id, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Bytes ebml_header(bool webm) {
  Bytes content;
  put_uint(content, ebml_version, 1);
  put_uint(content, ebml_read_version, 1);
  put_uint(content, ebml_max_id_length, 4);
  put_uint(content, ebml_max_size_length, 8);
  put_string(content, doc_type, webm ? "webm" : "matroska");
  // Version 4 has the colour elements.
  put_uint(content, doc_type_version, 4);
  // SimpleBlock came with version 2, so a reader must know at least that one.
  put_uint(content, doc_type_read_version, 2);
  Bytes out;
  put_element(out, ebml_id, content);
  return out;
}

Bytes info(double length_ms) {
  Bytes content;
  put_uint(content, timestamp_scale, nanoseconds_a_tick);
  // The duration counts ticks of the scale just written, so milliseconds go in unchanged.
  put_float(content, duration_id, length_ms);
  put_string(content, muxing_app, "intro");
  put_string(content, writing_app, "intro");
  Bytes out;
  put_element(out, info_id, content);
  return out;
}

Bytes colour(const MatroskaColour& c) {
  Bytes content;
  put_uint(content, matrix_coefficients, static_cast<std::uint64_t>(c.matrix));
  // A siting of 0 says nothing about the samples, so its element is left out.
  if (c.chroma_siting_horizontal)
    put_uint(content, chroma_siting_horz, static_cast<std::uint64_t>(c.chroma_siting_horizontal));
  if (c.chroma_siting_vertical)
    put_uint(content, chroma_siting_vert, static_cast<std::uint64_t>(c.chroma_siting_vertical));
  put_uint(content, range_id, static_cast<std::uint64_t>(c.range));
  put_uint(content, transfer_characteristics, static_cast<std::uint64_t>(c.transfer));
  put_uint(content, primaries_id, static_cast<std::uint64_t>(c.primaries));
  Bytes out;
  put_element(out, colour_id, content);
  return out;
}

Bytes tracks(const MatroskaTrack& t) {
  Bytes video;
  put_uint(video, pixel_width, static_cast<std::uint64_t>(t.pixels.width));
  put_uint(video, pixel_height, static_cast<std::uint64_t>(t.pixels.height));
  // Without these two elements a reader takes the pixel size as the display size, so they are
  // written only when the two differ.
  if (t.display.width != t.pixels.width || t.display.height != t.pixels.height) {
    put_uint(video, display_width, static_cast<std::uint64_t>(t.display.width));
    put_uint(video, display_height, static_cast<std::uint64_t>(t.display.height));
  }
  const Bytes colours = colour(t.colour);
  video.insert(video.end(), colours.begin(), colours.end());
  Bytes entry;
  put_uint(entry, track_number, track);
  put_uint(entry, track_uid, 1);  // fixed, so that the same show gives the same bytes
  put_uint(entry, track_type, video_track_type);
  // Each block holds a single frame, so there is nothing to lace.
  put_uint(entry, flag_lacing, 0);
  put_string(entry, codec_id_id, t.codec_id);
  if (!t.codec_private.empty()) put_element(entry, codec_private_id, t.codec_private);
  put_element(entry, video_id, video);
  Bytes all;
  put_element(all, track_entry, entry);
  Bytes out;
  put_element(out, tracks_id, all);
  return out;
}

// A block's head: the track, the time from its cluster's, and the flags.
void put_block_head(Bytes& out, std::int64_t relative_ms, std::uint8_t flags) {
  // The track number has the same variable-length form as a size, so track 1 is the byte 81.
  put_size(out, track);
  // A signed 16-bit number, high byte first: 40 ms gives 00 28. With frames in order of time,
  // cluster_starts keeps it at 32767 or below, so the narrowing loses nothing.
  const auto relative = static_cast<std::uint16_t>(static_cast<std::int16_t>(relative_ms));
  out.push_back(static_cast<std::uint8_t>(relative >> 8));
  out.push_back(static_cast<std::uint8_t>(relative));
  out.push_back(flags);
}

// A cluster: its timestamp and frames [first, end), the last of the file in a BlockGroup.
Bytes cluster(std::span<const MatroskaFrame> frames, std::size_t first, std::size_t end) {
  Bytes content;
  const std::int64_t start = frames[first].start_ms;
  put_uint(content, cluster_timestamp, static_cast<std::uint64_t>(start));
  for (std::size_t i = first; i < end; ++i) {
    const MatroskaFrame& f = frames[i];
    Bytes block;
    // Measured against all frames, not against `end`: the last frame of an earlier cluster is
    // still a SimpleBlock.
    const bool last = i + 1 == frames.size();
    put_block_head(block, f.start_ms - start, last || !f.key ? 0 : key_frame_flag);
    block.insert(block.end(), f.data.begin(), f.data.end());
    if (!last) {
      put_element(content, simple_block, block);
      continue;
    }
    // A Block says nothing of key frames: a frame that needs the one before says so.
    Bytes group;
    put_element(group, block_id, block);
    put_uint(group, block_duration, static_cast<std::uint64_t>(f.duration_ms));
    // The reference counts from this block's own time, so it points back with a negative number:
    // frames at 960 and 1000 ms give -40.
    if (!f.key && i > 0) put_int(group, reference_block, frames[i - 1].start_ms - f.start_ms);
    put_element(content, block_group, group);
  }
  Bytes out;
  put_element(out, cluster_id, content);
  return out;
}

// Where clusters begin: at every key frame, and wherever a block's time would lie too far from
// its cluster's for the 16 bits a block holds.
std::vector<std::size_t> cluster_starts(std::span<const MatroskaFrame> frames) {
  // A frame 32767 ms after its cluster's start still fits; one at 32768 opens a new cluster even
  // when it is no key frame.
  constexpr std::int64_t farthest_ms = std::numeric_limits<std::int16_t>::max();
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (starts.empty() || frames[i].key ||
        frames[i].start_ms - frames[starts.back()].start_ms > farthest_ms)
      starts.push_back(i);
  return starts;
}

Bytes cues(std::span<const MatroskaFrame> frames, const std::vector<std::size_t>& starts,
           const std::vector<std::uint64_t>& positions) {
  Bytes content;
  for (std::size_t c = 0; c < starts.size(); ++c) {
    const MatroskaFrame& f = frames[starts[c]];
    // A cluster opened only for the time limit begins with a frame that needs earlier ones, so it
    // is no place to seek to and gets no entry.
    if (!f.key) continue;
    Bytes where;
    put_uint(where, cue_track, track);
    // `positions` runs parallel to `starts`, so the index stays `c` even when clusters have been
    // skipped.
    put_uint(where, cue_cluster_position, positions[c], position_bytes);
    Bytes point;
    put_uint(point, cue_time, static_cast<std::uint64_t>(f.start_ms));
    put_element(point, cue_track_positions, where);
    put_element(content, cue_point, point);
  }
  Bytes out;
  put_element(out, cues_id, content);
  return out;
}

// Tells a reader where the three parts lie, each position counted from the first byte of the
// segment's content.
Bytes seek_head(std::uint64_t info_at, std::uint64_t tracks_at, std::uint64_t cues_at) {
  Bytes content;
  for (const auto& [id, at] :
       {std::pair{info_id, info_at}, {tracks_id, tracks_at}, {cues_id, cues_at}}) {
    Bytes seek, target;
    // The target is named by the raw bytes of its ID, as they stand in the file, so put_id fills
    // the content.
    put_id(target, id);
    put_element(seek, seek_element_id, target);
    put_uint(seek, seek_position, at, position_bytes);
    put_element(content, seek_id, seek);
  }
  Bytes out;
  put_element(out, seek_head_id, content);
  return out;
}

void append(Bytes& out, const Bytes& part) {
  out.insert(out.end(), part.begin(), part.end());
}

}  // namespace

std::vector<std::uint8_t> matroska_file(const MatroskaTrack& track_info,
                                        std::span<const MatroskaFrame> frames, double length_ms) {
  // The code below relies on a first frame to open a cluster and a last one to carry its duration.
  if (frames.empty()) throw std::logic_error("a video without frames");
  const std::vector<std::size_t> starts = cluster_starts(frames);
  std::vector<Bytes> clusters;
  for (std::size_t c = 0; c < starts.size(); ++c)
    clusters.push_back(
        cluster(frames, starts[c], c + 1 < starts.size() ? starts[c + 1] : frames.size()));
  const Bytes head = info(length_ms), track_bytes = tracks(track_info);
  // Every position is fixed-width, so the sizes of the seek head and the index are known before
  // the positions they hold.
  const std::size_t seek_size = seek_head(0, 0, 0).size();
  // The starts are the same as in the final index, so the entries and their times take the same
  // room; only the positions are still zero.
  const std::vector<std::uint64_t> unplaced(starts.size(), 0);
  const std::size_t cues_size = cues(frames, starts, unplaced).size();
  // Positions count from the start of the segment's content, where the seek head lies, so the EBML
  // header and the segment's own ID and size stay out of the sums. The seek head takes 68 bytes
  // and the info 39, which puts the tracks at 107.
  const std::uint64_t info_at = seek_size, tracks_at = info_at + head.size();
  const std::uint64_t cues_at = tracks_at + track_bytes.size();
  std::vector<std::uint64_t> positions;
  std::uint64_t at = cues_at + cues_size;
  for (const Bytes& c : clusters) {
    positions.push_back(at);
    at += c.size();
  }
  Bytes segment;
  // After the loop `at` lies just past the last cluster, which makes it the size of the whole
  // content.
  segment.reserve(at);
  append(segment, seek_head(info_at, tracks_at, cues_at));
  append(segment, head);
  append(segment, track_bytes);
  append(segment, cues(frames, starts, positions));
  for (const Bytes& c : clusters) append(segment, c);
  Bytes out = ebml_header(track_info.webm);
  put_element(out, segment_id, segment);
  return out;
}

}  // namespace intro
