// Writes the manual page and the bash completion from the option table, so that both say what
// the program takes:
//   make_docs manual FILE NAME PLUGIN   the manual page of the program installed as NAME, in
//                                       section 1 and man's roff; PLUGIN is its video plugin's
//                                       path under the prefix
//   make_docs completion FILE NAME      a bash completion script for NAME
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
  // A dot or apostrophe at the start of a line makes roff read it as a request. The zero-width \&
  // in front takes that place without printing anything, so ".png" goes out as "\&.png".
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

// Changes only the bytes a to z, whatever the locale; digits, dashes and the rest pass through.
// Call it before roff(), not after: upper-casing escaped text would turn the escape \e into \E.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The options the web page's address takes, as the page writes them: "speed, t (start-at), ...".
std::string page_options() {
  std::string names;
  for (const OptionDoc& option : option_docs()) {
    if (!option.on_page) continue;
    // The comma hangs on what is already in the list, not on the option's place in the table,
    // because options that are not on the page are skipped and the first ones may be among them.
    if (!names.empty()) names += ", ";
    names += std::string(option.page_alias.empty() ? option.name : option.page_alias);
    if (!option.page_alias.empty()) names += " (" + std::string(option.name) + ")";
  }
  return names;
}

// The manual of the program installed as `name`, its video plugin at `plugin` under the prefix.
std::string manual(std::string_view name, std::string_view plugin) {
  // Escaped once here and then inserted as it is. A second pass through roff() would escape the
  // escapes: "-" becomes "\-", and that would become "\e\-".
  const std::string command = roff(name);
  std::string m =
      ".TH " + roff(upper(name)) + " 1 2026-12-24 \"" + command + "\" \"User Commands\"\n" +
      ".SH NAME\n" + command + " \\- a one\\-minute VGA demo intro, to watch or record as video\n" +
      ".SH SYNOPSIS\n.B " + command + "\n[\\fIOPTION\\fR]...\n.SH DESCRIPTION\n" +
      roff(program_summary_text()) +
      "\n.PP\n"
      "With no options the show plays in a window where there is a desktop (DISPLAY or\n"
      "WAYLAND_DISPLAY), else in the terminal it was started from. While it plays it is a\n"
      "player: the keys below pause it, seek and step through it, and change its speed.\n"
      "Recordings and screenshots are made at once on a virtual clock and show nothing.\n"
      ".PP\n"
      "The web page plays the same show. Of the options below it takes " +
      roff(page_options()) +
      " in its address too, as name=value pairs or a name alone (?t=41.5&paused).\n";
  // A heading is written whenever the group differs from the previous option's, so the options of
  // one group must stand next to each other in the table; a group that came back later would get
  // its heading twice.
  std::string_view group;
  for (const OptionDoc& option : option_docs()) {
    if (option.group != group) {
      group = option.group;
      m += ".SH \"" + roff(upper(group)) + "\"\n";
    }
    m += ".TP\n";
    // .BI sets its arguments in turn bold and italic and joins them without a space. The space
    // before the value's name is therefore inside the quotes: an option "size" with value "N"
    // gives .BI \-\-size " N".
    if (option.value_name.empty())
      m += ".B \\-\\-" + roff(option.name);
    else
      m += ".BI \\-\\-" + roff(option.name) + " \" " + roff(option.value_name) + "\"";
    m += "\n" + roff(option.help) + "\n";
  }
  m += ".SH KEYS\n";
  // .TP takes the next line as the tag and what follows as its indented text, so the label must
  // end its line before the help starts.
  for (const KeyBinding& key : key_bindings())
    m += ".TP\n.B " + roff(key.label) + "\n" + roff(key.help) + "\n";
  m += ".SH \"EXIT STATUS\"\n";
  for (const ExitStatusDoc& status : exit_status_docs())
    m += ".TP\n.B " + roff(status.status) + "\n" + roff(status.meaning) + "\n";
  // The fixed text from here on is already roff, with its escapes written by hand. Only the
  // plugin's path still has to go through roff().
  m += ".SH ENVIRONMENT\n"
       ".TP\n.B DISPLAY\nthe X desktop the window opens on\n"
       ".TP\n.B WAYLAND_DISPLAY\nthe Wayland desktop the window opens on, when DISPLAY is not set\n"
       "(with both, SDL takes X11)\n"
       ".TP\n.B SDL_VIDEODRIVER\nthe desktop SDL is to open the window on (x11 or wayland), over\n"
       "the choice the two above make\n"
       ".TP\n.B TERM\nthe terminal's kind: how the picture is drawn, and whether it can be at\n"
       "all (TERM=dumb cannot place its cursor); unset or unknown is taken as xterm\\-like\n"
       ".TP\n.B COLORTERM, TERM_PROGRAM, VTE_VERSION, KONSOLE_VERSION, LC_TERMINAL, TMUX\n"
       "what else tells libchafa the terminal's colours and images\n"
       ".TP\n.B TZ\nthe time zone of the local time the show's clock starts at\n"
       ".SH FILES\n"
       ".TP\n.I " +
       roff(plugin) +
       "\n"
       "the video encoder, loaded only to record a video; PREFIX is the folder above the\n"
       "program's own (/usr for /usr/bin/" +
       command +
       "). Without it GIFs, PNGs and playing still work.\n"
       ".TP\n.I intro\\-SS.ss.png\n"
       "the screen at show time SS.ss, written in the current folder by the key s\n"
       ".SH EXAMPLES\n"
       ".TP\n.B " +
       command +
       " \\-\\-host terminal\nthe show in the terminal, also over SSH\n"
       ".TP\n.B " +
       command +
       " \\-\\-record show.mp4\nthe whole show as an MP4 video, for posting\n"
       ".TP\n.B " +
       command +
       " \\-\\-record show.gif \\-\\-clock\\-start 12:00:00\n"
       "an animated GIF of the whole show, the same byte for byte at every run\n"
       ".TP\n.B " +
       command +
       " \\-\\-start\\-at 20 \\-\\-paused\nthe countdown, paused, 20 s into the show\n"
       ".SH \"SEE ALSO\"\n"
       ".BR ffmpeg (1),\n.BR ffplay (1),\n.BR gifsicle (1)\n";
  return m;
}

