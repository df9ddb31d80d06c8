// Reusable drawing on the headless canvas: a stretch drawn again as before
// gives the canvas that drawing it would, and whatever changes in it (a draw,
// a texture's pixels, the clear it starts from) is drawn anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/canvas_damage.h"
#include "platform/canvas_reuse.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "platform/window.h"

using namespace platform;

namespace {

struct Scene {
  ImageRef picture;
  int rect_red = 120;
  int clear_red = 0;
};

// One frame: the clear, a picture, a rectangle and a dimming of the whole
// screen (held back in `stretch` when `reuse`), then a square drawn after them.
std::vector<uint32_t> Frame(const Scene& scene, bool reuse, ReusableDrawing& stretch) {
  SetClearColor(scene.clear_red, 0, 0);
  Cls();
  if (reuse) stretch.Begin();
  SetColor(255, 255, 255);
  SetAlpha(1.0f);
  DrawImage(scene.picture, 10.0f, 10.0f);
  SetColor(scene.rect_red, 80, 40);
  DrawRect(300.0f, 200.0f, 50.0f, 40.0f);
  SetColor(0, 0, 0);
  SetAlpha(0.5f);
  DrawRect(0.0f, 0.0f, 800.0f, 600.0f);
  SetAlpha(1.0f);
  if (reuse) stretch.End();
  SetColor(255, 255, 255);
  DrawRect(600.0f, 500.0f, 10.0f, 10.0f);
  PixmapRef grab = GrabCanvas();
  return grab ? std::vector<uint32_t>(grab->Pixels(), grab->Pixels() + 800 * 600) : std::vector<uint32_t>();
}

TEST(GraphicsReuse, RepeatedDrawingGivesTheSameCanvasAndChangesAreDrawn) {
  ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, true));
  ResetDrawState();
  auto pixels = std::make_shared<Pixmap>(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) pixels->WritePixel(x, y, 0x80000000u | uint32_t(x * 6) << 16 | uint32_t(y * 8));
  Scene scene{ImageFromPixmap(pixels, 0)};
  ReusableDrawing stretch;

  const std::vector<uint32_t> drawn = Frame(scene, false, stretch);
  ASSERT_FALSE(drawn.empty());
  // Drawn, drawn again and kept, then reused.
  for (const char* time : {"first", "second", "third"}) EXPECT_EQ(Frame(scene, true, stretch), drawn) << time;

  struct Change {
    const char* what;
    void (*apply)(Scene&);
  };
  const Change changes[] = {
      {"a draw's colour", [](Scene& s) { s.rect_red = 200; }},
      {"the clear", [](Scene& s) { s.clear_red = 60; }},
      {"a texture's pixels", [](Scene& s) { s.picture->Frame(0)->WritePixel(5, 5, 0xFF00FF00u); }},
  };
  for (const Change& c : changes) {
    c.apply(scene);
    const std::vector<uint32_t> again = Frame(scene, true, stretch);
    EXPECT_NE(again, drawn) << c.what;
    EXPECT_EQ(again, Frame(scene, false, stretch)) << c.what;
    for (const char* time : {"second", "third"}) EXPECT_EQ(Frame(scene, true, stretch), again) << c.what << ", " << time;
  }

  // A read inside the stretch sees what it has drawn so far.
  SetClearColor(0, 0, 0);
  Cls();
  stretch.Begin();
  SetColor(255, 255, 255);
  DrawRect(100.0f, 100.0f, 10.0f, 10.0f);
  PixmapRef inside = GrabCanvas();
  stretch.End();
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->ReadPixel(105, 105) & 0xFFFFFFu, 0xFFFFFFu);
  CloseGraphics();
  ResetDrawState();
}

