#pragma once
#include <optional>
#include <stdexcept>
#include <string>

#include "display/show_time.h"
#include "intro/show.h"

namespace intro {

// How a live host (window, terminal, web page) plays the show's time line.
struct LiveSettings {
  double speed = 1.0;   // how many times faster than real time
  Cycles start_at = 0;  // the show time to open at
  bool paused = false;  // open paused there
  bool loop = false;    // start again after the end, until the viewer quits
};

struct WindowSettings {
  bool fullscreen = false;  // start on the whole screen instead of in a window
};

struct TerminalSettings {
  std::string draw = "auto";  // the drawing method's name; the terminal host knows the names
};

// What a recording is written as: an animated GIF, or a video (H.264 in MP4, for the web in
// WebM, lossless in Matroska).
enum class RecordFormat { gif, mp4, webm, mkv };

// What a recording or a screenshot writes.
struct OutputSettings {
  std::string path;  // the file to write; "-" for standard output
  RecordFormat format = RecordFormat::gif;
  int scale = 0;             // a picture of 320N x 240N pixels; 0 for the screen's raw 320 x 200
  int fps = 0;               // a video's constant frame rate; 0 for a frame at each state's start
  bool loop = false;         // a GIF that plays forever instead of once
  Cycles moment = 0;         // a screenshot's show time
  Cycles from = 0;           // a recording's first moment...
  std::optional<Cycles> to;  // ...and its last, or the show's end
};

// What every host is started with: one value, made once from the command line or the page's
// address. Each host reads the parts it uses.
struct HostSettings {
  ShowSettings show;
  LiveSettings live;
  WindowSettings window;
  TerminalSettings terminal;
  OutputSettings output;
};

// The entry of every host: runs the show with the settings and gives the exit status.
using HostEntry = int (*)(const HostSettings& settings);

// A host that cannot show the show here throws this before the show starts; the message says why.
class HostUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace intro
