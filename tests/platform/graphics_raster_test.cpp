// The platform's textured triangles and fills against SDL's own software
// renderer on the same canvas: same blend and tint, edges within a pixel. The texel
// mapping is OpenGL's (SDL's software triangles stretch all but the last texel
// row and column over the triangle), checked at the texel centres.
// Neighbouring triangles neither overlap nor leave gaps. Upright and
// stretched copies put every pixel where SDL puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/raster.h"

using platform::internal::RasterTarget;
using platform::internal::RasterTexture;
using platform::internal::RasterTriangles;

namespace {

// The canvas is kSize pixels square. Every pixel loop, the bounds check in Near, and the row
// stride of the plain vector canvases below all rely on this size.
constexpr int kSize = 96;

// A background with colour and alpha varying over the canvas.
SDL_Surface* Canvas(Uint32 format) {
  // The surface is 32 bits per pixel, so it is addressed as uint32_t, with pitch / 4 as the row
  // stride in pixels.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, format);
  // Alpha is 40 + y, red is 2x, green is 2y and blue is 90. With kSize 96, the largest values are
  // 135 and 190, so no channel overflows its byte.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
          uint32_t(40 + y) << 24 | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8 | uint32_t(90);
  // For any format but ARGB8888 (here RGB888), the top byte is cleared, so the canvas carries no
  // alpha. Canvas is called for each copy (reference, result, untouched), so all of them start
  // identical.
  if (format != SDL_PIXELFORMAT_ARGB8888)
    for (int i = 0; i < kSize * kSize; ++i) static_cast<uint32_t*>(s->pixels)[i] &= 0x00FFFFFFu;
  return s;
}

// One corner of a fan: a position and a texture coordinate. Fan gives every corner the same
// colour.
struct FanVertexCase {
  float x, y, u, v;
};

// Triangles fan out from the first corner as (0, i, i + 1) for i from 1 to size - 2. For example,
// four corners give {0,1,2, 0,2,3}. Fewer than three corners give no indices. The indices are
// cleared first, so a vector can be reused across cases.
std::vector<SDL_Vertex> Fan(const std::vector<FanVertexCase>& corners, SDL_Color color, std::vector<int>& indices) {
  std::vector<SDL_Vertex> v;
  for (const auto& c : corners) v.push_back(SDL_Vertex{{c.x, c.y}, color, {c.u, c.v}});
  indices.clear();
  for (int i = 1; i + 1 < int(corners.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
  return v;
}

// Channels (with alpha when the canvas keeps it) of a pixel within `tolerance`
// of the reference there or, with `reach` 1, at one of its eight neighbours.
bool Near(const SDL_Surface* ref, const SDL_Surface* got, int x, int y, int tolerance, bool alpha, int reach = 0) {
  // Reads the 32-bit pixel at (px, py), using the pitch in pixels as the row stride.
  const auto at = [](const SDL_Surface* s, int px, int py) {
    return static_cast<const uint32_t*>(s->pixels)[py * (s->pitch / 4) + px];
  };
  const uint32_t g = at(got, x, y);
  // Scans the (2 * reach + 1) squared window of reference pixels around (x, y), skipping
  // neighbours off the canvas. The first neighbour whose channels all match is enough.
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const int rx = x + dx, ry = y + dy;
      if (rx < 0 || ry < 0 || rx >= kSize || ry >= kSize) continue;
      const uint32_t r = at(ref, rx, ry);
      bool near = true;
      // Shifts 0, 8 and 16 test the three colour bytes. Shift 24 adds the top byte only when alpha
      // is compared.
      for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8)
        near = near && std::abs(int((r >> shift) & 255) - int((g >> shift) & 255)) <= tolerance;
      if (near) return true;
    }
  // No pixel in the window was close enough, including the case where the whole window fell off
  // the canvas.
  return false;
}

// Each case draws one fan twice: with SDL's software renderer onto one canvas, and with
// RasterTriangles onto an identical canvas. The two results are then compared pixel by pixel.
TEST(GraphicsRaster, TrianglesMatchSdlsSoftwareRenderer) {
  // turned is a diamond around the canvas centre with the texture square mapped onto it. In
  // mirrored, u falls from 1 to 0 going right, so the texture is flipped.
  const std::vector<FanVertexCase> turned = {{48, 8, 0, 0}, {88, 48, 1, 0}, {48, 88, 1, 1}, {8, 48, 0, 1}};
  const std::vector<FanVertexCase> mirrored = {{20, 10, 1, 0}, {80, 18, 0, 0}, {74, 80, 0, 1}, {14, 70, 1, 1}};
  // The centre corner takes the middle of the texture. i runs 0 to 6 inclusive, so the seventh rim
  // corner repeats the first one angle 2π later and closes the fan.
  std::vector<FanVertexCase> hexagon = {{48, 48, 0.5f, 0.5f}};
  for (int i = 0; i <= 6; ++i) {
    // The 0.2 radian offset keeps every rim corner off the directions straight left, right, up and
    // down from the centre.
    const double a = i * 3.14159265358979 / 3 + 0.2;
    hexagon.push_back({float(48 + 40 * std::cos(a)), float(48 + 36 * std::sin(a)), float(0.5 + 0.5 * std::cos(a)),
                       float(0.5 + 0.5 * std::sin(a))});
  }
  // These corners lie outside 0..96 on several sides, so both renderers have to clip to the
  // canvas.
  const std::vector<FanVertexCase> off_canvas = {{-30, -20, 0, 0}, {70, 5, 1, 0}, {120, 130, 1, 1}, {10, 70, 0, 1}};
  // texel is the single colour that fills all 64 texels. A texel of 0 makes the case a fill.
  struct Case {
    const char* name;
    const std::vector<FanVertexCase>* fan;
    SDL_BlendMode mode;
    SDL_Color color;
    Uint32 format;
    uint32_t texel;
  };
  const Case cases[] = {
      {"blend opaque", &turned, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, 0xFFC08040u},
      {"blend", &turned, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, 0xC8C08040u},
      {"blend tinted", &turned, SDL_BLENDMODE_BLEND, {200, 120, 60, 255}, SDL_PIXELFORMAT_ARGB8888, 0x60F0A0FFu},
      {"blend half alpha", &mirrored, SDL_BLENDMODE_BLEND, {255, 180, 255, 128}, SDL_PIXELFORMAT_ARGB8888, 0xFF3070F0u},
      {"blend, no canvas alpha", &hexagon, SDL_BLENDMODE_BLEND, {90, 255, 255, 220}, SDL_PIXELFORMAT_RGB888,
       0xB0FFFFFFu},
      {"add", &turned, SDL_BLENDMODE_ADD, {255, 255, 255, 200}, SDL_PIXELFORMAT_ARGB8888, 0xE0A0C0FFu},
      {"add tinted", &hexagon, SDL_BLENDMODE_ADD, {100, 200, 255, 255}, SDL_PIXELFORMAT_RGB888, 0x80FFFFFFu},
      {"modulate", &mirrored, SDL_BLENDMODE_MOD, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, 0x90C060A0u},
      {"copy", &hexagon, SDL_BLENDMODE_NONE, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, 0x70C060A0u},
      {"copy tinted", &turned, SDL_BLENDMODE_NONE, {128, 255, 64, 255}, SDL_PIXELFORMAT_RGB888, 0xFFC060A0u},
      {"clipped by the canvas", &off_canvas, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888,
       0xA0C060A0u},
      {"clear texels", &turned, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, 0x00C060A0u},
      // A texel of 0 stands for no texture: SDL fills in the vertex colour, ours is one white texel.
      {"fill blend", &hexagon, SDL_BLENDMODE_BLEND, {30, 60, 90, 140}, SDL_PIXELFORMAT_ARGB8888, 0},
      {"fill add", &turned, SDL_BLENDMODE_ADD, {200, 60, 90, 200}, SDL_PIXELFORMAT_RGB888, 0},
      {"fill modulate", &mirrored, SDL_BLENDMODE_MOD, {200, 100, 50, 255}, SDL_PIXELFORMAT_ARGB8888, 0},
      {"fill copy", &turned, SDL_BLENDMODE_NONE, {10, 250, 120, 255}, SDL_PIXELFORMAT_RGB888, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> indices;
    // Every vertex carries the case colour, which is the tint on the SDL side.
    const std::vector<SDL_Vertex> v = Fan(*c.fan, c.color, indices);
    // All 8 x 8 texels are the same, so this test compares blending, tint and edges, not where
    // texels land.
    const std::vector<uint32_t> texels(64, c.texel);

    SDL_Surface* ref = Canvas(c.format);
    // The software renderer draws straight into the reference surface.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(ref);
    ASSERT_NE(renderer, nullptr);
    const bool fill = c.texel == 0;
    SDL_Texture* texture = nullptr;
    // A fill has no texture, so SDL takes its blend mode from the draw blend mode instead of a
    // texture's.
    if (fill) {
      SDL_SetRenderDrawBlendMode(renderer, c.mode);
    } else {
      // A pitch of 32 bytes below is 8 texels of 4 bytes each.
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
      SDL_UpdateTexture(texture, nullptr, texels.data(), 32);
      SDL_SetTextureBlendMode(texture, c.mode);
    }
    // Passing a null texture for a fill makes SDL colour the triangles from the vertex colours.
    SDL_RenderGeometry(renderer, texture, v.data(), int(v.size()), indices.data(), int(indices.size()));
    // Flushing pushes the queued geometry onto the surface before it is read.
    SDL_RenderFlush(renderer);

    SDL_Surface* got = Canvas(c.format);
    // before is never drawn on. It is only used to count how many pixels the drawing changed.
    const SDL_Surface* before = Canvas(c.format);
    // The target covers the whole canvas. Its alpha flag tells the rasteriser whether the canvas
    // keeps alpha.
    RasterTarget target{static_cast<uint32_t*>(got->pixels), got->pitch / 4, c.format == SDL_PIXELFORMAT_ARGB8888,
                        SDL_Rect{0, 0, kSize, kSize}};
    const uint32_t white = 0xFFFFFFFFu;
    // A fill draws with one white texel, matching the comment in the case table. Other cases use
    // the 8 x 8 texels.
    const RasterTexture source = fill ? RasterTexture{&white, 1, 1, 1} : RasterTexture{texels.data(), 8, 8, 8};
    ASSERT_TRUE(RasterTriangles(target, source, v.data(), int(v.size()), indices.data(), int(indices.size()), c.mode,
                                c.color));

    int off = 0, changed = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // A reach of 1 lets a pixel match the reference at a neighbour, so triangle edges may land
        // one pixel apart. The tolerance of 2 covers rounding in blends.
        off += !Near(ref, got, x, y, 2, target.alpha, 1);
        // A tolerance of 0 counts a pixel as changed only if it differs from every untouched
        // neighbour.
        changed += !Near(before, got, x, y, 0, target.alpha, 1);
      }
    EXPECT_EQ(off, 0);
    // The "drew something" check runs only where drawing must show. Clear texels under blend or
    // add may leave the canvas as it was. For example, 0x00C060A0u >> 24 is 0 under blend, so it
    // is skipped; copy mode still writes such texels.
    if (fill || c.texel >> 24 != 0 || c.mode == SDL_BLENDMODE_NONE) {
      EXPECT_GT(changed, 1000) << "the triangles drew nothing";
    }
    // SDL_DestroyRenderer also frees the textures created on that renderer, so the texture needs
    // no separate free.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(ref);
    SDL_FreeSurface(got);
    // before was kept const for reading, so the cast is needed only to free it.
    SDL_FreeSurface(const_cast<SDL_Surface*>(before));
  }
}

// 24 x 16 texels whose colour follows x and y and whose alpha steps through
// clear, two partial levels and opaque along the diagonals.
std::vector<uint32_t> PatternTexels() {
  // 24 x 16 texels, stored row by row with a stride of 24.
  std::vector<uint32_t> texels(24 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) {
      // (x + y) % 4 picks alpha 0, 96, 200 or 255, so neighbouring texels differ in alpha along
      // each row and column.
      const uint32_t a = (x + y) % 4 == 0 ? 0 : (x + y) % 4 == 1 ? 96 : (x + y) % 4 == 2 ? 200 : 255;
      // Red is x * 10 (at most 230) and green is y * 15 (at most 225), so each texel's colour
      // tells where it came from.
      texels[y * 24 + x] = a << 24 | uint32_t(x * 10) << 16 | uint32_t(y * 15) << 8 | 0x40;
    }
  return texels;
}

// Unscaled upright copies of part of a picture, read row by row, against
// SDL's own blits: same pixels, cut by the canvas and the clip.
TEST(GraphicsRaster, UprightCopiesMatchSdlsBlits) {
  const std::vector<uint32_t> texels = PatternTexels();
  struct Case {
    const char* name;
    SDL_BlendMode mode;
    SDL_Color color;
    Uint32 format;
    SDL_Rect at;  // where the 18 x 13 texels from (3, 2) go
  };
  // The first five cases share one placement and vary only mode, tint and format. The last two run
  // past the canvas: from (-7, -4) the copy covers x -7..10, and from (85, 90) it reaches 102.
  const Case cases[] = {
      {"blend", SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, {30, 40, 18, 13}},
      {"blend tinted, faded", SDL_BLENDMODE_BLEND, {90, 200, 255, 150}, SDL_PIXELFORMAT_RGB888, {30, 40, 18, 13}},
      {"add", SDL_BLENDMODE_ADD, {255, 120, 255, 255}, SDL_PIXELFORMAT_ARGB8888, {30, 40, 18, 13}},
      {"modulate", SDL_BLENDMODE_MOD, {255, 255, 255, 255}, SDL_PIXELFORMAT_RGB888, {30, 40, 18, 13}},
      {"copy tinted", SDL_BLENDMODE_NONE, {100, 255, 30, 255}, SDL_PIXELFORMAT_ARGB8888, {30, 40, 18, 13}},
      {"past the left and top", SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, {-7, -4, 18, 13}},
      {"past the right and bottom", SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, SDL_PIXELFORMAT_RGB888,
       {85, 90, 18, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* ref = Canvas(c.format);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(ref);
    ASSERT_NE(renderer, nullptr);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 24, 16);
    SDL_UpdateTexture(texture, nullptr, texels.data(), 24 * 4);
    SDL_SetTextureBlendMode(texture, c.mode);
    // On the SDL side, the tint is applied as the texture's colour and alpha modulation.
    // RasterCopy takes it as one colour.
    SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(texture, c.color.a);
    const SDL_Rect from{3, 2, 18, 13};
    // The destination is the same size as the source rectangle, so SDL makes an unscaled blit.
    SDL_RenderCopy(renderer, texture, &from, &c.at);
    SDL_RenderFlush(renderer);

    SDL_Surface* got = Canvas(c.format);
    SDL_Surface* before = Canvas(c.format);
    RasterTarget target{static_cast<uint32_t*>(got->pixels), got->pitch / 4, c.format == SDL_PIXELFORMAT_ARGB8888,
                        SDL_Rect{0, 0, kSize, kSize}};
    // The copy is placed by its destination corner and size, with the source corner given
    // separately. The source size is the destination size.
    ASSERT_TRUE(platform::internal::RasterCopy(target, RasterTexture{texels.data(), 24, 16, 24}, c.at.x, c.at.y,
                                               c.at.w, c.at.h, from.x, from.y, c.mode, c.color));
    int off = 0, changed = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // There is no reach here: an unscaled copy has to hit the very pixel SDL hits.
        off += !Near(ref, got, x, y, 2, target.alpha);
        changed += !Near(before, got, x, y, 0, target.alpha, 1);
      }
    EXPECT_EQ(off, 0);
    EXPECT_GT(changed, 20) << "the copy drew nothing";
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(ref);
    SDL_FreeSurface(got);
    SDL_FreeSurface(before);
  }

  // A clip cuts the copy; a mode it cannot draw is refused.
  std::vector<uint32_t> canvas(kSize * kSize, 0);
  // The clip covers x 35..39 and y 45..48, well inside the copy's x 30..47 and y 40..52.
  RasterTarget clipped{canvas.data(), kSize, true, SDL_Rect{35, 45, 5, 4}};
  ASSERT_TRUE(platform::internal::RasterCopy(clipped, RasterTexture{texels.data(), 24, 16, 24}, 30, 40, 18, 13, 3, 2,
                                             SDL_BLENDMODE_NONE, SDL_Color{255, 255, 255, 255}));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool in = x >= 35 && x < 40 && y >= 45 && y < 49;
      // Inside the clip, copy mode with a white tint writes texels unchanged. Pixel (x, y) takes
      // texel (x - 27, y - 38); for example, (35, 45) takes texel (8, 7), index 176. Every pixel
      // outside the clip stays 0.
      EXPECT_EQ(canvas[y * kSize + x], in ? texels[(y - 40 + 2) * 24 + (x - 30 + 3)] : 0u) << x << "," << y;
    }
  // Multiply is not a mode RasterCopy draws, so the call returns false.
  EXPECT_FALSE(platform::internal::RasterCopy(clipped, RasterTexture{texels.data(), 24, 16, 24}, 30, 40, 18, 13, 3,
                                              2, SDL_BLENDMODE_MUL, SDL_Color{255, 255, 255, 255}));
}

