// The rasteriser's rows from a cache that holds them and from memory: a
// tinted 240x120 texture drawn as 96 rows of 160 pixels (the wide blend of
// a triangle's rows) and copied upright as a picture's rows are, and as many
// pixels of a kept picture copied back, at random places on a 960x600
// canvas. "Cold" sweeps 32 MiB between draws (untimed), as a frame's other
// work leaves a piece's lines: the game redraws pieces all over the canvas,
// so most of their rows come from memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/held_draws.h"
#include "platform/raster.h"
#include "platform/raster_wide.h"

using namespace platform::internal;

namespace {

constexpr int kCanvasW = 960, kCanvasH = 600, kTexW = 240, kTexH = 120;
constexpr int kRows = 96, kRowPixels = 160;

struct Scene {
  std::vector<uint32_t> canvas = std::vector<uint32_t>(size_t(kCanvasW) * kCanvasH, 0x00304050u);
  std::vector<uint32_t> texture = std::vector<uint32_t>(size_t(kTexW) * kTexH);
  std::vector<char> sweep = std::vector<char>(size_t(32) << 20);
  std::mt19937 rng{1};
  Scene() {
    for (uint32_t& t : texture) t = (rng() & 0x00FFFFFFu) | uint32_t(rng() % 256) << 24;
  }
  void Evict() {
    for (size_t i = 0; i < sweep.size(); i += 64) ++sweep[i];
  }
};

void Spans(benchmark::State& state) {
  if (!WideBlendReady()) {
    state.SkipWithError("no AVX2");
    return;
  }
  const bool cold = state.range(0) != 0;
  Scene scene;
  std::vector<SpanRow> rows(kRows);
  for (auto _ : state) {
    state.PauseTiming();
    const int x = int(scene.rng() % (kCanvasW - kRowPixels)), y = int(scene.rng() % (kCanvasH - kRows));
    for (int r = 0; r < kRows; ++r)
      rows[size_t(r)] =
          SpanRow{scene.canvas.data() + size_t(y + r) * kCanvasW + x, kRowPixels, 10 << 16, (10 + r) << 16};
    if (cold) scene.Evict();
    state.ResumeTiming();
    WideBlendSpans(rows.data(), kRows, scene.texture.data(), kTexW, 1 << 16, 0, SDL_Color{255, 255, 255, 200}, true,
                   false);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRows * kRowPixels);
}

void Copy(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  Scene scene;
  const RasterTarget target{scene.canvas.data(), kCanvasW, false, SDL_Rect{0, 0, kCanvasW, kCanvasH}};
  const RasterTexture texture{scene.texture.data(), kTexW, kTexH, kTexW};
  for (auto _ : state) {
    state.PauseTiming();
    const int x = int(scene.rng() % (kCanvasW - kRowPixels)), y = int(scene.rng() % (kCanvasH - kRows));
    if (cold) scene.Evict();
    state.ResumeTiming();
    RasterCopy(target, texture, x, y, kRowPixels, kRows, 10, 10, SDL_BLENDMODE_BLEND, SDL_Color{255, 255, 255, 255});
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRows * kRowPixels);
}

// A piece of a kept picture copied back onto the canvas, as a frame restores one.
void Restore(benchmark::State& state) {
  const bool cold = state.range(0) != 0;
  Scene scene;
  std::vector<uint32_t> picture(scene.canvas.size(), 0x00102030u);
  for (auto _ : state) {
    state.PauseTiming();
    const int x = int(scene.rng() % (kCanvasW - kRowPixels)), y = int(scene.rng() % (kCanvasH - kRows));
    if (cold) scene.Evict();
    state.ResumeTiming();
    const size_t at = size_t(y) * kCanvasW + size_t(x);
    platform::held::CopyRows(reinterpret_cast<uint8_t*>(scene.canvas.data() + at), kCanvasW * 4,
                             reinterpret_cast<const uint8_t*>(picture.data() + at), kCanvasW * 4, kRows,
                             size_t(kRowPixels) * 4);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRows * kRowPixels);
}

}  // namespace

BENCHMARK(Spans)->ArgName("cold")->Arg(0)->Arg(1);
BENCHMARK(Copy)->ArgName("cold")->Arg(0)->Arg(1);
BENCHMARK(Restore)->ArgName("cold")->Arg(0)->Arg(1);
