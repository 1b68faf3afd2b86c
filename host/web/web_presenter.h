#pragma once
#include <cstdint>
#include <vector>

#include "display/frame.h"
#include "display/presenter.h"
#include "host/live_pacer.h"

namespace intro::web {

// Shows the show on the page's canvas: it paints the screen when it has changed and waits for the
// browser's next frame until the page's clock reaches the show time asked for.
class WebPresenter final : public Presenter {
 public:
  explicit WebPresenter(const LiveSettings& live);

  void show_until(const Display& display, Cycles until) override;
  void finish(const Display& display, Cycles at) override;

 private:
  void paint_if_changed(const Display& display);

  LivePacer pacer_;
  Cycles shown_from_ = 0;  // start of the stretch of show time on the canvas now
  bool painted_ = false;
  std::uint64_t painted_changes_ = 0;
  Frame frame_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace intro::web
