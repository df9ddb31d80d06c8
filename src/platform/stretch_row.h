#pragma once
// Shared between the platform's own files only: one row of a nearest-pixel
// stretch, as the present makes it onto a window larger or smaller than the
// canvas. Sixteen or eight pixels a step where the processor has AVX-512 or
// AVX2 (the width raster_wide.h reports), else one at a time; every width
// gives the same pixels.
#include <cstdint>

namespace platform::internal {

// out[i] = in[src[i]] for i in [0, count). `src` never goes down from one
// pixel to the next (each output pixel shows the same source pixel as the
// one before it or one further right) and names pixels of `in` only.
void StretchRow(uint32_t* out, const uint32_t* in, const int* src, int count);

}  // namespace platform::internal
