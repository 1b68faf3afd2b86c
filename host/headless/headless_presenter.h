#pragma once
#include <functional>

#include "display/presenter.h"

namespace intro {

// The virtual host: show time passes at once, so a whole show runs in a blink. Tests watch the
// display through `watch`, called for every stretch of show time with the display shown in it.
class HeadlessPresenter final : public Presenter {
 public:
  using Watcher = std::function<void(const Display& display, Cycles from, Cycles until)>;

  HeadlessPresenter() = default;
  explicit HeadlessPresenter(Watcher watch) : watch_(std::move(watch)) {}

  void show_until(const Display& display, Cycles until) override {
    if (watch_) watch_(display, now_, until);
    now_ = until;
  }
  void finish(const Display& display, Cycles at) override {
    if (watch_) watch_(display, at, at);
  }

 private:
  Watcher watch_;
  Cycles now_ = 0;
};

}  // namespace intro
