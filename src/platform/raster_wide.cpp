#include "platform/raster_wide.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KELP_WIDE_BLEND 1
#endif

namespace platform::internal {

#if defined(KELP_WIDE_BLEND)

namespace {

#define KELP_AVX2 __attribute__((target("avx2")))

// Rows a few ahead of the one being blended are asked for early. A frame
// redraws pieces all over a canvas, and with its textures, the picture shown
// and the window system's copies it touches more memory than the last-level
// cache keeps: most of a row's lines come from memory, and a piece's rows are
// too short for the processor's own prefetching to catch on. Asked for three
// rows ahead, a row blended from memory costs about a third as much.
constexpr int kRowsAhead = 3;

// Inlined: out of line, the compiler takes a call that only prefetches for
// one that does nothing, and drops it.
[[gnu::always_inline]] KELP_AVX2 inline void FetchRow(const SpanRow& row, const uint32_t* texels, int pitch,
                                                      int32_t su, int32_t sv) {
  const char* out = reinterpret_cast<const char*>(row.out);
  for (int b = 0; b < row.count * 4; b += 64) __builtin_prefetch(out + b, 1);
  // Each sixteen pixels' first and last texels: the lines between, unless the row is shrunk.
  const auto texel = [&](int j) {
    return texels + ((int64_t(row.fv) + int64_t(sv) * j) >> 16) * pitch +
           ((int64_t(row.fu) + int64_t(su) * j) >> 16);
  };
  for (int j = 0; j < row.count; j += 16) {
    __builtin_prefetch(texel(j));
    __builtin_prefetch(texel(j + 15 < row.count ? j + 15 : row.count - 1));
  }
}

// x / 255 rounded down in each 16-bit lane, exact for every 16-bit x.
KELP_AVX2 inline __m256i Div255(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

// Four pixels unpacked to 16-bit lanes (b, g, r, a each): modulate,
// premultiply, then blend, or add (the canvas's alpha lane gets nothing added).
template <bool Add, bool Modulate>
KELP_AVX2 inline __m256i Blend(__m256i s, __m256i d, __m256i tint) {
  const __m256i rgb = _mm256_set1_epi64x(0x0000FFFFFFFFFFFFll);
  const __m256i alpha255 = _mm256_set1_epi64x(0x00FF000000000000ll);
  if (Modulate) s = Div255(_mm256_mullo_epi16(s, tint));
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  if (Add) return _mm256_add_epi16(Div255(_mm256_mullo_epi16(s, _mm256_and_si256(a, rgb))), d);  // packing saturates
  const __m256i pm = Div255(_mm256_mullo_epi16(s, _mm256_or_si256(_mm256_and_si256(a, rgb), alpha255)));
  return _mm256_add_epi16(pm, Div255(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a))));
}

// Up to eight texels onto the canvas; `lanes` marks the first n when n < 8.
template <bool Add, bool Modulate, bool KeepAlpha>
KELP_AVX2 inline void Put8(uint32_t* out, __m256i s, int n, __m256i lanes, __m256i tint) {
  const __m256i alpha = _mm256_srli_epi32(s, 24);
  if (_mm256_testz_si256(alpha, alpha)) return;  // clear texels leave the canvas as it was
  const __m256i keep = _mm256_set1_epi32(0x00FFFFFF);
  if (!Add && !Modulate && n == 8 &&
      _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1) {
    // Opaque texels blend to themselves.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), KeepAlpha ? s : _mm256_and_si256(s, keep));
    return;
  }
  const __m256i d = n == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out))
                           : _mm256_maskload_epi32(reinterpret_cast<const int*>(out), lanes);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lo = Blend<Add, Modulate>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), tint);
  const __m256i hi = Blend<Add, Modulate>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), tint);
  __m256i result = _mm256_packus_epi16(lo, hi);
  if (!KeepAlpha) result = _mm256_and_si256(result, keep);
  if (n == 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
  else
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out), lanes, result);
}

