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

// How long the terminal's answers are waited for before the environment decides: as long as the
// pieces of a key's sequence, and half of the 0.3 s within which the show should start.
constexpr auto answer_wait = AnswerReader::cut_short_wait;

// What the terminal tells of itself when asked, over what its environment tells; and the size of
// its cells, where its pseudo-terminal tells none.
TerminalAbilities ask_terminal(TerminalSession& session, DrawMethod asked,
                               const TerminalAbilities& abilities) {
  const TerminalGrid grid = session.grid();
  const Questions questions = questions_for(asked, grid.cell_px);
  if (!questions.any()) return abilities;
  const TerminalAnswers answers = session.ask(question_bytes(questions), answer_wait);
  session.assume_cell_px(cell_px_of(answers, grid.cells));
  return with_answers(abilities, answers);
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
  const TerminalChoice choice = choose_drawing(*method, ask_terminal(session, *method, abilities));
  TerminalScreen screen(session, choice);
  LivePlayer player(screen, settings.live, time_line, [](const Frame& frame, Cycles at) {
    return write_player_screenshot(frame, at);
  });
  const int status = player.play(settings.show);
  session.close();
  return status;
}

}  // namespace intro
