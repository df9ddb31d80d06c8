#pragma once
// Shared between the platform's own files only: raster.cpp's alpha blend and
// add eight pixels at once on processors with AVX2, sixteen with AVX-512 (the
// same formulas and the same pixels as its four-at-a-time code, which every
// processor runs otherwise).
#include <SDL.h>

#include <cstdint>

namespace platform::internal {

// True when this processor runs the functions below (checked once).
bool WideBlendReady();

// How many pixels a step the functions below blend: 8 or 16, the widest this
// processor has; 0 without AVX2. Tests narrow it to reach every width;
// a width the processor lacks is refused (false).
int WideBlendWidth();
bool SetWideBlendWidth(int pixels);

// One row of a triangle: `count` pixels from `out` on, the first one the
// texel at (fu >> 16, fv >> 16) (16.16 fixed point).
struct SpanRow {
  uint32_t* out;
  int count;
  int32_t fu, fv;
};
// The rows of one triangle, each stepping (su, sv) through a texture of
// `pitch` pixels a row, every texel of every row inside the texture. Blended
// as SDL blends, tinted by `color` when `modulate`; the canvas's alpha byte
// kept or zeroed. What does not change from row to row is prepared once.
// With `add`, added as SDL adds instead (the canvas's alpha byte unchanged).
void WideBlendSpans(const SpanRow* rows, int row_count, const uint32_t* texels, int pitch, int32_t su, int32_t sv,
                    SDL_Color color, bool modulate, bool keep_alpha, bool add = false);
// `count` texels from `in` blended (or added) onto `out`, the same way.
void WideBlendRow(uint32_t* out, const uint32_t* in, int count, SDL_Color color, bool modulate, bool keep_alpha,
                  bool add = false);

}  // namespace platform::internal
