#pragma once
#include <cstdio>

#include "display/presenter.h"

namespace intro {

// Passes the show on to `inner` and draws on standard error how much of it has been recorded, on
// one line redrawn in place and fitted to the terminal's width; used only when standard error is
// a terminal. The line is erased when the bar goes, for what follows to stand alone.
class ProgressBar final : public Presenter {
 public:
  // `length`: the show's length, for the bar's scale.
  ProgressBar(Presenter& inner, Cycles length);
  ~ProgressBar() override;
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void show_until(const Display& display, Cycles until) override;
  void finish(const Display& display, Cycles at) override;

  static bool wanted();

 private:
  void draw(Cycles at);

  Presenter& inner_;
  Cycles length_;
  Cycles drawn_at_ = -1;
  bool line_open_ = false;
};

}  // namespace intro
