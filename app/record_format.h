#pragma once
#include <optional>
#include <string_view>

#include "host/host_settings.h"

namespace intro {

// The formats a recording is written in, by the name --format takes ("mp4").
std::optional<RecordFormat> record_format_named(std::string_view name);
// The format a file's extension names ("show.MP4" is mp4), or none for an extension that names
// none. A name without one ("-", "/dev/stdout") is a GIF's, as recordings always were.
std::optional<RecordFormat> record_format_of_path(std::string_view path);
// The names, as a message lists them.
inline constexpr std::string_view record_format_names = "gif, mp4, webm or mkv";

}  // namespace intro
