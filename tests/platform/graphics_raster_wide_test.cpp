// The eight- and sixteen-at-a-time blends and adds against their formulas
// pixel by pixel, to the last bit: lanes in order, short runs' ends, tint, and the
// canvas's alpha kept or cleared; and whole triangles and copies drawn at
// every width the same as four at a time. Each width is skipped on
// processors without it (AVX2, AVX-512).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/raster.h"
#include "platform/raster_wide.h"

namespace {

using platform::internal::RasterCopy;
using platform::internal::RasterTarget;
using platform::internal::RasterTexture;
using platform::internal::RasterTriangles;
using platform::internal::WideBlendReady;
using platform::internal::SetWideBlendWidth;
using platform::internal::SpanRow;
using platform::internal::WideBlendRow;
using platform::internal::WideBlendSpans;
using platform::internal::WideBlendWidth;

// SDL's blend of one texel: modulate, premultiply, then over the pixel below.
uint32_t Blend(uint32_t s, uint32_t d, SDL_Color t, bool modulate, bool keep_alpha) {
  uint32_t sa = s >> 24, sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255;
  if (modulate) {
    sa = sa * t.a / 255, sr = sr * t.r / 255, sg = sg * t.g / 255, sb = sb * t.b / 255;
  }
  if (sa == 0) return d;
  const uint32_t keep = keep_alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
  sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
  const auto over = [&](uint32_t src, uint32_t dst) { return src + (255 - sa) * dst / 255; };
  const uint32_t out = over(sa, d >> 24) << 24 | over(sr, (d >> 16) & 255) << 16 | over(sg, (d >> 8) & 255) << 8 |
                       over(sb, d & 255);
  return out & keep;
}

// SDL's add of one texel: modulate, premultiply, then added to the pixel
// below, each channel held at 255; the pixel's alpha stays.
uint32_t Add(uint32_t s, uint32_t d, SDL_Color t, bool modulate, bool keep_alpha) {
  uint32_t sa = s >> 24, sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255;
  if (modulate) {
    sa = sa * t.a / 255, sr = sr * t.r / 255, sg = sg * t.g / 255, sb = sb * t.b / 255;
  }
  if (sa == 0) return d;
  sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
  const auto add = [](uint32_t src, uint32_t dst) { return std::min<uint32_t>(255, src + dst); };
  const uint32_t out = (d & 0xFF000000u) | add(sr, (d >> 16) & 255) << 16 | add(sg, (d >> 8) & 255) << 8 |
                       add(sb, d & 255);
  return out & (keep_alpha ? 0xFFFFFFFFu : 0x00FFFFFFu);
}

uint32_t Mix(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  static const uint32_t kAlphas[] = {0, 1, 96, 128, 254, 255, 255, 255};
  return kAlphas[seed >> 29] << 24 | (seed >> 5 & 0xFFFFFFu);
}

void BlendEveryPixel() {
  uint32_t seed = 7;
  std::vector<uint32_t> texture(13 * 11);
  for (uint32_t& t : texture) t = Mix(seed);
  const SDL_Color tints[] = {{255, 255, 255, 255}, {90, 200, 255, 150}, {255, 255, 255, 204}};
  constexpr int kLongest = 37;  // two whole groups of sixteen and a part
  for (const bool add : {false, true}) {
    for (const SDL_Color tint : tints)
      for (const bool modulate : {false, true})
        for (const bool keep : {false, true}) {
          SCOPED_TRACE(::testing::Message() << (add ? "added" : "blended") << (modulate ? " tinted" : "")
                                            << (keep ? " with alpha" : "") << " alpha " << int(tint.a));
          const auto expected = add ? Add : Blend;
          // A canvas without alpha keeps its top byte 0.
          const uint32_t canvas_mask = keep ? 0xFFFFFFFFu : 0x00FFFFFFu;
          for (int count = 1; count <= kLongest; ++count) {
            SCOPED_TRACE(::testing::Message() << "count " << count);
            // A row: texels straight from `in`; one past the end stays as it was.
            std::vector<uint32_t> under(count + 2);
            for (uint32_t& p : under) p = Mix(seed) & canvas_mask;
            std::vector<uint32_t> in(count), row = under;
            for (uint32_t& t : in) t = Mix(seed);
            WideBlendRow(row.data(), in.data(), count, tint, modulate, keep, add);
            for (int x = 0; x < count; ++x) EXPECT_EQ(row[x], expected(in[x], under[x], tint, modulate, keep)) << x;
            EXPECT_EQ(row[count], under[count]);
          }
          // The rows of one triangle in one call, each of its own length and
          // first texel, along slanted lines through the texture (16.16); the
          // pixel past each row's end stays as it was.
          constexpr int kPitch = kLongest + 1;
          std::vector<uint32_t> under(kPitch * kLongest);
          for (uint32_t& p : under) p = Mix(seed) & canvas_mask;
          std::vector<uint32_t> canvas = under;
          std::vector<SpanRow> rows;
          const int32_t su = 0x5000, sv = -0x4000;
          for (int count = 1; count <= kLongest; ++count) {
            const int32_t fu = 0x8000 + (count % 3) * 0x5000, fv = (10 << 16) + (count % 16) * 0x0C00;
            rows.push_back(SpanRow{canvas.data() + (count - 1) * kPitch, count, fu, fv});
          }
          WideBlendSpans(rows.data(), int(rows.size()), texture.data(), 13, su, sv, tint, modulate, keep, add);
          for (const SpanRow& r : rows) {
            SCOPED_TRACE(::testing::Message() << "span of " << r.count);
            const size_t at = size_t(r.out - canvas.data());
            for (int x = 0; x < r.count; ++x) {
              const uint32_t texel = texture[((r.fv + x * sv) >> 16) * 13 + ((r.fu + x * su) >> 16)];
              EXPECT_EQ(canvas[at + x], expected(texel, under[at + x], tint, modulate, keep)) << x;
            }
            EXPECT_EQ(canvas[at + r.count], under[at + r.count]);
          }
        }
  }
}

TEST(GraphicsRasterWide, BlendsEveryPixelAsTheFormulaDoes) {
  if (!WideBlendReady()) GTEST_SKIP() << "no AVX2";
  const int widest = WideBlendWidth();
  for (const int width : {8, 16}) {
    if (!SetWideBlendWidth(width)) continue;
    SCOPED_TRACE(::testing::Message() << width << " at a time");
    BlendEveryPixel();
  }
  EXPECT_FALSE(SetWideBlendWidth(12));
  EXPECT_TRUE(SetWideBlendWidth(widest));
}

// One canvas drawn on by turned, mirrored, magnified and shrunk quads that
// reach past the clip and the texture, in every mode, tint and fade, and by
// upright copies.
std::vector<uint32_t> DrawScene(bool keep_alpha) {
  constexpr int kSize = 120;
  uint32_t seed = 3;
  std::vector<uint32_t> canvas(kSize * kSize);
  for (uint32_t& p : canvas) p = Mix(seed) & (keep_alpha ? 0xFFFFFFFFu : 0x00FFFFFFu);
  // Opaque on the left, clear on the right and mixed between, so that some
  // runs of texels are all opaque or all clear.
  std::vector<uint32_t> texels(24 * 20);
  for (size_t i = 0; i < texels.size(); ++i) {
    const uint32_t mixed = Mix(seed);
    const size_t x = i % 24;
    texels[i] = x < 8 ? mixed | 0xFF000000u : x < 16 ? mixed : mixed & 0x00FFFFFFu;
  }
  const RasterTexture texture{texels.data(), 24, 20, 24};
  const RasterTarget target{canvas.data(), kSize, keep_alpha, SDL_Rect{3, 5, kSize - 9, kSize - 12}};
  const SDL_Color colors[] = {{255, 255, 255, 255}, {200, 120, 60, 255}, {255, 255, 255, 150}, {90, 255, 30, 40}};
  const SDL_BlendMode modes[] = {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_MOD, SDL_BLENDMODE_NONE};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  for (int q = 0; q < 24; ++q) {
    const SDL_Color c = colors[q % 4];
    const double angle = 0.37 * q, radius = 8 + 5 * (q % 9), cx = -10 + (q * 37) % 140, cy = -8 + (q * 53) % 136;
    // Texture corners a little outside 0..1 now and then, so some rows are held to the edge.
    const float lo = q % 5 == 0 ? -0.1f : 0.0f, hi = q % 7 == 0 ? 1.1f : 1.0f;
    const float u[4] = {lo, hi, hi, lo}, v[4] = {lo, lo, hi, hi};
    SDL_Vertex quad[4];
    for (int k = 0; k < 4; ++k) {
      const double a = angle + k * 1.5707963267948966 * (q % 2 ? 1 : -1);
      quad[k] = SDL_Vertex{{float(cx + radius * std::cos(a)), float(cy + radius * std::sin(a))}, c, {u[k], v[k]}};
    }
    EXPECT_TRUE(RasterTriangles(target, texture, quad, 4, indices, 6, modes[q % 4 == 3 ? q / 4 % 4 : 0], c));
  }
  for (int q = 0; q < 8; ++q)
    EXPECT_TRUE(RasterCopy(target, texture, -6 + q * 17, 100 - q * 13, 21, 17, 2, 1, modes[q % 4], colors[q % 4]));
  return canvas;
}

TEST(GraphicsRasterWide, EveryWidthDrawsTheSamePixels) {
  if (!WideBlendReady()) GTEST_SKIP() << "no AVX2";
  const int widest = WideBlendWidth();
  for (const bool keep_alpha : {false, true}) {
    SCOPED_TRACE(keep_alpha ? "with alpha" : "without alpha");
    ASSERT_TRUE(SetWideBlendWidth(0));
    const std::vector<uint32_t> four = DrawScene(keep_alpha);
    for (const int width : {8, 16}) {
      if (!SetWideBlendWidth(width)) continue;
      const std::vector<uint32_t> wide = DrawScene(keep_alpha);
      for (size_t i = 0; i < four.size(); ++i)
        ASSERT_EQ(wide[i], four[i]) << width << " at a time, pixel " << i % 120 << "," << i / 120;
    }
  }
  EXPECT_TRUE(SetWideBlendWidth(widest));
}

}  // namespace
