#pragma once
#include "intro/intro.h"

namespace intro {

// Text sampling: text printed in the ink colour, which the palette shows as black, is read back
// pixel by pixel and every ink pixel is copied elsewhere or recoloured, so the glyphs become the
// raw material of new lettering.
inline constexpr int ink = 16;
inline constexpr int white = 15;

// The first eight characters of text row 1, doubled in sine colours into x 100..227, y 40..55.
void effect_double(Intro& intro);
// Source columns 63..126 mirrored in white into x 130..193, y 70..77.
void effect_mirror(Intro& intro);
// Source columns 127..238 stretched to double width in white into x 50..273, y 120..127.
void effect_stretch(Intro& intro);
// Ink pixels of x 56..247, y 0..39 recoloured in place in a violet-to-pink wave.
void effect_recolour(Intro& intro);

// Nearest 16-bit integer, ties to even.
std::int16_t round_to_int(double v);

}  // namespace intro