// Stretched copies against SDL's software renderer stretching the same texels
// (nearest, or filtered for a linear texture), blended each way; past the
// canvas's edges too, where SDL stretches the whole picture first.
TEST(GraphicsRaster, StretchesMatchSdlsScaledCopies) {
  const std::vector<uint32_t> texels = PatternTexels();
  struct Case {
    const char* name;
    bool linear;
    SDL_BlendMode mode;
    SDL_Color color;
    Uint32 format;
    SDL_Rect at;  // where the 18 x 13 texels from (3, 2) go
  };
  // The 18 x 13 source grows to 47 x 31, shrinks to 11 x 9 or 13 x 9, or only widens to 70 x 13.
  // Each scaling is tried with nearest and with filtered sampling, and near both canvas corners.
  const Case cases[] = {
      {"nearest up, blend", false, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, SDL_PIXELFORMAT_RGB888, {10, 12, 47, 31}},
      {"nearest down, tinted, faded", false, SDL_BLENDMODE_BLEND, {90, 200, 255, 150}, SDL_PIXELFORMAT_ARGB8888,
       {30, 40, 11, 9}},
      {"nearest, wider only, add", false, SDL_BLENDMODE_ADD, {255, 120, 255, 255}, SDL_PIXELFORMAT_RGB888,
       {5, 40, 70, 13}},
      {"nearest, copy tinted", false, SDL_BLENDMODE_NONE, {100, 255, 30, 255}, SDL_PIXELFORMAT_ARGB8888,
       {20, 20, 29, 21}},
      {"filtered up, blend", true, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, SDL_PIXELFORMAT_RGB888, {10, 12, 47, 31}},
      {"filtered down, tinted, faded", true, SDL_BLENDMODE_BLEND, {90, 200, 255, 150}, SDL_PIXELFORMAT_ARGB8888,
       {30, 40, 13, 9}},
      {"filtered, modulate", true, SDL_BLENDMODE_MOD, {255, 255, 255, 255}, SDL_PIXELFORMAT_RGB888, {8, 9, 60, 50}},
      {"filtered, past the left and top", true, SDL_BLENDMODE_BLEND, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888,
       {-9, -6, 40, 27}},
      {"nearest, past the right and bottom", false, SDL_BLENDMODE_BLEND, {255, 255, 255, 255},
       SDL_PIXELFORMAT_RGB888, {70, 80, 40, 27}},
  };
  // Every case stretches the same source rectangle.
  const SDL_Rect from{3, 2, 18, 13};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* ref = Canvas(c.format);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(ref);
    ASSERT_NE(renderer, nullptr);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 24, 16);
    SDL_UpdateTexture(texture, nullptr, texels.data(), 24 * 4);
    // The scale mode chooses between SDL's nearest and filtered stretch, matching the linear flag
    // passed to RasterStretch.
    SDL_SetTextureScaleMode(texture, c.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture, c.mode);
    SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(texture, c.color.a);
    SDL_RenderCopy(renderer, texture, &from, &c.at);
    SDL_RenderFlush(renderer);

    SDL_Surface* got = Canvas(c.format);
    SDL_Surface* before = Canvas(c.format);
    RasterTarget target{static_cast<uint32_t*>(got->pixels), got->pitch / 4, c.format == SDL_PIXELFORMAT_ARGB8888,
                        SDL_Rect{0, 0, kSize, kSize}};
    // RasterStretch takes whole destination and source rectangles plus the filter flag, unlike
    // RasterCopy's separate corners.
    ASSERT_TRUE(platform::internal::RasterStretch(target, RasterTexture{texels.data(), 24, 16, 24}, c.at, from,
                                                  c.linear, c.mode, c.color));
    int off = 0, changed = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Each pixel where SDL puts it: SDL's filter, and its blend where the
        // canvas cuts the picture, round their values up to 2 levels apart.
        off += !Near(ref, got, x, y, 2, target.alpha);
        // Changes are counted with reach 1, as in the other tests.
        changed += !Near(before, got, x, y, 0, target.alpha, 1);
      }
    EXPECT_EQ(off, 0);
    EXPECT_GT(changed, 20) << "the stretch drew nothing";
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(ref);
    SDL_FreeSurface(got);
    SDL_FreeSurface(before);
  }

  // A clip cuts the stretch and moves none of its pixels; a mode it cannot
  // draw, or texels outside the texture, are refused.
  for (const bool linear : {false, true}) {
    // The same stretch is drawn twice: once under the whole canvas, once under a small clip.
    std::vector<uint32_t> whole(kSize * kSize, 0), cut(kSize * kSize, 0);
    const SDL_Rect at{7, 5, 53, 41};
    RasterTarget all{whole.data(), kSize, true, SDL_Rect{0, 0, kSize, kSize}};
    // The clip covers x 31..39 and y 22..28, inside the stretch's x 7..59 and y 5..45.
    RasterTarget clipped{cut.data(), kSize, true, SDL_Rect{31, 22, 9, 7}};
    ASSERT_TRUE(platform::internal::RasterStretch(all, RasterTexture{texels.data(), 24, 16, 24}, at, from, linear,
                                                  SDL_BLENDMODE_NONE, SDL_Color{255, 255, 255, 255}));
    ASSERT_TRUE(platform::internal::RasterStretch(clipped, RasterTexture{texels.data(), 24, 16, 24}, at, from, linear,
                                                  SDL_BLENDMODE_NONE, SDL_Color{255, 255, 255, 255}));
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const bool in = x >= 31 && x < 40 && y >= 22 && y < 29;
        // Inside the clip, each pixel must equal the unclipped one, so clipping shifts no sampling
        // position, filtered or not. Every pixel outside the clip stays 0.
        EXPECT_EQ(cut[y * kSize + x], in ? whole[y * kSize + x] : 0u) << x << "," << y << (linear ? " filtered" : "");
      }
    // Multiply is refused here too.
    EXPECT_FALSE(platform::internal::RasterStretch(clipped, RasterTexture{texels.data(), 24, 16, 24}, at, from,
                                                   linear, SDL_BLENDMODE_MUL, SDL_Color{255, 255, 255, 255}));
    // This source reaches x 28 and y 18, past the 24 x 16 texture, so the call is refused.
    EXPECT_FALSE(platform::internal::RasterStretch(clipped, RasterTexture{texels.data(), 24, 16, 24}, at,
                                                   SDL_Rect{10, 5, 18, 13}, linear, SDL_BLENDMODE_NONE,
                                                   SDL_Color{255, 255, 255, 255}));
  }
}