// The software canvas's clear waits for the next touch: whatever comes first
// (a read, a draw, a stretch drawn or held, a flip) finds it cleared.
TEST(GraphicsReuse, AClearLeftForLaterIsThereWhateverTouchesTheCanvasFirst) {
  ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, true));
  ResetDrawState();
  ReusableDrawing stretch;
  struct Case {
    const char* what;
    void (*touch)(ReusableDrawing&);
  };
  const Case cases[] = {
      {"a read", [](ReusableDrawing&) {}},
      {"a draw", [](ReusableDrawing&) { DrawRect(700.0f, 500.0f, 4.0f, 4.0f); }},
      {"a flip", [](ReusableDrawing&) { Flip(false); }},
      {"an empty stretch drawn, kept and restored", [](ReusableDrawing& r) {
         for (int time = 0; time < 3; ++time) {
           if (time > 0) Cls();
           r.Begin();
           r.End();
         }
       }},
      {"a stretch broken by a read", [](ReusableDrawing& r) {
         r.Begin();
         DrawRect(700.0f, 500.0f, 4.0f, 4.0f);
         GrabCanvas();
         r.End();
       }},
  };
  int red = 10;
  for (const Case& c : cases) {
    SetClearColor(255, 255, 255);
    Cls();
    SetColor(0, 0, 255);
    DrawRect(0.0f, 0.0f, 800.0f, 600.0f);
    red += 40;
    SetClearColor(red, 20, 30);
    Cls();
    c.touch(stretch);
    PixmapRef grab = GrabCanvas();
    ASSERT_TRUE(grab) << c.what;
    EXPECT_EQ(grab->ReadPixel(10, 10) & 0xFFFFFFu, uint32_t(red) << 16 | 20u << 8 | 30u) << c.what;
  }
  CloseGraphics();
  ResetDrawState();
}

ImageRef Picture(uint32_t argb) {
  auto pixels = std::make_shared<Pixmap>(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) pixels->WritePixel(x, y, argb + uint32_t(x * 3));
  return ImageFromPixmap(pixels, 0);
}

std::vector<uint32_t> Canvas() {
  PixmapRef grab = GrabCanvas();
  return grab ? std::vector<uint32_t>(grab->Pixels(), grab->Pixels() + 800 * 600) : std::vector<uint32_t>();
}

// Flips frame `k` and gives the canvas it shows. A grab before the flip
// draws the frame as it comes, and the flip then shows what the grab saw.
std::vector<uint32_t> FlipShown(int k, bool grab_before_flip) {
  std::vector<uint32_t> before;
  if (grab_before_flip) before = Canvas();
  Flip(false);
  std::vector<uint32_t> after = Canvas();
  if (grab_before_flip) {
    EXPECT_EQ(before, after) << "frame " << k;
  }
  return after;
}

// Stretches of their own (a level's still picture, the screens under a box)
// keep a picture each, and a texture refreshed or destroyed outside a stretch
// leaves its picture standing.
TEST(GraphicsReuse, EachStretchKeepsItsOwnPictureUntilItsOwnTexturesChange) {
  ASSERT_TRUE(OpenGraphics(800, 600, 0, 60, true));
  ResetDrawState();
  ImageRef still = Picture(0x80402000u), moving = Picture(0xC0008020u), other = Picture(0xFF202020u);
  ReusableDrawing a, b;
  // Stretch `inner` draws `still`, `outer` holds it and `other`; then
  // `moving` is drawn outside every stretch.
  const auto frame = [&](ReusableDrawing* outer, ReusableDrawing* inner, float moving_x) {
    SetClearColor(0, 0, 0);
    Cls();
    if (outer) outer->Begin();
    SetColor(255, 255, 255);
    if (inner) inner->Begin();
    DrawImage(still, 10.0f, 10.0f);
    DrawImage(still, 30.0f, 20.0f);
    if (inner) inner->End();
    DrawImage(other, 300.0f, 300.0f);
    if (outer) outer->End();
    DrawImage(moving, moving_x, 100.0f);
    return Canvas();
  };
  struct Step {
    const char* what;
    ReusableDrawing *outer, *inner;
    std::function<void()> change;
    bool a_keeps;  // afterwards
  };
  const Step steps[] = {
      {"a, first", nullptr, &a, [] {}, false},
      {"a, second", nullptr, &a, [] {}, true},
      {"a, third", nullptr, &a, [] {}, true},
      {"a's own texture refreshed", nullptr, &a, [&] { still->Frame(0)->WritePixel(3, 3, 0xFF00FF00u); }, false},
      {"a, again (its texture was refreshed inside it last time)", nullptr, &a, [] {}, false},
      {"a texture outside it refreshed", nullptr, &a, [&] { moving->Frame(0)->WritePixel(4, 4, 0xFF0000FFu); }, true},
      {"an image outside it destroyed", nullptr, &a, [&] { moving = Picture(0xC0008020u); }, true},
      {"b holding a", &b, &a, [] {}, true},
      {"b holding a, second", &b, &a, [] {}, true},
      {"b holding a, third", &b, &a, [] {}, true},
      {"a alone once more", nullptr, &a, [] {}, true},
      {"a's image destroyed and made anew", nullptr, &a, [&] { still = Picture(0x80402000u); }, false},
      {"a forgotten", nullptr, &a, [&] { a.Forget(); }, false},
  };
  float x = 100.0f;
  frame(nullptr, nullptr, x);  // the textures made
  for (const Step& step : steps) {
    step.change();
    x += 7.0f;
    // Drawn over the last frame, whose `moving` the picture must cover again.
    const std::vector<uint32_t> got = frame(step.outer, step.inner, x);
    EXPECT_EQ(a.Keeps(), step.a_keeps) << step.what;
    const std::vector<uint32_t> want = frame(nullptr, nullptr, x);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(got, want) << step.what;
  }
  EXPECT_TRUE(b.Keeps()) << "b kept its own picture";
  // Frames one after another, each restoring what the last drew over it.
  std::vector<uint32_t> got;
  for (int k = 0; k < 4; ++k) got = frame(nullptr, &a, x += 23.0f);
  EXPECT_TRUE(a.Keeps());
  EXPECT_EQ(got, frame(nullptr, nullptr, x)) << "restored after frames of its own";
  CloseGraphics();
  ResetDrawState();
}

