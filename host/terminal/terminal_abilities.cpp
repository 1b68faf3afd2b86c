/*
 * Works out how to draw in a terminal. The environment gives a first guess through libchafa's
 * terminal database, the terminal's own answers can then overrule the picture method, and the
 * final choice pairs a method with the colours for text. Images are preferred over symbols, and
 * symbols follow the colour depth.
 */
#include "host/terminal/terminal_abilities.h"

#include <chafa.h>

#include <string_view>

#include "host/terminal/terminfo.h"

namespace intro {

namespace {

std::string value_in(char** environment, std::string_view name) {
  for (char** entry = environment; entry && *entry; ++entry) {
    const std::string_view text = *entry;
    // The '=' must follow the name at once, so "TERMINFO=x" does not pass for TERM; the size test
    // keeps that index inside the text.
    if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=')
      return std::string(text.substr(name.size() + 1));
  }
  return "";
}

DrawMethod symbols_in(ColourDepth colours) {
  switch (colours) {
    case ColourDepth::direct:
      return DrawMethod::symbols;
    case ColourDepth::indexed_256:
      return DrawMethod::symbols_256;
    case ColourDepth::indexed_16:
      break;
  }
  return DrawMethod::symbols_16;
}

}  // namespace

TerminalAbilities detect_abilities(char** environment) {
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  const auto has = [info](ChafaTermSeq seq) {
    return chafa_term_info_have_seq(info, seq) != FALSE;
  };
  TerminalAbilities abilities;
  // The richest depth is tested first; with neither, the default of 16 colours stands.
  if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    abilities.colours = ColourDepth::direct;
  else if (has(CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    abilities.colours = ColourDepth::indexed_256;
  if (has(CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    abilities.best_picture = DrawMethod::kitty;
  else if (has(CHAFA_TERM_SEQ_BEGIN_SIXELS))
    abilities.best_picture = DrawMethod::sixels;
  else if (has(CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
    abilities.best_picture = DrawMethod::iterm;
  else
    abilities.best_picture = symbols_in(abilities.colours);
  // The lambda above uses `info`, so the reference is released only after its last call.
  chafa_term_info_unref(info);
  abilities.term = value_in(environment, "TERM");
  abilities.places_cursor = !described_without_cursor_addressing(abilities.term);
  return abilities;
}

TerminalAbilities with_answers(TerminalAbilities abilities, const TerminalAnswers& answers) {
  // An unanswered query leaves the optional empty, which differs from true just as an error does,
  // so both fall through to the sixel test.
  if (answers.kitty_images == true)
    abilities.best_picture = DrawMethod::kitty;
  else if (answers.sixels)
    abilities.best_picture = DrawMethod::sixels;
  else if (answers.attributes && abilities.best_picture != DrawMethod::iterm)
    abilities.best_picture = symbols_in(abilities.colours);
  return abilities;
}

TerminalChoice choose_drawing(DrawMethod asked, const TerminalAbilities& abilities) {
  const DrawMethod picture = asked == DrawMethod::automatic ? abilities.best_picture : asked;
  // A symbol method fixes the text colours whatever the terminal offers: symbols_16 asked for in a
  // direct-colour terminal still gives indexed_16.
  switch (picture) {
    case DrawMethod::symbols:
      return {picture, ColourDepth::direct};
    case DrawMethod::symbols_256:
      return {picture, ColourDepth::indexed_256};
    case DrawMethod::symbols_16:
      return {picture, ColourDepth::indexed_16};
    default:
      return {picture, abilities.colours};
  }
}

}  // namespace intro