// Each texel's centre, mapped through a turned, mirrored quad, shows that texel.
TEST(GraphicsRaster, TexelCentresLandWhereTheirCoordinatesMapThem) {
  // Texels are opaque, with red 32x and green 32y, so each of the 64 texels is distinct.
  std::vector<uint32_t> texels(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) texels[y * 8 + x] = 0xFF000000u | uint32_t(x * 32) << 16 | uint32_t(y * 32) << 8;
  // Corners (u, v): (1, 0) at p, (0, 0) at p + a, (1, 1) at p + b: a parallelogram.
  const float px = 20, py = 6, ax = 60, ay = 14, bx = -10, by = 70;
  // The white tint and opaque texels make blending leave each texel's colour exactly as it is.
  const SDL_Color white{255, 255, 255, 255};
  const SDL_Vertex v[4] = {{{px, py}, white, {1, 0}},
                           {{px + ax, py + ay}, white, {0, 0}},
                           {{px + ax + bx, py + ay + by}, white, {0, 1}},
                           {{px + bx, py + by}, white, {1, 1}}};
  // The parallelogram is drawn as two triangles sharing the diagonal from corner 0 to corner 2.
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  std::vector<uint32_t> canvas(kSize * kSize, 0);
  RasterTarget target{canvas.data(), kSize, true, SDL_Rect{0, 0, kSize, kSize}};
  ASSERT_TRUE(RasterTriangles(target, RasterTexture{texels.data(), 8, 8, 8}, v, 4, indices, 6, SDL_BLENDMODE_BLEND,
                              white));
  for (int ty = 0; ty < 8; ++ty)
    for (int tx = 0; tx < 8; ++tx) {
      // u and w are the coordinates of the centre of texel (tx, ty).
      const float u = (tx + 0.5f) / 8, w = (ty + 0.5f) / 8;
      // u runs from 1 at p to 0 at p + a, so the point is p + (1 - u) a + w b. For texel (0, 0)
      // this is (75.625, 23.5), which is pixel (75, 23). Every such point is positive, so int()
      // rounds down to the pixel that holds it.
      const int x = int(px + (1 - u) * ax + w * bx), y = int(py + (1 - u) * ay + w * by);
      // Equality is exact, because each texel centre lies well inside its own texel's patch.
      EXPECT_EQ(canvas[y * kSize + x], texels[ty * 8 + tx]) << "texel " << tx << "," << ty;
    }
}

