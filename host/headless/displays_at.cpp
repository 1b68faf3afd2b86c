/*
 * Runs one show through a presenter that logs every stretch and copies the display whenever a
 * wanted moment falls in it. displays_at() lends the keeper its result, the moments and the
 * watcher, and run_show() then drives it; unchanged_around() later reads the logged stretches. The
 * moments must ascend, since a single index walks through them once.
 */
#include "host/headless/displays_at.h"

namespace intro {

namespace {

// Keeps the display of every moment that falls in a stretch, and of those at the very end.
class MomentKeeper final : public Presenter {
 public:
  MomentKeeper(const std::vector<Cycles>& moments, const HeadlessPresenter::Watcher& watch,
               ShownDisplays& shown)
      : moments_(moments), watch_(watch), shown_(shown) {}

  void show_until(const Display& display, Cycles until) override {
    shown_.stretches.push_back({now_, until, display.kind(), display.changes()});
    // The end is exclusive: after a stretch from 0 to 100, moment 100 waits for the next stretch,
    // or for finish() if the show ends there.
    keep_while(display, [&](Cycles moment) { return moment < until; });
    if (watch_) watch_(display, now_, until);
    now_ = until;
  }
  void finish(const Display& display, Cycles at) override {
    keep_while(display, [&](Cycles moment) { return moment == at; });
    if (watch_) watch_(display, at, at);
  }

 private:
  template <typename Holds>
  void keep_while(const Display& display, Holds holds) {
    for (; next_ < moments_.size() && holds(moments_[next_]); ++next_)
      shown_.displays.push_back(display);
  }

  const std::vector<Cycles>& moments_;
  const HeadlessPresenter::Watcher& watch_;
  ShownDisplays& shown_;
  std::size_t next_ = 0;
  Cycles now_ = 0;
};

}  // namespace

Stretch ShownDisplays::unchanged_around(Cycles moment) const {
  if (stretches.empty()) return {};
  // A moment past the last stretch settles on the last one.
  std::size_t i = 0;
  while (i + 1 < stretches.size() && stretches[i].until <= moment) ++i;
  std::size_t first = i, last = i;
  while (first > 0 && stretches[first - 1].changes == stretches[i].changes) --first;
  while (last + 1 < stretches.size() && stretches[last + 1].changes == stretches[i].changes) ++last;
  return {stretches[first].from, stretches[last].until, stretches[i].kind, stretches[i].changes};
}

ShownDisplays displays_at(const ShowSettings& settings, const std::vector<Cycles>& moments,
                          const HeadlessPresenter::Watcher& watch) {
  ShownDisplays shown;
  MomentKeeper keeper(moments, watch, shown);
  shown.length = run_show(keeper, settings);
  return shown;
}

}  // namespace intro
