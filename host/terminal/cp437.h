#pragma once
#include <cstdint>
#include <string>

namespace intro {

// The character a code page 437 byte shows on the PC's screen, as Unicode: the control codes
// 01h to 1Fh are the symbols the screen draws for them (smileys, arrows), 00h a space.
char32_t unicode_of_cp437(std::uint8_t code);

// Appends `c` to `text` in UTF-8.
void append_utf8(std::string& text, char32_t c);

}  // namespace intro
