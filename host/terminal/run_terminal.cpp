/*
 * Settles the drawing method from the environment first, then opens a session on standard output
 * and plays the whole show through a presenter using it.
 */
#include "host/terminal/run_terminal.h"

#include <unistd.h>

#include "host/terminal/terminal_presenter.h"

namespace intro {

int run_terminal(const ShowSettings& settings, DrawMethod method, double speed) {
  const TerminalChoice choice = choose_drawing(method, detect_abilities(environ));
  TerminalSession session(STDOUT_FILENO);
  TerminalPresenter presenter(session, choice, speed);
  run_show(presenter, settings);
  session.close();
  return 0;
}

}  // namespace intro