// A fan of many thin triangles added over black: every pixel inside is added
// exactly once, none twice and none left out; nothing lands outside the clip.
TEST(GraphicsRaster, FanTrianglesShareEdgesExactlyAndKeepToTheClip) {
  // The canvas is black and the add is opaque, so a pixel covered once reads 0x282828 and one
  // covered twice reads 0x505050.
  std::vector<uint32_t> canvas(kSize * kSize, 0);
  const uint32_t texel = 0xFF282828u;
  const SDL_Color white{255, 255, 255, 255};
  // The centre sits off the pixel grid. The one-texel texture makes every coordinate (1, 1) read
  // the same texel.
  std::vector<SDL_Vertex> v{{{48.3f, 47.7f}, white, {0, 0}}};
  constexpr int kSpokes = 37;
  // kSpokes + 1 rim corners are placed, with the last at angle 2π on top of the first, so the 37
  // triangles close the circle.
  for (int i = 0; i <= kSpokes; ++i) {
    const double a = 2 * 3.14159265358979 * i / kSpokes;
    v.push_back({{float(48.3 + 40 * std::cos(a)), float(47.7 + 40 * std::sin(a))}, white, {1, 1}});
  }
  std::vector<int> indices;
  for (int i = 1; i <= kSpokes; ++i) indices.insert(indices.end(), {0, i, i + 1});
  const SDL_Rect clip{10, 20, 70, 60};
  // The canvas keeps no alpha. The checks below expect a pixel covered once to read exactly
  // 0x282828u, with its top byte 0.
  RasterTarget target{canvas.data(), kSize, false, clip};
  ASSERT_TRUE(RasterTriangles(target, RasterTexture{&texel, 1, 1, 1}, v.data(), int(v.size()), indices.data(),
                              int(indices.size()), SDL_BLENDMODE_ADD, white));
  int inside = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const uint32_t p = canvas[y * kSize + x];
      const bool in_clip = x >= clip.x && y >= clip.y && x < clip.x + clip.w && y < clip.y + clip.h;
      // r measures from each pixel centre. Between spokes, the rim comes only 40 * cos(π / 37),
      // about 39.86, from the centre, so pixels closer than 38 must be covered.
      const double r = std::hypot(x + 0.5 - 48.3, y + 0.5 - 47.7);
      // Any value but 0 or one texel means two triangles covered the same pixel.
      ASSERT_TRUE(p == 0 || p == 0x282828u) << "drawn twice at " << x << "," << y;
      if (!in_clip) {
        ASSERT_EQ(p, 0u) << "outside the clip at " << x << "," << y;
      } else if (r < 38) {
        ASSERT_EQ(p, 0x282828u) << "a gap at " << x << "," << y;
      }
      inside += p != 0;
    }
  // Drawing that covered almost nothing would still pass the per-pixel checks, so the count must
  // be large.
  EXPECT_GT(inside, 3000);

  // A NaN corner and an out-of-range index are skipped, not refused: the call returns true and the
  // canvas is left as it was.
  const SDL_Vertex nan_corner[3] = {{{NAN, 5}, white, {0, 0}}, {{50, 5}, white, {1, 0}}, {{5, 50}, white, {0, 1}}};
  const int bad[6] = {0, 1, 2, 0, 1, 7};  // a corner that is not a number, an index out of range
  std::vector<uint32_t> untouched = canvas;
  EXPECT_TRUE(RasterTriangles(target, RasterTexture{&texel, 1, 1, 1}, nan_corner, 3, bad, 6, SDL_BLENDMODE_ADD, white));
  EXPECT_EQ(canvas, untouched);
  // Triangles far above, below or beside the clip, beyond what a row number holds.
  const float far_out[][6] = {{10, -1e31f, 60, -1e30f, 20, -1e30f},
                              {10, 1e30f, 60, 1e31f, 20, 1e31f},
                              {-1e31f, 30, -1e30f, 60, -1e30f, 40}};
  // Only the first three indices of bad are used, and they are valid. Each triangle lies about
  // 1e30 away, far past what an int row holds, and it must draw nothing without failing.
  for (const auto& t : far_out) {
    const SDL_Vertex far_corners[3] = {
        {{t[0], t[1]}, white, {0, 0}}, {{t[2], t[3]}, white, {1, 0}}, {{t[4], t[5]}, white, {0, 1}}};
    EXPECT_TRUE(RasterTriangles(target, RasterTexture{&texel, 1, 1, 1}, far_corners, 3, bad, 3, SDL_BLENDMODE_ADD,
                                white));
    EXPECT_EQ(canvas, untouched);
  }
  // Multiply is not a mode RasterTriangles draws, so the call returns false.
  EXPECT_FALSE(RasterTriangles(target, RasterTexture{&texel, 1, 1, 1}, v.data(), int(v.size()), indices.data(),
                               int(indices.size()), SDL_BLENDMODE_MUL, white));
}