// A frame flipped after a frame that went untouched from its clear to its
// flip is held back whole and drawn again only where its draws differ from
// the last frame's: after every flip the canvas is what drawing each frame
// as it comes gives, whatever moved, turned, stretched or changed.
// A frame's start: the clear, then `backdrop` tiled over the whole screen.
void StartOnTiles(const ImageRef& backdrop) {
  ResetDrawState();
  SetClearColor(0, 0, 40);
  Cls();
  SetColor(255, 255, 255);
  for (int y = 0; y < 600; y += 30)
    for (int x = 0; x < 800; x += 40) DrawImage(backdrop, float(x), float(y));
}

// `run(true)` draws a scene's frames as they come (a grab before each flip),
// `run(false)` holds each back to its flip: every frame must be the same.
void ExpectHeldAsTheyCome(const std::function<std::vector<std::vector<uint32_t>>(bool)>& run) {
  const auto as_they_come = run(true);
  const auto held = run(false);
  ASSERT_EQ(held.size(), as_they_come.size());
  for (size_t k = 0; k < held.size(); ++k) {
    ASSERT_FALSE(held[k].empty());
    EXPECT_EQ(held[k], as_they_come[k]) << "frame " << k;
  }
}

TEST(GraphicsReuse, AFrameDrawnAgainWhereItChangedIsTheFrameDrawnWhole) {
  ImageRef backdrop, glass, tile, cloud, sprite, changing;
  ReusableDrawing still;
  // Frame k of a scene: a still stretch first, a tiled rectangle under a
  // viewport, then a sprite sliding, one turning, one growing, a batch of triangles of
  // which one moves, and a picture whose pixels change once.
  const auto frame = [&](int k, bool grab_before_flip) {
    ResetDrawState();
    SetClearColor(k >= 9 ? 30 : 0, 0, 0);
    Cls();
    SetColor(255, 255, 255);
    still.Begin();
    DrawImage(backdrop, 0.0f, 0.0f);
    DrawImage(glass, k >= 6 ? 240.0f : 200.0f, 300.0f);
    still.End();
    SetViewport(100, 100, 200, 150);
    TileImage(tile, 3.0f, 5.0f);
    DrawImage(cloud, 120.0f + float(k / 3), 130.0f);
    SetViewport(0, 0, 800, 600);
    DrawImage(sprite, 100.0f + 3.0f * float(k), 420.0f);
    SetRotation(7.5f * float(k % 4));
    DrawImage(sprite, 500.0f, 200.0f + 0.25f * float(k));
    SetRotation(0.0f);
    SetScale(1.0f + 0.15f * float(k % 5), 1.0f);
    DrawImage(glass, 600.0f, 450.0f);
    SetScale(1.0f, 1.0f);
    std::vector<FanVertex> corners;
    std::vector<int> indices;
    for (int t = 0; t < 4; ++t) {
      const float x = 300.0f + 60.0f * float(t) + (t == 2 ? 1.5f * float(k) : 0.0f);
      for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {40.0f, 5.0f}, {10.0f, 45.0f}})
        corners.push_back(FanVertex{x + dx, 500.0f + dy, dx / 40.0f, dy / 45.0f});
      indices.insert(indices.end(), {3 * t, 3 * t + 1, 3 * t + 2});
    }
    SetAlpha(0.8f);
    DrawTexturedTriangles(cloud, corners, indices);
    SetAlpha(1.0f);
    if (k == 4) changing->Frame(0)->WritePixel(5, 5, 0xFF00FF00u);
    DrawImage(changing, 700.0f, 40.0f);
    return FlipShown(k, grab_before_flip);
  };
  const auto run = [&](bool grab_before_flip) {
    EXPECT_TRUE(OpenGraphics(800, 600, 0, 60, true));
    backdrop = Picture(0xFF204060u);
    glass = Picture(0x80C08040u);
    tile = Picture(0xFF102030u);
    cloud = Picture(0xA0F0F0F0u);
    sprite = Picture(0xC0408020u);
    changing = Picture(0xFF806040u);
    std::vector<std::vector<uint32_t>> frames;
    for (int k = 0; k < 14; ++k) frames.push_back(frame(k, grab_before_flip));
    still.Forget();
    backdrop = glass = tile = cloud = sprite = changing = nullptr;
    CloseGraphics();
    return frames;
  };
  ExpectHeldAsTheyCome(run);
  ResetDrawState();
}

