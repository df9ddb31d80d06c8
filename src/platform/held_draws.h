#pragma once
// Shared between the platform's own files only: draws held back as a log of
// what Geometry was asked, by a stretch of reusable drawing (canvas_reuse.cpp)
// or by a whole frame (frame_reuse.cpp), and what both do with them.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/canvas_damage.h"
#include "platform/canvas_reuse.h"

namespace platform {

namespace held {

// One held-back draw as Geometry was asked for it, followed in the log by its
// vertices and indices. The log is compared byte for byte with the last one.
struct Header {
  SDL_Texture* texture;
  SDL_Rect clip;
  SDL_BlendMode mode;
  SDL_Color color;
  int count, index_count, as_triangles;
};

// A held frame marks where a stretch of its own begins and ends: a header
// with no vertices whose `texture` names the stretch's memory; an end's clip
// is what a restore leaves, its colour's alpha whether it was restored.
constexpr int kBeginMark = 2, kEndMark = 3;

// What a stretch starts from, first in its log: the clear under it.
struct Start {
  SDL_Color clear;
};

}  // namespace held

struct ReusableDrawing::Memory {
  std::vector<uint8_t> log;               // this stretch's draws
  std::vector<SDL_Texture*> textures;     // the textures they name
  std::vector<uint8_t> last_log;          // the last stretch's draws
  uint64_t last_time = 0;                 // the texture changes counted then
  std::vector<uint32_t> picture;          // the canvas after the last stretch, when kept
  uint64_t picture_time = 0;              // the texture changes counted when it was kept
  bool picture_valid = false;
  SDL_Rect see_through{0, 0, 0, 0};       // canvas pixels where it shows what lay under it
  SDL_Surface* canvas = nullptr;          // the canvas `picture` belongs to
  uint64_t renderer = 0;
  // Where the canvas may differ from `picture`: written since the picture
  // was last on it.
  internal::CanvasDamage damage;
  // A backdrop (BeginBackdrop): its picture is the whole canvas after its
  // draws, kept whenever they are drawn; `stale` holds the tiles where its
  // draws changed since without being drawn (hidden by later draws).
  bool backdrop = false;
  internal::CanvasDamage stale{false};
};

namespace held {

struct ReuseState {
  ReusableDrawing::Memory* holder = nullptr;  // the stretch holding draws back, if any
  ReusableDrawing::Memory* nested = nullptr;  // a stretch of its own open in a held frame
  uint64_t changes = 1;                       // counts textures refreshed or destroyed
  // Each such texture's count when it changed last. A texture made since
  // under the same name was destroyed under it first.
  std::unordered_map<SDL_Texture*, uint64_t> changed;
  uint64_t forgotten = 0;                     // `changed` was emptied at this count
  bool cleared = false;                       // nothing has touched the canvas since its last clear
  bool clear_pending = false;                 // that clear is still to be made
  SDL_Color clear{0, 0, 0, 0};
};

ReuseState& Reuse();

// No texture among these has changed since the count `since`.
bool Unchanged(const std::vector<SDL_Texture*>& textures, uint64_t since);

template <typename T>
inline void Append(std::vector<uint8_t>& log, const T* data, size_t n) {
  if (n == 0) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  log.insert(log.end(), bytes, bytes + n * sizeof(T));
}

// Makes the clear Cls left for later.
void ClearNow();

// Each held draw of the log in order: f(header, vertices, indices), until f is false.
template <typename F>
inline void EachDraw(const std::vector<uint8_t>& log, F f) {
  size_t at = sizeof(Start);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  while (at < log.size()) {
    Header h;
    std::memcpy(&h, log.data() + at, sizeof h);
    at += sizeof h;
    v.resize(size_t(h.count));
    idx.resize(size_t(h.index_count));
    if (!v.empty()) std::memcpy(v.data(), log.data() + at, v.size() * sizeof(SDL_Vertex));
    at += v.size() * sizeof(SDL_Vertex);
    if (!idx.empty()) std::memcpy(idx.data(), log.data() + at, idx.size() * sizeof(int));
    at += idx.size() * sizeof(int);
    if (h.as_triangles >= kBeginMark) continue;
    if (!f(h, v.data(), idx.data())) return;
  }
}

// Draws the held-back log, in order, as it would have been drawn.
void Replay(const std::vector<uint8_t>& log);
// Draws what was held back and holds back nothing more this stretch.
void Release();
void CopyRows(uint8_t* to, int to_pitch, const uint8_t* from, int from_pitch, int rows, size_t row);
// Fills the rectangle `r` (canvas pixels, inside the canvas) with `value`:
// its first row pixel by pixel, the others copied from it (the compiler's
// loop stores a pixel at a time, the copy many).
void FillRows(SDL_Surface* canvas, const SDL_Rect& r, uint32_t value);
// Copies the pixels of `r` (canvas pixels) from `picture`, a copy of the
// rectangle `whole` of the canvas, back onto the canvas, except those in `leave`.
void RestoreFrom(SDL_Surface* canvas, const std::vector<uint32_t>& picture, const SDL_Rect& whole, const SDL_Rect& r,
                 const SDL_Rect& leave);
// A stretch right after a clear: `backdrop` for BeginBackdrop; `leave` what
// a restore leaves.
void Begin(ReusableDrawing::Memory& m, bool backdrop = false);
bool End(ReusableDrawing::Memory& m, const SDL_Rect& leave);

// Whole frames (frame_reuse.cpp). A frame held back is the holder; a
// stretch may open inside it, marked in its log and restored when it is drawn.
void BeginFrame(SDL_Color clear);
void FrameReleased(const ReusableDrawing::Memory* m);
bool HoldingFrame();
bool FrameNames(SDL_Texture* texture);
bool NestInFrame();
void OpenInFrame(ReusableDrawing::Memory& m);
bool EndInFrame(ReusableDrawing::Memory& m, const SDL_Rect& leave);
void ForgettingInFrame(const ReusableDrawing::Memory* m);

}  // namespace held

}  // namespace platform
