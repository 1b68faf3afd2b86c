#include "host/headless/displays_at.h"

namespace intro {

ShownDisplays displays_at(const ShowSettings& settings, const std::vector<Cycles>& moments,
                          const HeadlessPresenter::Watcher& watch) {
  ShownDisplays shown;
  std::size_t next = 0;
  HeadlessPresenter presenter([&](const Display& display, Cycles from, Cycles until) {
    for (; next < moments.size() && moments[next] < until; ++next) shown.displays.push_back(display);
    if (watch) watch(display, from, until);
  });
  shown.length = run_show(presenter, settings);
  return shown;
}

}  // namespace intro