// Turned pictures and thin triangles, redrawn where they changed, give the
// frame drawn as it comes: leaves swaying, slivers steep and flat sliding a
// fraction of a pixel a frame, one on a tile's corner, and one cut by a
// viewport.
TEST(GraphicsReuse, TurnedAndThinTrianglesRedrawnWhereTheyChangedGiveTheFrameDrawnWhole) {
  struct Sliver {
    float x0, y0, x1, y1, width;  // from one end to the other, so wide across
  };
  struct View {
    int x, y, w, h;
  };
  struct Case {
    const char* name;
    float x, y, sx, sy, turn;  // a picture turned by `turn` more each frame (none when sx is 0)
    Sliver sliver;             // slid 0.4 pixels right each frame (none when width is 0)
    View view;
  };
  const View all{0, 0, 800, 600};
  const Case cases[] = {
      {"a long leaf swaying", 400.0f, 300.0f, 8.0f, 0.15f, 3.0f, {}, all},
      {"a leaf turning fast", 260.0f, 180.0f, 5.0f, 0.3f, 17.0f, {}, all},
      {"a steep sliver", 0, 0, 0, 0, 0, {100.0f, 40.0f, 131.0f, 560.0f, 1.5f}, all},
      {"a flat sliver", 0, 0, 0, 0, 0, {40.0f, 300.3f, 760.0f, 303.7f, 1.2f}, all},
      {"a speck on a tile's corner", 0, 0, 0, 0, 0, {31.3f, 15.6f, 32.4f, 16.5f, 0.8f}, all},
      {"a leaf cut by a viewport", 330.0f, 260.0f, 9.0f, 0.2f, 5.0f, {}, View{200, 150, 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageRef backdrop, leaf;
    const auto frame = [&](int k, bool grab_before_flip) {
      StartOnTiles(backdrop);
      SetViewport(c.view.x, c.view.y, c.view.w, c.view.h);
      if (c.sx != 0) {
        SetScale(c.sx, c.sy);
        SetRotation(10.0f + c.turn * float(k));
        DrawImage(leaf, c.x, c.y);
        SetRotation(0.0f);
        SetScale(1.0f, 1.0f);
      }
      if (c.sliver.width != 0) {
        const Sliver& s = c.sliver;
        const float dx = s.x1 - s.x0, dy = s.y1 - s.y0, len = std::sqrt(dx * dx + dy * dy);
        const float nx = -dy / len * s.width, ny = dx / len * s.width, slide = 0.4f * float(k);
        const std::vector<FanVertex> corners = {{s.x0 + slide, s.y0, 0, 0},
                                                {s.x1 + slide, s.y1, 1, 0},
                                                {s.x1 + slide + nx, s.y1 + ny, 1, 1},
                                                {s.x0 + slide + nx, s.y0 + ny, 0, 1}};
        DrawTexturedTriangles(leaf, corners, {0, 1, 2, 0, 2, 3});
      }
      SetViewport(0, 0, 800, 600);
      return FlipShown(k, grab_before_flip);
    };
    const auto run = [&](bool grab_before_flip) {
      EXPECT_TRUE(OpenGraphics(800, 600, 0, 60, true));
      backdrop = Picture(0xFF204060u);
      leaf = Picture(0xC060A020u);
      std::vector<std::vector<uint32_t>> frames;
      for (int k = 0; k < 12; ++k) frames.push_back(frame(k, grab_before_flip));
      backdrop = leaf = nullptr;
      CloseGraphics();
      return frames;
    };
    ExpectHeldAsTheyCome(run);
  }
  ResetDrawState();
}

// Dozens of specks drift and fade each frame, some under an opaque bar drawn
// over them, and a sprite stands still after them all. Held, each frame is
// the frame drawn as it comes, and the tiles the bar covers wholly and those
// of the still sprite are not drawn again: the bar hides the changes under
// it, and the sprite is matched with its last frame's draw however many
// changed draws come before it.
TEST(GraphicsReuse, WhatStandsStillOverOrAfterManyChangesIsNotDrawnAgain) {
  struct Tiles {
    int x0, x1, y0, y1;  // tile columns and rows, ends included
  };
  struct Case {
    const char* name;
    float bar_x;        // the bar, 80x600 from a 40x30 picture scaled
    int view_y, view_h; // the bar's viewport, the whole width
    int bar_moves_at;   // the frame from which it stands a pixel right; -1: never
    bool framed;        // its picture has a see-through frame a texel wide
    Tiles quiet;        // the tiles it covers wholly
  };
  const Case cases[] = {
      {"a bar on whole pixels", 0.0f, 0, 600, -1, false, {0, 1, 0, 37}},
      {"a bar between pixels", 0.5f, 0, 600, -1, false, {1, 1, 0, 37}},
      {"a bar cut by a viewport", 0.0f, 100, 400, -1, false, {0, 1, 7, 30}},
      {"a bar that moves", 0.0f, 0, 600, 6, false, {1, 1, 0, 37}},
      // Opaque from texel 1 to 38 across, 1 to 28 down: drawn twice the size
      // and twenty times as tall, a texel and a pixel kept clear of the frame.
      {"a framed bar", 0.0f, 0, 600, -1, true, {1, 1, 3, 33}},
  };
  const Tiles still{22, 23, 18, 20};  // the still sprite at (720, 300)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageRef backdrop, speck, other, bar;
    internal::CanvasDamage written;
    const auto frame = [&](int k, bool grab_before_flip) {
      StartOnTiles(backdrop);
      SetScale(0.25f, 0.25f);
      for (int i = 0; i < 6; ++i) {
        SetAlpha(0.3f + 0.05f * float((i + k) % 10));
        DrawImage(speck, 8.0f + 30.0f * float(i % 2) + float(k), 60.0f + 90.0f * float(i));
      }
      SetScale(2.0f, 20.0f);
      SetAlpha(1.0f);
      SetViewport(0, c.view_y, 800, c.view_h);
      const float moved = c.bar_moves_at >= 0 && k >= c.bar_moves_at ? 1.0f : 0.0f;
      DrawImage(bar, c.bar_x + moved, 0.0f);
      SetViewport(0, 0, 800, 600);
      SetScale(0.25f, 0.25f);
      // Two pictures taken in turn: a draw each, not one batch.
      for (int i = 0; i < 80; ++i) {
        SetAlpha(0.3f + 0.01f * float((i + k) % 50));
        DrawImage(i % 2 ? speck : other, 100.0f + 6.0f * float(i) + float(k), 60.0f + 5.0f * float(i));
      }
      SetScale(1.0f, 1.0f);
      SetAlpha(1.0f);
      DrawImage(speck, 720.0f, 300.0f);
      written.Reset(800, 600);
      written.Clear();
      return FlipShown(k, grab_before_flip);
    };
    const auto run = [&](bool grab_before_flip) {
      EXPECT_TRUE(OpenGraphics(800, 600, 0, 60, true));
      backdrop = Picture(0xFF204060u);
      speck = Picture(0xC060A020u);
      other = Picture(0xA02060C0u);
      bar = Picture(0xFF806040u);
      if (c.framed) {
        PixmapRef pixels = bar->Frame(0);
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 40; ++x)
            if (x == 0 || y == 0 || x == 39 || y == 29) pixels->WritePixel(x, y, 0x40806040u);
        bar = ImageFromPixmap(pixels, 0);
      }
      std::vector<std::vector<uint32_t>> frames;
      for (int k = 0; k < 10; ++k) {
        frames.push_back(frame(k, grab_before_flip));
        if (grab_before_flip || k < 2) continue;
        const auto drawn = [&](const Tiles& t) {
          for (int ty = t.y0; ty <= t.y1; ++ty)
            for (int tx = t.x0; tx <= t.x1; ++tx)
              if (written.Tile(tx, ty)) return true;
          return false;
        };
        EXPECT_EQ(drawn(c.quiet), k == c.bar_moves_at) << "the bar's tiles, frame " << k;
        EXPECT_FALSE(drawn(still)) << "the still sprite's tiles, frame " << k;
      }
      backdrop = speck = other = bar = nullptr;
      CloseGraphics();
      return frames;
    };
    ExpectHeldAsTheyCome(run);
  }
  ResetDrawState();
}

}  // namespace

