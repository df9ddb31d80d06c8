#pragma once
// Shared between the platform's own files only: rows of a stretched picture.
// The present's nearest-pixel stretch onto a window larger or smaller than
// the canvas, and the rasteriser's stretched pictures, nearest or filtered,
// mapped as SDL's software blitters map them. Sixteen or eight pixels a step
// where the processor has AVX-512 or AVX2 (the width raster_wide.h reports),
// else one at a time; every width gives the same pixels.
#include <cstdint>

namespace platform::internal {

// out[i] = in[src[i]] for i in [0, count). `src` never goes down from one
// pixel to the next (each output pixel shows the same source pixel as the
// one before it or one further right) and names pixels of `in` only.
void StretchRow(uint32_t* out, const uint32_t* in, const int* src, int count);

// The source pixel each of `count` output pixels from `first` on shows when
// `src` pixels are stretched nearest-pixel over `dst`: 16.16 steps of
// src / dst from half a step in.
void NearestTaps(int src, int dst, int first, int count, int* out);

// The same for a filtered stretch: output pixel centres mapped onto source
// pixel centres; each output pixel mixes source pixels left[i] and right[i]
// with weights 128 - weight[i] and weight[i] (in 128ths), held at the end
// pixels past the first and last centre. A weight is kept in the four 16-bit
// lanes of its 64 bits, ready for a vector multiply.
void LinearTaps(int src, int dst, int first, int count, int* left, int* right, uint64_t* weight);

// out[i] = in[left[i]] * (128 - w) + in[right[i]] * w, a channel at a time,
// over 128 and rounded down (w = weight[i]'s low 16 bits).
void LinearRow(uint32_t* out, const uint32_t* in, const int* left, const int* right, const uint64_t* weight,
               int count);

// out[i] = a[i] * (128 - weight) + b[i] * weight, a channel at a time, over
// 128 and rounded down; `out` may be `a` or `b`.
void MixRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int weight, int count);

}  // namespace platform::internal
