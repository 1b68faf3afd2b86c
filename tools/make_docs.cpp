// Writes the manual page and the bash completion from the option table, so that both say what
// the program takes:
//   make_docs manual FILE       the manual page, section 6 (games and demos), in man's roff
//   make_docs completion FILE   a bash completion script for intro
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "app/options.h"
#include "display/exit_status.h"
#include "host/player/key_map.h"

namespace intro {
namespace {

// Text as roff shows it literally: backslashes and dashes escaped, no line starting with a dot.
std::string roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::string manual() {
  std::string m =
      ".TH INTRO 6 2026-12-24 \"intro\" \"Games Manual\"\n"
      ".SH NAME\n"
      "intro \\- a one\\-minute VGA demo intro\n"
      ".SH SYNOPSIS\n"
      ".B intro\n"
      "[\\fIOPTION\\fR]...\n"
      ".SH DESCRIPTION\n" +
      roff(program_summary_text()) +
      "\n.PP\n"
      "With no options the show plays in a window where a desktop is (DISPLAY or\n"
      "WAYLAND_DISPLAY), else in the terminal it was started from. A live host is a player:\n"
      "the keys below pause it, seek and step through it, and change its speed. Recordings\n"
      "and screenshots are made at once on a virtual clock and show nothing.\n";
  std::string_view group;
  for (const OptionDoc& option : option_docs()) {
    if (option.group != group) {
      group = option.group;
      m += ".SH \"" + roff(group) + "\"\n";
    }
    m += ".TP\n";
    if (option.value_name.empty())
      m += ".B \\-\\-" + roff(option.name);
    else
      m += ".BI \\-\\-" + roff(option.name) + " \" " + roff(option.value_name) + "\"";
    m += "\n" + roff(option.help);
    if (option.on_page) m += " (The web page takes it in its address too.)";
    m += "\n";
  }
  m += ".SH KEYS\n";
  for (const KeyBinding& key : key_bindings())
    m += ".TP\n.B " + roff(key.label) + "\n" + roff(key.help) + "\n";
  m += ".SH \"EXIT STATUS\"\n";
  for (const ExitStatusDoc& status : exit_status_docs())
    m += ".TP\n.B " + roff(status.status) + "\n" + roff(status.meaning) + "\n";
  m +=
      ".SH EXAMPLES\n"
      ".TP\n.B intro \\-\\-host terminal\nthe show in the terminal, also over SSH\n"
      ".TP\n.B intro \\-\\-record show.gif \\-\\-clock\\-start 12:00:00\n"
      "an animated GIF of the whole show, the same byte for byte at every run\n"
      ".TP\n.B intro \\-\\-start\\-at 20 \\-\\-paused\nthe countdown, paused, 20 s into the show\n";
  return m;
}

std::string completion() {
  std::string words, cases;
  for (const OptionDoc& option : option_docs()) {
    words += " --" + std::string(option.name);
    if (option.value_name.empty()) continue;
    cases += "    --" + std::string(option.name) + ")\n";
    if (!option.words.empty()) {
      std::string list;
      for (const auto w : option.words) list += (list.empty() ? "" : " ") + std::string(w);
      cases += "      COMPREPLY=($(compgen -W '" + list + "' -- \"$cur\"))\n";
    } else if (!option.file_extensions.empty()) {
      cases += "      _filedir '@(" + std::string(option.file_extensions) + ")'\n";
    }
    cases += "      return\n      ;;\n";
  }
  return "# bash completion for intro, made from its option table\n"
         "_intro() {\n"
         "  local cur prev words cword\n"
         "  _init_completion -s || return\n"
         "  case $prev in\n" +
         cases +
         "  esac\n"
         "  $split && return\n"
         "  COMPREPLY=($(compgen -W '-h" +
         words +
         "' -- \"$cur\"))\n"
         "  [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
         "}\n"
         "complete -F _intro intro\n";
}

}  // namespace
}  // namespace intro

int main(int argc, char** argv) {
  const std::string_view kind = argc == 3 ? argv[1] : "";
  if (kind != "manual" && kind != "completion") {
    std::fputs("usage: make_docs manual|completion FILE\n", stderr);
    return intro::exit_usage;
  }
  std::ofstream file(argv[2], std::ios::binary);
  file << (kind == "manual" ? intro::manual() : intro::completion());
  if (!file.flush()) {
    std::fprintf(stderr, "make_docs: cannot write %s\n", argv[2]);
    return intro::exit_failure;
  }
  return intro::exit_success;
}
