#include "host/terminal/terminal_host.h"

#include <chafa.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "host/player/live_player.h"
#include "host/terminal/terminal_screen.h"
#include "host/terminal/terminfo.h"
#include "output/screenshot.h"

namespace intro {

namespace {

// How long the terminal's answers are waited for before the show starts as the environment
// tells, until they come: as long as the pieces of a key's sequence, and half of the 0.3 s within
// which the show should start.
constexpr auto answer_wait = AnswerReader::cut_short_wait;

// Asks the terminal what it shows, and the size of its cells where its pseudo-terminal tells
// none; answers that come later are taken up by the screen.
void ask_terminal(TerminalSession& session, DrawMethod asked) {
  const Questions questions = questions_for(asked, session.grid().cell_px);
  if (questions.any()) session.ask(question_bytes(questions), answer_wait);
}

}  // namespace

std::string terminal_libraries() {
  // libchafa names no version at run time; this is the one the program was built with.
  return "libchafa " + std::to_string(CHAFA_MAJOR_VERSION) + "." +
         std::to_string(CHAFA_MINOR_VERSION) + "." + std::to_string(CHAFA_MICRO_VERSION) + ", " +
         terminfo_library();
}

int run_terminal(const HostSettings& settings) {
  const auto method = draw_method_named(settings.terminal.draw);
  if (!method)
    throw std::invalid_argument("no terminal drawing method is called '" + settings.terminal.draw +
                                "'");
  if (isatty(STDOUT_FILENO) != 1) throw HostUnavailable("standard output is not a terminal");
  const TerminalAbilities abilities = detect_abilities(environ);
  if (!abilities.places_cursor)
    throw HostUnavailable("the terminal cannot place its cursor (TERM=" + abilities.term +
                          "), so it can show no picture");
  const TimeLine time_line(settings.show);
  TerminalSession session(STDOUT_FILENO, isatty(STDIN_FILENO) == 1 ? STDIN_FILENO : -1);
  ask_terminal(session, *method);
  TerminalScreen screen(session, *method, abilities);
  LivePlayer player(screen, settings.live, time_line, [](const Frame& frame, Cycles at) {
    return write_player_screenshot(frame, at);
  });
  const int status = player.play(settings.show);
  session.close();
  return status;
}

}  // namespace intro
