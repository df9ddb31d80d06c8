#include "platform/canvas_reuse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/canvas_damage.h"
#include "platform/held_draws.h"
#include "platform/sdl_internal.h"

namespace platform {

namespace held {

// Made at first use and never destroyed: images let their textures go at
// exit, when the globals of this file may be gone.
ReuseState& Reuse() {
  static ReuseState* state = new ReuseState();
  return *state;
}

// No texture among these has changed since the count `since`.
bool Unchanged(const std::vector<SDL_Texture*>& textures, uint64_t since) {
  const ReuseState& c = Reuse();
  if (since < c.forgotten) return false;
  for (SDL_Texture* t : textures) {
    const auto it = c.changed.find(t);
    if (it != c.changed.end() && it->second > since) return false;
  }
  return true;
}


// Makes the clear Cls left for later.
void ClearNow() {
  ReuseState& c = Reuse();
  if (!c.clear_pending) return;
  c.clear_pending = false;
  if (SDL_Renderer* renderer = internal::Renderer()) {
    SDL_SetRenderDrawColor(renderer, c.clear.r, c.clear.g, c.clear.b, 255);
    SDL_RenderClear(renderer);
    internal::CanvasWrittenAll();
  }
}

void Replay(const std::vector<uint8_t>& log) {
  EachDraw(log, [](const Header& h, const SDL_Vertex* v, const int* idx) {
    internal::DrawHeld(h.texture, h.mode, h.color, h.clip, v, h.count, idx, h.index_count, h.as_triangles != 0);
    return true;
  });
}

// Draws what was held back and holds back nothing more this stretch.
void Release() {
  ReusableDrawing::Memory* m = Reuse().holder;
  if (!m) return;
  Reuse().holder = nullptr;
  std::vector<uint8_t> log;
  log.swap(m->log);
  m->textures.clear();
  // A new renderer took the textures the held draws name with the old one.
  if (internal::RendererGeneration() == m->renderer) Replay(log);
  m->picture_valid = false;
  FrameReleased(m);
}

void CopyRows(uint8_t* to, int to_pitch, const uint8_t* from, int from_pitch, int rows, size_t row) {
  for (int y = 0; y < rows; ++y) std::memcpy(to + size_t(y) * to_pitch, from + size_t(y) * from_pitch, row);
}

void FillRows(SDL_Surface* canvas, const SDL_Rect& r, uint32_t value) {
  if (r.w <= 0 || r.h <= 0) return;
  auto* first = static_cast<uint8_t*>(canvas->pixels) + size_t(r.y) * canvas->pitch + size_t(r.x) * 4;
  auto* row = reinterpret_cast<uint32_t*>(first);
  std::fill(row, row + r.w, value);
  for (int y = 1; y < r.h; ++y) std::memcpy(first + size_t(y) * canvas->pitch, first, size_t(r.w) * 4);
}

// The canvas pixels of (x, y, w, h) in virtual units, as the viewport's clip is made.
SDL_Rect CanvasRect(int x, int y, int w, int h) {
  const double sx = internal::CanvasScaleX(), sy = internal::CanvasScaleY();
  const double cw = internal::CanvasWidth(), ch = internal::CanvasHeight();
  const double x0 = std::clamp(std::round(x * sx), 0.0, cw), y0 = std::clamp(std::round(y * sy), 0.0, ch);
  const double x1 = std::clamp(std::round((double(x) + w) * sx), 0.0, cw);
  const double y1 = std::clamp(std::round((double(y) + h) * sy), 0.0, ch);
  return SDL_Rect{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

// Copies the pixels of `r` (canvas pixels) from `picture`, a copy of the
// rectangle `whole` of the canvas, back onto the canvas, except those in `leave`.
void RestoreFrom(SDL_Surface* canvas, const std::vector<uint32_t>& picture, const SDL_Rect& whole, const SDL_Rect& r,
                 const SDL_Rect& leave) {
  const auto copy = [&](const SDL_Rect& piece) {
    if (piece.w <= 0 || piece.h <= 0) return;
    auto* to = static_cast<uint8_t*>(canvas->pixels) + size_t(piece.y) * canvas->pitch + size_t(piece.x) * 4;
    const auto* from = reinterpret_cast<const uint8_t*>(picture.data() + size_t(piece.y - whole.y) * whole.w +
                                                        size_t(piece.x - whole.x));
    CopyRows(to, canvas->pitch, from, whole.w * 4, piece.h, size_t(piece.w) * 4);
    internal::CanvasWritten(piece);
  };
  SDL_Rect both;
  if (!SDL_IntersectRect(&r, &leave, &both)) {
    copy(r);
    return;
  }
  copy(SDL_Rect{r.x, r.y, r.w, both.y - r.y});
  copy(SDL_Rect{r.x, both.y + both.h, r.w, r.y + r.h - both.y - both.h});
  copy(SDL_Rect{r.x, both.y, both.x - r.x, both.h});
  copy(SDL_Rect{both.x + both.w, both.y, r.x + r.w - both.x - both.w, both.h});
}

// Brings the canvas back to the kept picture of `whole` where it may differ
// from it, leaving `leave` as it is.
void Restore(ReusableDrawing::Memory& m, SDL_Surface* canvas, const SDL_Rect& whole, const SDL_Rect& leave) {
  m.damage.EachRun([&](const SDL_Rect& r) { RestoreFrom(canvas, m.picture, whole, r, leave); });
  m.damage.Clear();
  m.damage.Add(leave);
}

void Fill(SDL_Surface* canvas, SDL_Color c) {
  internal::CanvasWrittenAll();
  FillRows(canvas, SDL_Rect{0, 0, canvas->w, canvas->h}, SDL_MapRGBA(canvas->format, c.r, c.g, c.b, 255));
}

// The bounds of the canvas pixels that the stretch leaves showing what lay
// under it: those that come out differently when it is drawn over black and
// over white (every blend is monotonic in what lies under it, so a pixel
// that comes out alike over both comes out alike over anything). The canvas
// is left as the picture.
SDL_Rect SeeThrough(const ReusableDrawing::Memory& m, SDL_Surface* canvas) {
  const size_t row = size_t(canvas->w) * 4;
  auto* pixels = static_cast<uint8_t*>(canvas->pixels);
  const auto drawn_over = [&](SDL_Color under) {
    Fill(canvas, under);
    Replay(m.last_log);
    SDL_RenderFlush(internal::Renderer());
  };
  const SDL_Color black{0, 0, 0, 255}, white{255, 255, 255, 255};
  std::vector<uint32_t> scratch;
  const uint32_t* over_black = m.picture.data();
  const SDL_Color clear = Reuse().clear;
  if (clear.r != 0 || clear.g != 0 || clear.b != 0) {
    drawn_over(black);
    scratch.resize(size_t(canvas->w) * canvas->h);
    CopyRows(reinterpret_cast<uint8_t*>(scratch.data()), int(row), pixels, canvas->pitch, canvas->h, row);
    over_black = scratch.data();
  }
  drawn_over(white);
  int x0 = canvas->w, x1 = 0, y0 = canvas->h, y1 = 0;
  for (int y = 0; y < canvas->h; ++y) {
    const auto* a = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * canvas->pitch);
    const uint32_t* b = over_black + size_t(y) * canvas->w;
    int first = 0;
    while (first < canvas->w && a[first] == b[first]) ++first;
    if (first == canvas->w) continue;
    int last = canvas->w - 1;
    while (a[last] == b[last]) --last;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last + 1);
    y0 = std::min(y0, y);
    y1 = y + 1;
  }
  CopyRows(pixels, canvas->pitch, reinterpret_cast<const uint8_t*>(m.picture.data()), int(row), canvas->h, row);
  return x0 < x1 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
}

void Begin(ReusableDrawing::Memory& m, bool backdrop) {
  if (m.backdrop != backdrop) {
    m.backdrop = backdrop;
    m.picture_valid = false;
  }
  // A backdrop only ever lies in a held frame; drawn as it comes, its
  // picture no longer follows its draws.
  if (backdrop && !(Reuse().holder && NestInFrame())) {
    m.picture_valid = false;
    return;
  }
  // A stretch inside another is part of it, unless that is a held frame.
  if (Reuse().holder && !NestInFrame()) return;
  SDL_Surface* canvas = internal::SoftwareCanvas();
  if (!canvas || !internal::RasterReady() || !Reuse().cleared) {
    m.picture_valid = false;
    return;
  }
  if (canvas != m.canvas || internal::RendererGeneration() != m.renderer) {
    m.canvas = canvas;
    m.renderer = internal::RendererGeneration();
    m.picture_valid = false;
  }
  if (backdrop && !m.stale.SizedFor(canvas->w, canvas->h)) {
    m.stale.Reset(canvas->w, canvas->h);
    m.picture_valid = false;
  }
  if (!m.damage.SizedFor(canvas->w, canvas->h) || !m.picture_valid) m.damage.Reset(canvas->w, canvas->h);
  m.log.clear();
  m.textures.clear();
  // What the stretch starts from is part of what it makes.
  Start start;
  std::memset(&start, 0, sizeof start);
  start.clear = Reuse().clear;
  Append(m.log, &start, 1);
  if (Reuse().holder)
    OpenInFrame(m);
  else
    Reuse().holder = &m;
}

// `leave`: canvas pixels that a restore leaves as they are (the caller
// covers them straight after).

bool End(ReusableDrawing::Memory& m, const SDL_Rect& leave) {
  if (Reuse().nested == &m) return EndInFrame(m, leave);
  if (Reuse().holder != &m) return false;
  if (internal::RendererGeneration() != m.renderer || internal::SoftwareCanvas() != m.canvas) {
    Release();
    return false;
  }
  Reuse().holder = nullptr;
  SDL_Surface* canvas = m.canvas;
  const size_t row = size_t(canvas->w) * 4;
  auto* pixels = static_cast<uint8_t*>(canvas->pixels);
  // The clear is still in SDL's queue: it must not land on the picture.
  SDL_RenderFlush(internal::Renderer());
  const bool restore = m.picture_valid && m.log == m.last_log && Unchanged(m.textures, m.picture_time);
  if (restore) {
    // The picture holds the clear it was drawn over.
    Reuse().clear_pending = false;
    Restore(m, canvas, SDL_Rect{0, 0, canvas->w, canvas->h}, leave);
  } else {
    ClearNow();
    Replay(m.log);
    // Kept only once the stretch has come twice alike: while what it holds
    // moves, every frame differs and a copy would be waste.
    m.picture_valid = m.log == m.last_log && Unchanged(m.textures, m.last_time);
    if (m.picture_valid) {
      SDL_RenderFlush(internal::Renderer());
      m.picture.resize(size_t(canvas->w) * canvas->h);
      CopyRows(reinterpret_cast<uint8_t*>(m.picture.data()), int(row), pixels, canvas->pitch, canvas->h, row);
      m.picture_time = Reuse().changes;
    }
    m.last_log.swap(m.log);
    m.last_time = Reuse().changes;
    if (m.picture_valid) m.see_through = SeeThrough(m, canvas);
    m.damage.Clear();
  }
  m.log.clear();
  m.textures.clear();
  Reuse().cleared = false;
  return restore;
}

}  // namespace held

using namespace held;

ReusableDrawing::ReusableDrawing() : memory_(std::make_unique<Memory>()) {}

ReusableDrawing::~ReusableDrawing() {
  ForgettingInFrame(memory_.get());
  if (Reuse().holder == memory_.get()) Release();
}

void ReusableDrawing::Begin() { held::Begin(*memory_); }

void ReusableDrawing::BeginBackdrop() { held::Begin(*memory_, true); }

bool ReusableDrawing::End() { return held::End(*memory_, SDL_Rect{0, 0, 0, 0}); }

bool ReusableDrawing::End(int x, int y, int w, int h) { return held::End(*memory_, CanvasRect(x, y, w, h)); }

void ReusableDrawing::Forget() {
  ForgettingInFrame(memory_.get());
  if (Reuse().holder == memory_.get()) Release();
  *memory_ = Memory();
}

bool ReusableDrawing::Keeps() const { return memory_->picture_valid; }

bool ReusableDrawing::SeeThrough(int& x, int& y, int& w, int& h) const {
  const Memory& m = *memory_;
  if (!m.picture_valid) return false;
  // Canvas pixels to virtual units, outwards.
  const double sx = internal::CanvasScaleX(), sy = internal::CanvasScaleY();
  const SDL_Rect& r = m.see_through;
  if (r.w <= 0 || r.h <= 0 || !(sx > 0) || !(sy > 0)) {
    x = y = w = h = 0;
    return true;
  }
  x = int(std::floor(r.x / sx));
  y = int(std::floor(r.y / sy));
  w = int(std::ceil((r.x + r.w) / sx)) - x;
  h = int(std::ceil((r.y + r.h) / sy)) - y;
  return true;
}

namespace internal {

bool HoldingDraws() { return Reuse().holder != nullptr; }

void HoldDraw(SDL_Texture* texture, SDL_BlendMode mode, SDL_Color color, const SDL_Rect& clip,
              const SDL_Vertex* vertices, int count, const int* indices, int index_count, bool as_triangles) {
  if (!Reuse().holder) return;
  Header h;
  std::memset(&h, 0, sizeof h);  // the log is compared byte for byte, padding included
  h.texture = texture;
  h.clip = clip;
  h.mode = mode;
  h.color = color;
  h.count = count;
  h.index_count = index_count;
  h.as_triangles = as_triangles;
  for (ReusableDrawing::Memory* m : {Reuse().holder, Reuse().nested}) {
    if (!m) continue;
    if (texture && (m->textures.empty() || m->textures.back() != texture)) m->textures.push_back(texture);
    std::vector<uint8_t>& log = m->log;
    Append(log, &h, 1);
    Append(log, vertices, size_t(count));
    Append(log, indices, size_t(index_count));
  }
}

// A held frame names its textures: it holds on over the others.
void TexturesChanging() {
  if (!HoldingFrame()) Release();
}

void TextureChanging(SDL_Texture* texture) {
  if (!HoldingFrame() || FrameNames(texture)) Release();
  if (!texture) return;
  // Names of destroyed textures pile up while sprites are scaled to ever
  // new sizes: past a bound they are let go with every picture kept so far.
  constexpr size_t kMostNames = 4096;
  ReuseState& c = Reuse();
  if (c.changed.size() >= kMostNames) {
    c.changed.clear();
    c.forgotten = c.changes + 1;
  }
  c.changed[texture] = ++c.changes;
}

void CanvasTouched() {
  Release();
  ClearNow();
  Reuse().cleared = false;
}

bool CanvasCleared(SDL_Color color) {
  Release();
  ReuseState& c = Reuse();
  c.cleared = true;
  c.clear = color;
  c.clear_pending = SoftwareCanvas() && RasterReady();
  if (c.clear_pending) BeginFrame(color);
  return c.clear_pending;
}

}  // namespace internal

}  // namespace platform
