#include "host/web/web_host.h"

#include "display/exit_status.h"
#include "host/web/web_presenter.h"

namespace intro::web {

int run_web_page(const HostSettings& settings) {
  WebPresenter presenter(settings.live);
  run_show(presenter, settings.show);
  return exit_success;
}

}  // namespace intro::web