KELP_AVX2 inline __m256i Tint(SDL_Color c) {
  return _mm256_set_epi16(short(c.a), short(c.r), short(c.g), short(c.b), short(c.a), short(c.r), short(c.g),
                          short(c.b), short(c.a), short(c.r), short(c.g), short(c.b), short(c.a), short(c.r),
                          short(c.g), short(c.b));
}

KELP_AVX2 inline __m256i FirstLanes(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <bool Add, bool Modulate, bool KeepAlpha>
KELP_AVX2 void Spans(const SpanRow* rows, int row_count, const uint32_t* texels, int pitch, int32_t su, int32_t sv,
                     SDL_Color color) {
  const __m256i tint = Tint(color);
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i lane_u = _mm256_mullo_epi32(steps, _mm256_set1_epi32(su));
  const __m256i lane_v = _mm256_mullo_epi32(steps, _mm256_set1_epi32(sv));
  const __m256i du = _mm256_set1_epi32(int32_t(uint32_t(su) * 8u)), dv = _mm256_set1_epi32(int32_t(uint32_t(sv) * 8u));
  const __m256i texel_rows = _mm256_set1_epi32(pitch);
  const int* base = reinterpret_cast<const int*>(texels);
  for (int k = 1; k < kRowsAhead && k < row_count; ++k) FetchRow(rows[k], texels, pitch, su, sv);
  for (const SpanRow* row = rows; row != rows + row_count; ++row) {
    if (rows + row_count - row > kRowsAhead) FetchRow(row[kRowsAhead], texels, pitch, su, sv);
    uint32_t* out = row->out;
    const int count = row->count;
    // Lanes past the span may wrap; they are never read.
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(row->fu), lane_u);
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(row->fv), lane_v);
    for (int x = 0; x < count; x += 8) {
      const int n = count - x < 8 ? count - x : 8;
      const __m256i at =
          _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), texel_rows), _mm256_srai_epi32(u, 16));
      if (n == 8) {
        Put8<Add, Modulate, KeepAlpha>(out + x, _mm256_i32gather_epi32(base, at, 4), 8, _mm256_setzero_si256(), tint);
      } else {
        const __m256i lanes = FirstLanes(n);
        const __m256i s = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, at, lanes, 4);
        Put8<Add, Modulate, KeepAlpha>(out + x, s, n, lanes, tint);
      }
      u = _mm256_add_epi32(u, du);
      v = _mm256_add_epi32(v, dv);
    }
  }
}

template <bool Add, bool Modulate, bool KeepAlpha>
KELP_AVX2 void Row(uint32_t* out, const uint32_t* in, int count, SDL_Color color) {
  const __m256i tint = Tint(color);
  for (int x = 0; x < count; x += 8) {
    const int n = count - x < 8 ? count - x : 8;
    if (n == 8) {
      const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
      Put8<Add, Modulate, KeepAlpha>(out + x, s, 8, _mm256_setzero_si256(), tint);
    } else {
      const __m256i lanes = FirstLanes(n);
      const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(in + x), lanes);
      Put8<Add, Modulate, KeepAlpha>(out + x, s, n, lanes, tint);
    }
  }
}

// The same sixteen pixels a step with AVX-512, whose lane masks also make
// the short ends of rows cheap.
#define KELP_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))

KELP_AVX512 inline __m512i Div255(__m512i x) {
  return _mm512_srli_epi16(_mm512_mulhi_epu16(x, _mm512_set1_epi16(short(0x8081))), 7);
}

template <bool Add, bool Modulate>
KELP_AVX512 inline __m512i Blend(__m512i s, __m512i d, __m512i tint) {
  const __m512i rgb = _mm512_set1_epi64(0x0000FFFFFFFFFFFFll);
  const __m512i alpha255 = _mm512_set1_epi64(0x00FF000000000000ll);
  if (Modulate) s = Div255(_mm512_mullo_epi16(s, tint));
  const __m512i a = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(s, 0xFF), 0xFF);
  if (Add) return _mm512_add_epi16(Div255(_mm512_mullo_epi16(s, _mm512_and_si512(a, rgb))), d);
  // (a & rgb) | alpha255 in one step.
  const __m512i pm = Div255(_mm512_mullo_epi16(s, _mm512_ternarylogic_epi64(a, rgb, alpha255, 0xEA)));
  return _mm512_add_epi16(pm, Div255(_mm512_mullo_epi16(d, _mm512_sub_epi16(_mm512_set1_epi16(255), a))));
}

