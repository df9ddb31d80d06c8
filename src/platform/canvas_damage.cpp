/*
 * Keeps one bit per 32x16-pixel tile, each row of tiles packed into 64-bit words. CanvasWritten
 * and CanvasWrittenAll mark a write's tiles in every watcher on a process-wide list. Watching
 * instances join the list when made or copied and leave it when destroyed; assignment leaves the
 * target's watching as it was. Reset must come first: before it the canvas rectangle is empty, so
 * Add, Cover and Touches do nothing. Merge, Keep and Drop combine two sets word by word.
 */
#include "platform/canvas_damage.h"

#include <algorithm>

namespace platform::internal {

namespace {

// Every watcher alive. Made at first use and never destroyed: watchers in
// static storage go at exit, when the globals of this file may be gone.
std::vector<CanvasDamage*>& Watchers() {
  static auto* watchers = new std::vector<CanvasDamage*>;
  return *watchers;
}

}  // namespace

CanvasDamage::CanvasDamage() : CanvasDamage(true) {}

CanvasDamage::CanvasDamage(bool watch) : watching_(watch) {
  if (watching_) Watchers().push_back(this);
}

CanvasDamage::~CanvasDamage() {
  // std::erase removes every entry equal to this pointer.
  if (watching_) std::erase(Watchers(), this);
}

CanvasDamage::CanvasDamage(const CanvasDamage& other)
    : watching_(other.watching_), w_(other.w_), h_(other.h_), tw_(other.tw_), th_(other.th_), words_(other.words_),
      within_(other.within_), bits_(other.bits_) {
  if (watching_) Watchers().push_back(this);
}

// watching_ is left as it is, so the list entry stays correct.
CanvasDamage& CanvasDamage::operator=(const CanvasDamage& other) {
  w_ = other.w_, h_ = other.h_, tw_ = other.tw_, th_ = other.th_, words_ = other.words_;
  within_ = other.within_;
  bits_ = other.bits_;
  return *this;
}

void CanvasDamage::Reset(int w, int h) {
  w_ = std::max(0, w);
  h_ = std::max(0, h);
  // Rounded up: an 800x600 canvas gives 25 columns and 38 rows of tiles.
  tw_ = (w_ + kTileW - 1) / kTileW;
  th_ = (h_ + kTileH - 1) / kTileH;
  // A row of 66 tiles (2100 pixels wide) needs 2 words.
  words_ = (tw_ + 63) / 64;
  within_ = SDL_Rect{0, 0, w_, h_};
  bits_.assign(size_t(words_) * th_, 0);
  All();
}

void CanvasDamage::Clear() { std::fill(bits_.begin(), bits_.end(), 0); }

void CanvasDamage::All() { Add(within_); }

void CanvasDamage::Add(const SDL_Rect& r) {
  SDL_Rect in;
  if (!Intersect(r, within_, in)) return;
  // Uses the last pixel, so x 0 with w 32 marks only tile 0.
  const int tx0 = in.x / kTileW, tx1 = (in.x + in.w - 1) / kTileW;
  const int ty0 = in.y / kTileH, ty1 = (in.y + in.h - 1) / kTileH;
  for (int ty = ty0; ty <= ty1; ++ty) {
    uint64_t* row = bits_.data() + size_t(ty) * words_;
    for (int w = tx0 / 64; w <= tx1 / 64; ++w) {
      // Bits tx0..tx1 that fall in word w.
      const int lo = std::max(tx0, w * 64) - w * 64, hi = std::min(tx1, w * 64 + 63) - w * 64;
      // For lo 2, hi 5: (1<<6)-1 keeps bits 0..5, and removing bits below 2 leaves 2..5. hi 63 is
      // handled apart because shifting by 64 is undefined in C++.
      row[w] |= (hi == 63 ? ~uint64_t(0) : (uint64_t(1) << (hi + 1)) - 1) & ~((uint64_t(1) << lo) - 1);
    }
  }
}

void CanvasDamage::Cover(const SDL_Rect& r) {
  SDL_Rect in;
  if (!Intersect(r, within_, in)) return;
  for (int ty = in.y / kTileH; ty <= (in.y + in.h - 1) / kTileH; ++ty) {
    for (int tx = in.x / kTileW; tx <= (in.x + in.w - 1) / kTileW; ++tx) {
      const SDL_Rect tile{tx * kTileW, ty * kTileH, kTileW, kTileH};
      SDL_Rect part;
      // Tiles at the right or bottom edge are clipped to the canvas first, so a narrower edge tile
      // can still be wholly covered.
      if (!Intersect(tile, within_, part)) continue;
      if (part.x < in.x || part.y < in.y || part.x + part.w > in.x + in.w || part.y + part.h > in.y + in.h) continue;
      bits_[size_t(ty) * words_ + size_t(tx / 64)] &= ~(uint64_t(1) << (tx % 64));
    }
  }
}

void CanvasDamage::Merge(const CanvasDamage& other) {
  // When the sizes differ, which tiles match is unknown, so every tile is marked.
  if (other.bits_.size() != bits_.size()) {
    All();
    return;
  }
  for (size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
}

void CanvasDamage::Keep(const CanvasDamage& other) {
  if (other.bits_.size() != bits_.size()) return;
  for (size_t i = 0; i < bits_.size(); ++i) bits_[i] &= other.bits_[i];
}

void CanvasDamage::Drop(const CanvasDamage& other) {
  if (other.bits_.size() != bits_.size()) return;
  for (size_t i = 0; i < bits_.size(); ++i) bits_[i] &= ~other.bits_[i];
}

bool CanvasDamage::Any() const {
  return std::any_of(bits_.begin(), bits_.end(), [](uint64_t b) { return b != 0; });
}

bool CanvasDamage::Tile(int tx, int ty) const {
  // No range check: tx must lie below tw_ and ty below th_.
  return (bits_[size_t(ty) * words_ + size_t(tx / 64)] >> (tx % 64)) & 1;
}

bool CanvasDamage::Touches(const SDL_Rect& r) const {
  SDL_Rect in;
  if (!Intersect(r, within_, in)) return false;
  for (int ty = in.y / kTileH; ty <= (in.y + in.h - 1) / kTileH; ++ty)
    for (int tx = in.x / kTileW; tx <= (in.x + in.w - 1) / kTileW; ++tx)
      if (Tile(tx, ty)) return true;
  return false;
}

void CanvasDamage::Count(int& written, int& tiles) const {
  written = 0;
  // Bits past tw_ in a word stay zero, because Add clips to the canvas first, so they never add to
  // the count.
  for (uint64_t b : bits_) written += __builtin_popcountll(b);
  tiles = tw_ * th_;
}

void CanvasWritten(const SDL_Rect& r) {
  // An empty rectangle is dropped before the watchers are walked.
  if (r.w <= 0 || r.h <= 0) return;
  for (CanvasDamage* d : Watchers()) d->Add(r);
}

void CanvasWrittenAll() {
  for (CanvasDamage* d : Watchers()) d->All();
}

}  // namespace platform::internal
