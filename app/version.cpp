#include "app/version.h"

#include "app/program_version.h"
#include "host/recorder/recorder.h"
#include "host/terminal/terminal_host.h"
#include "host/window/window_host.h"

namespace intro {

std::string version_text() {
  std::string text = program_version_text();
  text += "window: " + window_libraries();
  text += "\nterminal: " + terminal_libraries();
  text += "\nrecordings: " + recorder_libraries();
  return text + "\n";
}

}  // namespace intro
