/*
 * Runs the whole show once in the constructor and indexes it, so that later questions are only
 * searches in sorted starts. The show's pictures go through a watcher that notes scenes, then a
 * sampler that reports screen states to an indexer; both note into this object's own vectors.
 */
#include "host/player/time_line.h"

#include <algorithm>

#include "host/headless/refresh_sampler.h"

namespace intro {

namespace {

// Notes where the states and the scenes begin.
class Indexer final : public ScreenStates {
 public:
  explicit Indexer(std::vector<Cycles>& changes) : changes_(changes) {}
  void begin_state(const Frame&, Cycles start) override { changes_.push_back(start); }
  void end(Cycles) override {}

 private:
  std::vector<Cycles>& changes_;
};

class SceneWatch final : public Presenter {
 public:
  SceneWatch(Presenter& inner, std::vector<TimeLine::SceneStart>& starts)
      : inner_(inner), starts_(starts) {}
  void show_until(const Display& display, Cycles until) override {
    inner_.show_until(display, until);
  }
  // Only the view of the name is kept, so the text behind it must outlive the time line.
  void scene_begins(std::string_view scene, Cycles at) override { starts_.push_back({scene, at}); }
  void finish(const Display& display, Cycles at) override { inner_.finish(display, at); }

 private:
  Presenter& inner_;
  std::vector<TimeLine::SceneStart>& starts_;
};

}  // namespace

TimeLine::TimeLine(const ShowSettings& settings) {
  Indexer indexer(changes_);
  RefreshSampler sampler(indexer);
  SceneWatch watch(sampler, scene_starts_);
  length_ = run_show(watch, settings);
  // A first entry at 0 gives every moment from 0 on a state that holds it, which the searches
  // below count on.
  if (changes_.empty() || changes_.front() != 0) changes_.insert(changes_.begin(), 0);
}

Cycles TimeLine::next_change(Cycles t) const {
  // The search is for a start strictly later than t: with starts 0, 10 and 20, t = 10 gives 20,
  // and t = 20 gives the show's length.
  const auto next = std::upper_bound(changes_.begin(), changes_.end(), t);
  return next == changes_.end() ? length_ : *next;
}

Cycles TimeLine::previous_change(Cycles t) const {
  const Cycles shown = state_start(t);
  // One cycle before the shown state's start lies in the state before: with starts 0, 10 and 20, t
  // = 15 finds 10, then looks up 9 and gives 0.
  return shown == 0 ? 0 : state_start(shown - 1);
}

Cycles TimeLine::state_start(Cycles t) const {
  const auto after = std::upper_bound(changes_.begin(), changes_.end(), t);
  return after == changes_.begin() ? 0 : *(after - 1);
}

std::string_view TimeLine::scene_at(Cycles t) const {
  if (t >= length_) return "end";
  // A moment before the first scene begins takes that scene's name.
  std::string_view name = scene_starts_.empty() ? "" : scene_starts_.front().name;
  for (const SceneStart& start : scene_starts_)
    if (start.at <= t) name = start.name;
  return name;
}

}  // namespace intro