// A frame redrawn where it changed draws a batch once per piece, clipped to
// it: tiled by small pieces, a fan of textured triangles (corners off the
// pixel grid, edges along every piece's border somewhere) is the fan drawn
// whole, pixel for pixel, in each mode.
TEST(GraphicsRaster, TrianglesDrawnPieceByPieceAreTheTrianglesDrawnWhole) {
  std::vector<uint32_t> texels(16);
  // 16 texels make a 4 x 4 texture. Alpha runs from 60 to 240, so each result depends on the
  // canvas beneath it.
  for (int i = 0; i < 16; ++i) texels[i] = uint32_t(60 + i * 12) << 24 | uint32_t(i * 15) << 16 | 0x4080u;
  const SDL_Color tint{230, 200, 255, 210};
  std::vector<SDL_Vertex> v{{{47.6f, 48.2f}, tint, {0.5f, 0.5f}}};
  constexpr int kSpokes = 23;
  for (int i = 0; i <= kSpokes; ++i) {
    const double a = 2 * 3.14159265358979 * i / kSpokes;
    v.push_back({{float(47.6 + 43 * std::cos(a)), float(48.2 + 41 * std::sin(a))},
                 tint,
                 {float(0.5 + 0.5 * std::cos(a)), float(0.5 + 0.5 * std::sin(a))}});
  }
  std::vector<int> indices;
  for (int i = 1; i <= kSpokes; ++i) indices.insert(indices.end(), {0, i, i + 1});
  const RasterTexture texture{texels.data(), 4, 4, 4};
  for (const SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD}) {
    // Both canvases start from the same partly transparent colour, so a pixel blended twice would
    // show.
    std::vector<uint32_t> whole(kSize * kSize, 0x80304050u), pieces = whole;
    ASSERT_TRUE(RasterTriangles(RasterTarget{whole.data(), kSize, true, SDL_Rect{0, 0, kSize, kSize}}, texture,
                                v.data(), int(v.size()), indices.data(), int(indices.size()), mode, tint));
    // 96 is not a multiple of 5, so the last column of pieces starts at x 95 and is one pixel
    // wide. Rows of 3 divide 96 exactly.
    constexpr int kPieceW = 5, kPieceH = 3;
    for (int y = 0; y < kSize; y += kPieceH)
      for (int x = 0; x < kSize; x += kPieceW) {
        const SDL_Rect piece{x, y, std::min(kPieceW, kSize - x), std::min(kPieceH, kSize - y)};
        ASSERT_TRUE(RasterTriangles(RasterTarget{pieces.data(), kSize, true, piece}, texture, v.data(), int(v.size()),
                                    indices.data(), int(indices.size()), mode, tint));
      }
    // Exact equality means every pixel at a piece border is drawn once, with the same colour as in
    // the whole fan.
    for (int i = 0; i < kSize * kSize; ++i)
      ASSERT_EQ(pieces[i], whole[i]) << "mode " << int(mode) << " at " << i % kSize << "," << i / kSize;
  }
}

