#include "host/terminal/terminal_answers.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace intro {

namespace {

constexpr char escape = '\x1b';
constexpr std::string_view string_end = "\x1b\\";

// A one-pixel image the terminal is asked to check and not keep (a=q): kitty's way of asking
// whether it shows images at all, answered OK or with an error under the same id.
constexpr std::string_view kitty_query = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kitty_answer_start = "\x1b_G";
constexpr std::string_view kitty_query_id = "i=31";
constexpr std::string_view cell_size_query = "\x1b[16t";  // answered CSI 6 ; height ; width t
constexpr std::string_view text_area_query = "\x1b[14t";  // answered CSI 4 ; height ; width t
constexpr std::string_view attributes_query = "\x1b[c";   // answered CSI ? class ; attr... c

constexpr int cell_size_report = 6;
constexpr int text_area_report = 4;
constexpr int sixel_attribute = 4;

// The length of the escape sequence at the start of `bytes`: a control sequence (ESC [ up to its
// final byte), an application program command (ESC _ up to ESC \), or else the ESC alone; 0 when
// it is cut short.
std::size_t escape_length(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  if (bytes[1] == '[') {
    for (std::size_t n = 2; n < bytes.size(); ++n) {
      const char c = bytes[n];
      if (c >= 0x40 && c <= 0x7e) return n + 1;
      // No control sequence: what came before it stands as it is.
      if (c < 0x20 || c > 0x3f) return n;
    }
    return 0;
  }
  if (bytes[1] == '_') {
    const std::size_t end = bytes.find(string_end, 2);
    return end == std::string_view::npos ? 0 : end + string_end.size();
  }
  return 1;
}

// The numbers of a control sequence's parameters ("63;1;4"), an empty one 0; nothing when the
// parameters are anything else.
std::optional<std::vector<int>> numbers_of(std::string_view parameters) {
  std::vector<int> numbers;
  for (;;) {
    const std::size_t end = std::min(parameters.find(';'), parameters.size());
    int number = 0;
    const char* const last = parameters.data() + end;
    if (end > 0 && std::from_chars(parameters.data(), last, number).ptr != last)
      return std::nullopt;
    numbers.push_back(number);
    if (end == parameters.size()) return numbers;
    parameters.remove_prefix(end + 1);
  }
}

// Whether the comma-separated `fields` ("i=31,p=2") hold `field`.
bool has_field(std::string_view fields, std::string_view field) {
  for (;;) {
    const std::size_t end = std::min(fields.find(','), fields.size());
    if (fields.substr(0, end) == field) return true;
    if (end == fields.size()) return false;
    fields.remove_prefix(end + 1);
  }
}

}  // namespace

Questions questions_for(DrawMethod asked, Size told_cell_px) {
  const bool may_draw_sixels = asked == DrawMethod::automatic || asked == DrawMethod::sixels;
  return {asked == DrawMethod::automatic, may_draw_sixels && told_cell_px.empty()};
}

std::string question_bytes(Questions questions) {
  std::string bytes;
  if (!questions.any()) return bytes;
  if (questions.pictures) bytes += kitty_query;
  if (questions.cell_size) bytes.append(cell_size_query).append(text_area_query);
  return bytes.append(attributes_query);
}

Size cell_px_of(const TerminalAnswers& answers, Size cells) {
  if (!answers.cell_px.empty()) return answers.cell_px;
  if (answers.text_area_px.empty() || cells.empty()) return {};
  return {answers.text_area_px.width / cells.width, answers.text_area_px.height / cells.height};
}

std::string AnswerReader::take(std::string_view bytes, Clock::time_point now) {
  if (!bytes.empty()) last_came_ = now;
  held_ += bytes;
  std::string keys;
  std::string_view rest = held_;
  while (!rest.empty() && !answers_.attributes) {
    const std::size_t escape_at = std::min(rest.find(escape), rest.size());
    keys += rest.substr(0, escape_at);
    rest.remove_prefix(escape_at);
    const std::size_t length = escape_length(rest);
    if (length == 0) break;
    if (!read_answer(rest.substr(0, length))) keys += rest.substr(0, length);
    rest.remove_prefix(length);
  }
  const bool goes_on =
      answers_.attributes || rest.size() > longest_answer || now >= last_came_ + cut_short_wait;
  if (goes_on) {
    keys += rest;
    rest = {};
  }
  held_ = std::string(rest);
  return keys;
}

std::optional<AnswerReader::Clock::time_point> AnswerReader::held_until() const {
  if (held_.empty()) return std::nullopt;
  return last_came_ + cut_short_wait;
}

// Notes the answer `sequence` is, if it is one; no key sends any of them.
bool AnswerReader::read_answer(std::string_view sequence) {
  if (sequence.starts_with(kitty_answer_start)) {
    const std::string_view body = sequence.substr(
        kitty_answer_start.size(), sequence.size() - kitty_answer_start.size() - string_end.size());
    const std::size_t message = body.find(';');
    if (has_field(body.substr(0, message), kitty_query_id))
      answers_.kitty_images = message != std::string_view::npos && body.substr(message + 1) == "OK";
    return true;
  }
  if (!sequence.starts_with("\x1b[")) return false;
  const char final_byte = sequence.back();
  std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  if (final_byte == 'c' && parameters.starts_with('?')) {
    parameters.remove_prefix(1);
    const auto numbers = numbers_of(parameters);
    if (!numbers) return false;
    answers_.attributes = true;
    // The first number is the terminal's class; the attributes follow it.
    answers_.sixels =
        std::find(numbers->begin() + 1, numbers->end(), sixel_attribute) != numbers->end();
    return true;
  }
  if (final_byte != 't') return false;
  const auto numbers = numbers_of(parameters);
  if (!numbers) return false;
  if (numbers->size() == 3) {
    const Size size{(*numbers)[2], (*numbers)[1]};
    if ((*numbers)[0] == cell_size_report) answers_.cell_px = size;
    if ((*numbers)[0] == text_area_report) answers_.text_area_px = size;
  }
  return true;
}

}  // namespace intro