// A backdrop (a village under its weather) is restored from its picture
// where only the draws after it change and drawn where its own do: every
// held frame is the frame drawn as it comes, whatever changes in it, under
// what is drawn after it, or in what it starts from.
TEST(GraphicsReuse, ABackdropRestoredWhereOnlyWhatIsDrawnOverItChangesGivesTheFrameDrawnWhole) {
  struct Case {
    const char* name;
    int walker_from;   // the frames in which the sprite in the backdrop walks; -1: never
    int walker_until;
    int bar_until;     // the opaque bar over the walker's way stands until this frame
    int repaint_at;    // the frame at which a picture in the backdrop changes its pixels; -1: never
    int clear_at;      // the frame from which the clear is another colour; -1: never
    bool drawn_first;  // something is drawn between the clear and the backdrop
  };
  const Case cases[] = {
      {"only what lies over it moves", -1, 0, 0, -1, -1, false},
      {"a sprite in it walks", 2, 99, 0, -1, -1, false},
      {"it walks under a bar, which goes later", 2, 5, 8, -1, -1, false},
      {"a picture in it changes", -1, 0, 0, 5, -1, false},
      {"its clear changes", 2, 99, 0, -1, 6, false},
      {"it is not first after the clear", 2, 99, 0, -1, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageRef tile, walker, changing, speck, bar;
    ReusableDrawing scene;
    const auto frame = [&](int k, bool grab_before_flip) {
      ResetDrawState();
      SetClearColor(c.clear_at >= 0 && k >= c.clear_at ? 30 : 0, 0, 40);
      Cls();
      SetColor(255, 255, 255);
      if (c.drawn_first) DrawImage(speck, 5.0f, 5.0f);
      scene.BeginBackdrop();
      // Tiles with gaps, so that the clear shows through.
      for (int y = 0; y < 600; y += 34)
        for (int x = 0; x < 800; x += 44) DrawImage(tile, float(x), float(y));
      const int walked = c.walker_from < 0 ? 0 : std::clamp(k, c.walker_from, c.walker_until) - c.walker_from;
      DrawImage(walker, 215.0f + 7.0f * float(walked), 290.0f + 0.5f * float(walked));
      if (c.repaint_at >= 0 && k == c.repaint_at) changing->Frame(0)->WritePixel(5, 5, 0xFF00FF00u);
      DrawImage(changing, 600.0f, 100.0f);
      scene.End();
      SetScale(0.25f, 0.25f);
      for (int i = 0; i < 60; ++i) {
        SetAlpha(0.3f + 0.01f * float((i + k) % 50));
        DrawImage(speck, 20.0f + 13.0f * float(i) + float(k), 40.0f + 9.0f * float(i) + 2.0f * float(k));
      }
      SetScale(2.0f, 2.0f);
      SetAlpha(1.0f);
      if (k < c.bar_until) DrawImage(bar, 210.0f, 280.0f);
      SetScale(1.0f, 1.0f);
      return FlipShown(k, grab_before_flip);
    };
    const auto run = [&](bool grab_before_flip) {
      EXPECT_TRUE(OpenGraphics(800, 600, 0, 60, true));
      tile = Picture(0xFF204060u);
      walker = Picture(0xC0408020u);
      changing = Picture(0xFF806040u);
      speck = Picture(0xC060A020u);
      bar = Picture(0xFF303030u);
      std::vector<std::vector<uint32_t>> frames;
      for (int k = 0; k < 12; ++k) frames.push_back(frame(k, grab_before_flip));
      scene.Forget();
      tile = walker = changing = speck = bar = nullptr;
      CloseGraphics();
      return frames;
    };
    ExpectHeldAsTheyCome(run);
  }
  ResetDrawState();
}

// What a later opaque picture hides wholly is left out of a held frame (a
// comic page under the one that faded in over it): every frame must still be
// the frame drawn as it comes, as the hidden picture moves out from under its
// cover by a pixel, the cover moves away or fades, a filtered cover's
// see-through rim leaves its edge showing, and a stretch of its own under a
// cover keeps what the cover hides in its picture.
TEST(GraphicsReuse, WhatALaterOpaquePictureHidesIsLeftOutAndTheFrameIsTheFrameDrawnWhole) {
  ImageRef under, solid, rimmed, still, sprite;
  ReusableDrawing kept;
  // An opaque picture in a see-through rim three texels wide, filtered when resized.
  const auto rimmed_picture = [] {
    auto pixels = std::make_shared<Pixmap>(60, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        const bool rim = x < 3 || y < 3 || x >= 57 || y >= 37;
        pixels->WritePixel(x, y, (rim ? 0x40000000u : 0xFF000000u) | uint32_t(x * 4) << 16 | uint32_t(y * 6) << 8 | 200);
      }
    return ImageFromPixmap(pixels, FILTEREDIMAGE);
  };
  const auto frame = [&](int k, bool grab_before_flip) {
    ResetDrawState();
    SetClearColor(0, 0, 40);
    Cls();
    SetColor(255, 255, 255);
    // A stretch of its own, still, under the rimmed cover while that stands.
    kept.Begin();
    DrawImage(still, 420.0f, 320.0f);
    kept.End();
    // Under the solid cover (120 x 90 from 90, 95), its right edge passing the
    // cover's from inside to outside, fractions of a pixel between.
    SetScale(2.0f, 2.0f);
    DrawImage(under, 126.0f + 0.5f * float(k), 100.0f);
    SetScale(3.0f, 3.0f);
    DrawImage(solid, k == 9 ? 300.0f : 90.0f, 95.0f);
    // Under the rimmed cover's left edge, the opaque inside from 392 on.
    SetScale(1.0f, 1.0f);
    DrawImage(under, 389.0f + 0.5f * float(k), 380.0f);
    // The rimmed cover over the stretch: opaque, then faded, then moved off it.
    SetScale(4.0f, 4.0f);
    if (k >= 10 && k < 12) SetAlpha(0.9f);
    DrawImage(rimmed, k >= 12 ? 500.0f : 380.0f, 290.0f);
    SetAlpha(1.0f);
    SetScale(1.0f, 1.0f);
    // Drawn over the covers, never hidden.
    DrawImage(sprite, 100.0f + 9.0f * float(k), 120.0f);
    return FlipShown(k, grab_before_flip);
  };
  const auto run = [&](bool grab_before_flip) {
    EXPECT_TRUE(OpenGraphics(800, 600, 0, 60, true));
    under = Picture(0xFF804020u);
    solid = Picture(0xFF205020u);
    rimmed = rimmed_picture();
    still = Picture(0xFF602060u);
    sprite = Picture(0xC0408020u);
    std::vector<std::vector<uint32_t>> frames;
    for (int k = 0; k < 14; ++k) frames.push_back(frame(k, grab_before_flip));
    kept.Forget();
    under = solid = rimmed = still = sprite = nullptr;
    CloseGraphics();
    return frames;
  };
  ExpectHeldAsTheyCome(run);
  ResetDrawState();
}