// A fill is the two triangles of its rectangle, pixel for pixel: on both
// canvas formats, cut by the clip, with widths that leave part of a group of four.
TEST(GraphicsRaster, FillsMatchTheTrianglesOfTheirRectangle) {
  const uint32_t white_texel = 0xFFFFFFFFu;
  struct Case {
    SDL_Color color;
    Uint32 format;
    SDL_Rect at;
  };
  // The cases use the whole canvas; a width of 13, which leaves one pixel past three groups of
  // four; a 3 x 2 patch; and a rectangle running off the left edge and past the bottom, to y 120.
  const Case cases[] = {
      {{0, 0, 0, 90}, SDL_PIXELFORMAT_RGB888, {0, 0, kSize, kSize}},
      {{200, 40, 130, 1}, SDL_PIXELFORMAT_ARGB8888, {5, 7, 13, 9}},
      {{255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888, {30, 31, 3, 2}},
      {{10, 250, 90, 170}, SDL_PIXELFORMAT_RGB888, {-6, 80, 41, 40}},
  };
  // The clip runs x 2..88 and y 3..94, so it cuts the first and last rectangles.
  const SDL_Rect clip{2, 3, kSize - 9, kSize - 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    SDL_Surface* ref = Canvas(c.format);
    SDL_Surface* got = Canvas(c.format);
    const bool alpha = c.format == SDL_PIXELFORMAT_ARGB8888;
    const float x0 = float(c.at.x), y0 = float(c.at.y), x1 = x0 + c.at.w, y1 = y0 + c.at.h;
    // The corners sit on whole pixels, and every texture coordinate reads the single white texel.
    const SDL_Vertex v[4] = {{{x0, y0}, c.color, {0, 0}}, {{x1, y0}, c.color, {0, 0}},
                             {{x1, y1}, c.color, {0, 0}}, {{x0, y1}, c.color, {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    // Here the reference is RasterTriangles itself, drawn as the rectangle's two triangles, not
    // SDL.
    ASSERT_TRUE(RasterTriangles(RasterTarget{static_cast<uint32_t*>(ref->pixels), ref->pitch / 4, alpha, clip},
                                RasterTexture{&white_texel, 1, 1, 1}, v, 4, indices, 6, SDL_BLENDMODE_BLEND, c.color));
    ASSERT_TRUE(platform::internal::RasterFill(
        RasterTarget{static_cast<uint32_t*>(got->pixels), got->pitch / 4, alpha, clip}, c.at.x, c.at.y, c.at.w,
        c.at.h, SDL_BLENDMODE_BLEND, c.color));
    // The comparison is byte for byte over every row, top byte included, so the fill must match
    // the triangles exactly.
    EXPECT_EQ(std::memcmp(ref->pixels, got->pixels, size_t(ref->pitch) * kSize), 0);
    SDL_FreeSurface(ref);
    SDL_FreeSurface(got);
  }
  std::vector<uint32_t> canvas(kSize * kSize, 0);
  // RasterFill refuses add; it fills only with blending.
  EXPECT_FALSE(platform::internal::RasterFill(RasterTarget{canvas.data(), kSize, true, clip}, 0, 0, 10, 10,
                                              SDL_BLENDMODE_ADD, SDL_Color{1, 2, 3, 4}))
      << "only blending is filled here";
}

}  // namespace