// A bash completion of the program installed as `name`.
std::string completion(std::string_view name) {
  std::string words, cases;
  for (const OptionDoc& option : option_docs()) {
    words += " --" + std::string(option.name);
    // An option without a value is offered as a word but gets no case arm, so the word after it is
    // completed as another option.
    if (option.value_name.empty()) continue;
    cases += "    --" + std::string(option.name) + ")\n";
    // A fixed list of words wins over file extensions. With neither, the arm only returns, so
    // nothing is suggested rather than option names where a value belongs.
    if (!option.words.empty()) {
      std::string list;
      for (const auto w : option.words) list += (list.empty() ? "" : " ") + std::string(w);
      cases += "      COMPREPLY=($(compgen -W '" + list + "' -- \"$cur\"))\n";
    } else if (!option.file_extensions.empty()) {
      // The extensions land inside a bash alternation, @(...), so several of them need a | between
      // them: "a|b" gives '@(a|b)'.
      cases += "      _filedir '@(" + std::string(option.file_extensions) + ")'\n";
    }
    cases += "      return\n      ;;\n";
  }
  // The shell function's name gets a leading underscore and underscores for dashes, so "my-demo"
  // is served by _my_demo. The complete line at the end still registers the name as given.
  std::string function = "_" + std::string(name);
  for (char& c : function)
    if (c == '-') c = '_';
  // With -s, _init_completion splits --option=value so that $prev holds the option and $cur the
  // value, and one case arm serves both spellings. The check of $split comes after the case: it
  // stops a value that no arm took from being completed as an option.
  return "# bash completion for " + std::string(name) + ", made from its option table\n" +
         function +
         "() {\n"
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
         "complete -F " +
         function + " " + std::string(name) + "\n";
}

}  // namespace
}  // namespace intro

int main(int argc, char** argv) {
  const std::string_view kind = argc >= 2 ? argv[1] : "";
  const bool manual = kind == "manual" && argc == 5;
  // The argument counts are exact for each kind, which is what makes reading argv[3], and argv[4]
  // for the manual, valid below. Without arguments the kind is empty and ends here too.
  if (!manual && !(kind == "completion" && argc == 4)) {
    std::fputs("usage: make_docs manual FILE NAME PLUGIN | make_docs completion FILE NAME\n",
               stderr);
    return intro::exit_usage;
  }
  std::ofstream file(argv[2], std::ios::binary);
  file << (manual ? intro::manual(argv[3], argv[4]) : intro::completion(argv[3]));
  // A failed open is not tested separately: the stream stays in its failed state, the output above
  // does nothing, and this check reports it. Flushing first also brings out errors of writes still
  // held in the buffer.
  if (!file.flush()) {
    std::fprintf(stderr, "make_docs: cannot write %s\n", argv[2]);
    return intro::exit_failure;
  }
  return intro::exit_success;
}