// The texels of `lanes` onto the canvas.
template <bool Add, bool Modulate, bool KeepAlpha>
KELP_AVX512 inline void Put16(uint32_t* out, __m512i s, __mmask16 lanes, __m512i tint) {
  const __m512i alpha_bits = _mm512_set1_epi32(int(0xFF000000u));
  if (_mm512_mask_test_epi32_mask(lanes, s, alpha_bits) == 0) return;  // clear texels leave the canvas as it was
  const __m512i keep = _mm512_set1_epi32(0x00FFFFFF);
  if (!Add && !Modulate && lanes == 0xFFFF && _mm512_cmpge_epu32_mask(s, alpha_bits) == 0xFFFF) {
    // Opaque texels blend to themselves.
    _mm512_storeu_si512(out, KeepAlpha ? s : _mm512_and_si512(s, keep));
    return;
  }
  const __m512i d = _mm512_maskz_loadu_epi32(lanes, out);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i lo = Blend<Add, Modulate>(_mm512_unpacklo_epi8(s, zero), _mm512_unpacklo_epi8(d, zero), tint);
  const __m512i hi = Blend<Add, Modulate>(_mm512_unpackhi_epi8(s, zero), _mm512_unpackhi_epi8(d, zero), tint);
  __m512i result = _mm512_packus_epi16(lo, hi);
  if (!KeepAlpha) result = _mm512_and_si512(result, keep);
  _mm512_mask_storeu_epi32(out, lanes, result);
}

KELP_AVX512 inline __m512i Tint16(SDL_Color c) {
  return _mm512_set1_epi64(int64_t(uint64_t(c.a) << 48 | uint64_t(c.r) << 32 | uint64_t(c.g) << 16 | c.b));
}

KELP_AVX512 inline __mmask16 FirstLanes16(int n) { return __mmask16(n >= 16 ? 0xFFFFu : (1u << n) - 1u); }

template <bool Add, bool Modulate, bool KeepAlpha>
KELP_AVX512 void Spans16(const SpanRow* rows, int row_count, const uint32_t* texels, int pitch, int32_t su,
                         int32_t sv, SDL_Color color) {
  const __m512i tint = Tint16(color);
  const __m512i steps = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i lane_u = _mm512_mullo_epi32(steps, _mm512_set1_epi32(su));
  const __m512i lane_v = _mm512_mullo_epi32(steps, _mm512_set1_epi32(sv));
  const __m512i du = _mm512_set1_epi32(int32_t(uint32_t(su) * 16u));
  const __m512i dv = _mm512_set1_epi32(int32_t(uint32_t(sv) * 16u));
  const __m512i texel_rows = _mm512_set1_epi32(pitch);
  for (int k = 1; k < kRowsAhead && k < row_count; ++k) FetchRow(rows[k], texels, pitch, su, sv);
  for (const SpanRow* row = rows; row != rows + row_count; ++row) {
    if (rows + row_count - row > kRowsAhead) FetchRow(row[kRowsAhead], texels, pitch, su, sv);
    uint32_t* out = row->out;
    const int count = row->count;
    // Lanes past the span may wrap; they are never read.
    __m512i u = _mm512_add_epi32(_mm512_set1_epi32(row->fu), lane_u);
    __m512i v = _mm512_add_epi32(_mm512_set1_epi32(row->fv), lane_v);
    for (int x = 0; x < count; x += 16) {
      const __mmask16 lanes = FirstLanes16(count - x);
      // (The masked shifts: GCC 12 warns of its own placeholder in the plain ones.)
      const __m512i at = _mm512_add_epi32(_mm512_mullo_epi32(_mm512_maskz_srai_epi32(0xFFFF, v, 16), texel_rows),
                                          _mm512_maskz_srai_epi32(0xFFFF, u, 16));
      const __m512i s = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, at, texels, 4);
      Put16<Add, Modulate, KeepAlpha>(out + x, s, lanes, tint);
      u = _mm512_add_epi32(u, du);
      v = _mm512_add_epi32(v, dv);
    }
  }
}

