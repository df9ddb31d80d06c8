#pragma once
// Shared between the platform's own files only: where the software canvas
// has been written. Every write to it marks its rectangle in each watcher,
// so that the present compares, and a kept picture restores, only the
// tiles written since it last did instead of the whole canvas (the present
// comparing it whole costs the villages and levels up to 1.4 times their CPU,
// the comic's stone scene 2-2.4 times: road benchmark, medians of three runs).
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::internal {

// Where a and b overlap, into `out`; false (and `out` unspecified) when
// they do not or either is empty. SDL_IntersectRect's answer, inline: a
// frame redrawn in pieces asks it for every draw against every piece.
inline bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  out = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  return x1 > x0 && y1 > y0;
}

// Tiles of the canvas written since Clear; a watcher made from Reset on.
class CanvasDamage {
 public:
  static constexpr int kTileW = 32, kTileH = 16;

  CanvasDamage();
  // `watch` false: a set of tiles that writes to the canvas leave alone.
  explicit CanvasDamage(bool watch);
  ~CanvasDamage();
  CanvasDamage(const CanvasDamage& other);
  CanvasDamage& operator=(const CanvasDamage& other);

  // Sized to a canvas of w x h pixels, with every tile written (nothing is
  // known of it yet).
  void Reset(int w, int h);
  bool SizedFor(int w, int h) const { return w == w_ && h == h_ && w_ > 0; }
  void Clear();
  void All();
  void Add(const SDL_Rect& r);
  bool Any() const;
  bool Tile(int tx, int ty) const;
  // Unmarks the tiles that lie wholly inside `r`: what covers them hides
  // whatever was written there before.
  void Cover(const SDL_Rect& r);
  // Marks every tile `other` (of the same size) marks.
  void Merge(const CanvasDamage& other);
  // Keeps only the tiles `other` (of the same size) marks too, or unmarks them.
  void Keep(const CanvasDamage& other);
  void Drop(const CanvasDamage& other);
  // Whether any tile the rectangle touches is written.
  bool Touches(const SDL_Rect& r) const;
  void Count(int& written, int& tiles) const;

  // Each run of written tiles along a row of tiles, as a rectangle of canvas
  // pixels within the canvas.
  template <typename F>
  void EachRun(F f) const {
    for (int ty = 0; ty < th_; ++ty) {
      for (int tx = 0; tx < tw_;) {
        if (!Tile(tx, ty)) {
          ++tx;
          continue;
        }
        const int from = tx;
        while (tx < tw_ && Tile(tx, ty)) ++tx;
        SDL_Rect r{from * kTileW, ty * kTileH, 0, 0};
        r.w = std::min(tx * kTileW, w_) - r.x;
        r.h = std::min((ty + 1) * kTileH, h_) - r.y;
        SDL_Rect inside;
        if (SDL_IntersectRect(&r, &within_, &inside)) f(inside);
      }
    }
  }

 private:
  bool watching_ = true;
  int w_ = 0, h_ = 0, tw_ = 0, th_ = 0, words_ = 0;  // words_ per row of tiles
  SDL_Rect within_{0, 0, 0, 0};  // the canvas
  std::vector<uint64_t> bits_;
};

// A write to the software canvas (canvas pixels; clipped to it), or one
// whose extent is not known.
void CanvasWritten(const SDL_Rect& r);
void CanvasWrittenAll();

}  // namespace platform::internal
