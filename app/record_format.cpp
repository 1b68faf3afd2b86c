/*
 * Maps names and file extensions to recording formats through one table, so a path's extension is
 * accepted exactly when its lower-case form is a known name.
 */
#include "app/record_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace intro {

namespace {

constexpr std::array<std::pair<std::string_view, RecordFormat>, 4> formats = {{
    {"gif", RecordFormat::gif},
    {"mp4", RecordFormat::mp4},
    {"webm", RecordFormat::webm},
    {"mkv", RecordFormat::mkv},
}};

}  // namespace

std::optional<RecordFormat> record_format_named(std::string_view name) {
  for (const auto& [known, format] : formats)
    if (name == known) return format;
  return std::nullopt;
}

std::optional<RecordFormat> record_format_of_path(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A name's leading dot hides it; it starts no extension.
  const auto dot = name.rfind('.');
  // Only the part after the last slash counts, so "dir.d/show" has no extension and gives gif.
  // "show." has an empty one, which matches no name and gives nullopt.
  if (dot == std::string_view::npos || dot == 0) return RecordFormat::gif;
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return record_format_named(extension);
}

}  // namespace intro