template <bool Add, bool Modulate, bool KeepAlpha>
KELP_AVX512 void Row16(uint32_t* out, const uint32_t* in, int count, SDL_Color color) {
  const __m512i tint = Tint16(color);
  for (int x = 0; x < count; x += 16) {
    const __mmask16 lanes = FirstLanes16(count - x);
    Put16<Add, Modulate, KeepAlpha>(out + x, _mm512_maskz_loadu_epi32(lanes, in + x), lanes, tint);
  }
}

int g_width = -1;  // not yet asked

int Widest() {
  static const int widest = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") ? 16
                            : __builtin_cpu_supports("avx2")                                        ? 8
                                                                                                    : 0;
  return widest;
}

}  // namespace

int WideBlendWidth() {
  if (g_width < 0) g_width = Widest();
  return g_width;
}

bool SetWideBlendWidth(int pixels) {
  if ((pixels != 0 && pixels != 8 && pixels != 16) || pixels > Widest()) return false;
  g_width = pixels;
  return true;
}

bool WideBlendReady() { return WideBlendWidth() != 0; }

namespace {

// Each of the eight kinds, at the widest width.
template <template <bool, bool, bool> class Kind, typename... Args>
void Dispatch(bool add, bool modulate, bool keep_alpha, Args... args) {
  const int k = (add ? 4 : 0) | (modulate ? 2 : 0) | (keep_alpha ? 1 : 0);
  switch (k) {
    case 0: Kind<false, false, false>::Run(args...); break;
    case 1: Kind<false, false, true>::Run(args...); break;
    case 2: Kind<false, true, false>::Run(args...); break;
    case 3: Kind<false, true, true>::Run(args...); break;
    case 4: Kind<true, false, false>::Run(args...); break;
    case 5: Kind<true, false, true>::Run(args...); break;
    case 6: Kind<true, true, false>::Run(args...); break;
    default: Kind<true, true, true>::Run(args...); break;
  }
}

template <bool Add, bool Modulate, bool KeepAlpha>
struct SpansKind {
  static void Run(const SpanRow* rows, int row_count, const uint32_t* texels, int pitch, int32_t su, int32_t sv,
                  SDL_Color color) {
    if (WideBlendWidth() == 16)
      Spans16<Add, Modulate, KeepAlpha>(rows, row_count, texels, pitch, su, sv, color);
    else
      Spans<Add, Modulate, KeepAlpha>(rows, row_count, texels, pitch, su, sv, color);
  }
};

template <bool Add, bool Modulate, bool KeepAlpha>
struct RowKind {
  static void Run(uint32_t* out, const uint32_t* in, int count, SDL_Color color) {
    if (WideBlendWidth() == 16)
      Row16<Add, Modulate, KeepAlpha>(out, in, count, color);
    else
      Row<Add, Modulate, KeepAlpha>(out, in, count, color);
  }
};

}  // namespace

void WideBlendSpans(const SpanRow* rows, int row_count, const uint32_t* texels, int pitch, int32_t su, int32_t sv,
                    SDL_Color color, bool modulate, bool keep_alpha, bool add) {
  Dispatch<SpansKind>(add, modulate, keep_alpha, rows, row_count, texels, pitch, su, sv, color);
}

void WideBlendRow(uint32_t* out, const uint32_t* in, int count, SDL_Color color, bool modulate, bool keep_alpha,
                  bool add) {
  Dispatch<RowKind>(add, modulate, keep_alpha, out, in, count, color);
}

#else

bool WideBlendReady() { return false; }
int WideBlendWidth() { return 0; }
bool SetWideBlendWidth(int pixels) { return pixels == 0; }
void WideBlendSpans(const SpanRow*, int, const uint32_t*, int, int32_t, int32_t, SDL_Color, bool, bool, bool) {}
void WideBlendRow(uint32_t*, const uint32_t*, int, SDL_Color, bool, bool, bool) {}

#endif

}  // namespace platform::internal
