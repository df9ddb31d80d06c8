#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/canvas_damage.h"
#include "platform/held_draws.h"
#include "platform/sdl_internal.h"

namespace platform {

namespace held {

// Both halves earn their place, with the still screens left undrawn by the
// widget manager (road benchmark, medians of three runs side by side, both
// layouts): without the skip of a frame that repeats the last, the comic's
// pages that grow slowly cost 1.4-2.4 times their CPU (page 2 at 1280x800:
// 14.6% of a core instead of 6.5%); drawn whole where it changes instead of
// compared, a frame costs the villages 1.4-2.6 times theirs (20.6% instead
// of 8.1%), the levels 1.4-1.9, the build dialog 3.1-3.6.
//
// A frame from its clear to its flip, held back whole and compared draw by
// draw with the frame before: what lies in neither the draws that differ
// (unless an unchanged opaque draw covers them after) nor anything written
// outside a frame is on the canvas already, so only the tiles those touch
// are drawn again, each draw clipped to them. Stretches of
// their own inside it are marked in its log: one whose picture is restored
// is copied from its picture there instead of drawn.
struct FrameDraw {
  size_t at = 0;                // its header's place in the log
  size_t size = 0;              // header, vertices and indices, in bytes
  uint64_t hash = 0;
  SDL_Texture* texture = nullptr;
  SDL_Rect bounds{0, 0, 0, 0};  // canvas pixels it may touch
  int mark = 0;                 // kBeginMark, kEndMark or 0 for a draw
  ReusableDrawing::Memory* stretch = nullptr;  // a mark's stretch
  bool restored = false;        // an end mark's stretch is restored
};

struct WholeFrame {
  // Holds the frame's draws; its damage gathers what was written since the
  // last frame was drawn and what is to be drawn again.
  ReusableDrawing::Memory memory;
  bool holding = false;
  bool started = false;   // cleared since the last flip
  bool touched = false;   // read or drawn before its flip, or cleared twice
  bool clean = false;     // the last frame went from one clear to its flip untouched
  int direct = 0;         // frames still drawn whole, uncompared, after a busy one
  int direct_run = 0;     // how many the next busy frame sends that way
  int busy_row = 0;       // frames drawn whole in a row before this one
  bool compare = true;    // this frame is compared with the last where it repeats it not
  std::vector<ReusableDrawing::Memory*> stretches;  // those marked in the held log
  std::vector<uint8_t> last_log;
  std::vector<FrameDraw> last;
  bool last_valid = false;  // the canvas shows last_log drawn
  uint64_t last_drawn = 0;  // the texture changes counted when it was drawn
  SDL_Surface* canvas = nullptr;
  uint64_t renderer = 0;
  internal::CanvasDamage changes;  // where this frame's draws differ, while they are compared
  // Where a backdrop's own draws differ, and where only the draws after it do.
  internal::CanvasDamage inner{false}, outer{false};
};

// Made at first use and never destroyed, as Reuse().
WholeFrame& Whole() {
  static auto* frame = new WholeFrame();
  return *frame;
}

// A frame whose draws differ on more than this share of the tiles is drawn
// whole. After three such frames in a row the next frames that do not repeat
// the last one are drawn whole too, which costs less than comparing them
// (one that does is still not drawn: a comic page's picture grows by a pixel
// now and then and draws nothing between): at first a few, twice as many
// after each busy frame that ends such a run, up to the most. A screen that
// is busy now and then (a burst of smoke over a quiet village) is soon
// compared again, one busy throughout (a level at play) soon compared
// seldom. A busy frame now and then sends none: the village's light steps
// about twice a second at dusk, and the 16 frames after each step, drawn
// whole, cost it far more than compared.
constexpr int kBusyPercent = 50;
constexpr int kBusyRowBeforeDirect = 3;
constexpr int kDirectFrames = 16, kMostDirectFrames = 256;

void FrameReleased(const ReusableDrawing::Memory* m) {
  WholeFrame& f = Whole();
  if (m != &f.memory) return;
  f.holding = false;
  f.touched = true;
  f.last_valid = false;
  f.stretches.clear();
  Reuse().nested = nullptr;
}

// A stretch may open inside a held frame when none is open, and one after a
// clear only as the frame's first.
bool NestInFrame() {
  WholeFrame& f = Whole();
  return Reuse().holder == &f.memory && !Reuse().nested && f.memory.log.size() == sizeof(Start);
}

void Mark(int kind, ReusableDrawing::Memory& m, const SDL_Rect& rect, bool restored) {
  Header h;
  std::memset(&h, 0, sizeof h);
  h.texture = reinterpret_cast<SDL_Texture*>(&m);
  h.clip = rect;
  h.color.a = restored ? 1 : 0;
  h.as_triangles = kind;
  Append(Whole().memory.log, &h, 1);
}

void OpenInFrame(ReusableDrawing::Memory& m) {
  Reuse().nested = &m;
  Whole().stretches.push_back(&m);
  Mark(kBeginMark, m, SDL_Rect{0, 0, 0, 0}, false);
}

// Its picture is restored, as End would decide, when the frame is drawn.
bool EndInFrame(ReusableDrawing::Memory& m, const SDL_Rect& leave) {
  Reuse().nested = nullptr;
  const bool restored = internal::RendererGeneration() == m.renderer && internal::SoftwareCanvas() == m.canvas &&
                        m.picture_valid && !(m.backdrop && m.stale.Any()) &&
                        m.log == m.last_log && Unchanged(m.textures, m.picture_time);
  Mark(kEndMark, m, leave, restored);
  return restored;
}

// A stretch's memory going while the held frame names it: the frame is drawn.
void ForgettingInFrame(const ReusableDrawing::Memory* m) {
  const auto& named = Whole().stretches;
  if (std::find(named.begin(), named.end(), m) != named.end()) Release();
}

void BeginFrame(SDL_Color clear) {
  WholeFrame& f = Whole();
  const bool clean = f.clean;
  f.touched = f.started;
  f.started = true;
  f.clean = false;
  SDL_Surface* canvas = internal::SoftwareCanvas();
  if (canvas != f.canvas || internal::RendererGeneration() != f.renderer ||
      !f.memory.damage.SizedFor(canvas->w, canvas->h)) {
    f.canvas = canvas;
    f.renderer = internal::RendererGeneration();
    f.memory.renderer = f.renderer;
    f.memory.canvas = canvas;
    f.memory.damage.Reset(canvas->w, canvas->h);
    f.last_valid = false;
  }
  if (!clean || f.touched) return;
  f.compare = f.direct == 0;
  if (f.direct > 0) --f.direct;
  ReusableDrawing::Memory& m = f.memory;
  m.log.clear();
  m.textures.clear();
  f.stretches.clear();
  Start start;
  std::memset(&start, 0, sizeof start);
  start.clear = clear;
  Append(m.log, &start, 1);
  f.holding = true;
  Reuse().holder = &m;
}

uint64_t HashBytes(const uint8_t* p, size_t n) {
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(p), n));
}

// Each entry of a held frame's log with its place, bytes and bounds.
std::vector<FrameDraw> FrameDraws(const std::vector<uint8_t>& log) {
  std::vector<FrameDraw> draws;
  size_t at = sizeof(Start);
  while (at < log.size()) {
    Header h;
    std::memcpy(&h, log.data() + at, sizeof h);
    FrameDraw d;
    d.at = at;
    d.size = sizeof h + size_t(h.count) * sizeof(SDL_Vertex) + size_t(h.index_count) * sizeof(int);
    d.hash = HashBytes(log.data() + at, d.size);
    if (h.as_triangles >= kBeginMark) {
      d.mark = h.as_triangles;
      d.stretch = reinterpret_cast<ReusableDrawing::Memory*>(h.texture);
      d.restored = h.color.a != 0;
    } else {
      d.texture = h.texture;
      static std::vector<SDL_Vertex> v;  // reused: hundreds of draws a frame
      v.resize(size_t(h.count));
      if (!v.empty()) std::memcpy(v.data(), log.data() + at + sizeof h, v.size() * sizeof(SDL_Vertex));
      const SDL_Rect b = internal::DrawBounds(v.data(), h.count);
      if (!internal::Intersect(b, h.clip, d.bounds)) d.bounds = SDL_Rect{0, 0, 0, 0};
    }
    at += d.size;
    draws.push_back(d);
  }
  return draws;
}

// The draw at `d` of `log`: f(header, vertices, indices).
template <typename F>
void DrawOf(const std::vector<uint8_t>& log, const FrameDraw& d, F f) {
  Header h;
  std::memcpy(&h, log.data() + d.at, sizeof h);
  static std::vector<SDL_Vertex> v;
  static std::vector<int> idx;
  v.resize(size_t(h.count));
  idx.resize(size_t(h.index_count));
  const uint8_t* p = log.data() + d.at + sizeof h;
  if (!v.empty()) std::memcpy(v.data(), p, v.size() * sizeof(SDL_Vertex));
  p += v.size() * sizeof(SDL_Vertex);
  if (!idx.empty()) std::memcpy(idx.data(), p, idx.size() * sizeof(int));
  f(h, v.data(), idx.data());
}

// Marks the tiles the draw's triangles may touch.
void MarkTriangles(const std::vector<uint8_t>& log, const FrameDraw& d, internal::CanvasDamage& damage) {
  if (d.mark) return;
  DrawOf(log, d, [&](const Header& h, const SDL_Vertex* v, const int* idx) {
    for (int i = 0; i + 2 < h.index_count; i += 3) {
      SDL_Vertex corners[3];
      bool ok = true;
      for (int k = 0; k < 3; ++k) {
        const int n = idx[i + k];
        ok = ok && n >= 0 && n < h.count;
        if (ok) corners[k] = v[n];
      }
      SDL_Rect in;
      const SDL_Rect b = ok ? internal::DrawBounds(corners, 3) : h.clip;
      if (internal::Intersect(b, h.clip, in)) damage.Add(in);
    }
    if (h.index_count < 3) damage.Add(d.bounds);
  });
}

int PercentOf(const internal::CanvasDamage& damage) {
  int tiles = 0, all = 0;
  damage.Count(tiles, all);
  return all > 0 ? tiles * 100 / all : 100;
}

// One triangle of a draw, its corners as drawn.
struct Corners {
  SDL_Vertex v[3];
  bool operator==(const Corners& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};

std::vector<Corners> TrianglesOf(const std::vector<uint8_t>& log, const FrameDraw& d, SDL_Rect& clip) {
  std::vector<Corners> out;
  DrawOf(log, d, [&](const Header& h, const SDL_Vertex* v, const int* idx) {
    clip = h.clip;
    for (int i = 0; i + 2 < h.index_count; i += 3) {
      Corners c;
      std::memset(&c, 0, sizeof c);
      for (int k = 0; k < 3; ++k)
        if (idx[i + k] >= 0 && idx[i + k] < h.count) c.v[k] = v[idx[i + k]];
      out.push_back(c);
    }
  });
  return out;
}

// Two draws of one texture, blend, colour and clip differ only where their
// triangles do: matched in order, the same triangles draw the same pixels
// (a batch of boxes or lights where one has moved).
bool MarkTriangleChanges(const std::vector<uint8_t>& old_log, const FrameDraw& old_draw,
                         const std::vector<uint8_t>& log, const FrameDraw& d, internal::CanvasDamage& damage) {
  Header a, b;
  std::memcpy(&a, old_log.data() + old_draw.at, sizeof a);
  std::memcpy(&b, log.data() + d.at, sizeof b);
  if (old_draw.mark || d.mark || a.texture != b.texture || a.mode != b.mode || std::memcmp(&a.color, &b.color, sizeof a.color) != 0 ||
      !SDL_RectEquals(&a.clip, &b.clip) || a.as_triangles != b.as_triangles)
    return false;
  SDL_Rect clip;
  const std::vector<Corners> before = TrianglesOf(old_log, old_draw, clip), after = TrianglesOf(log, d, clip);
  const auto mark = [&](const Corners& c) {
    SDL_Rect in;
    const SDL_Rect bounds = internal::DrawBounds(c.v, 3);
    if (internal::Intersect(bounds, clip, in)) damage.Add(in);
  };
  constexpr size_t kLookAhead = 16;
  size_t next = 0;
  for (const Corners& c : after) {
    size_t found = before.size();
    for (size_t k = next; k < before.size() && k < next + kLookAhead; ++k)
      if (before[k] == c) {
        found = k;
        break;
      }
    if (found == before.size()) {
      mark(c);
      continue;
    }
    for (; next < found; ++next) mark(before[next]);
    next = found + 1;
  }
  for (; next < before.size(); ++next) mark(before[next]);
  return true;
}

// Unmarks in `damage` the tiles an unchanged draw covers with opaque
// texels: whatever the draws before it changed there, it hides again.
void MarkCovered(const std::vector<uint8_t>& log, const FrameDraw& d, internal::CanvasDamage& damage) {
  if (d.mark || !damage.Touches(d.bounds)) return;  // nothing marked under it yet
  Header h;
  std::memcpy(&h, log.data() + d.at, sizeof h);
  if (h.as_triangles || !internal::ReplacesSome(h.texture, h.mode, h.color)) return;
  DrawOf(log, d, [&](const Header& head, const SDL_Vertex* v, const int* idx) {
    internal::EachCover(head.texture, head.mode, head.color, head.clip, v, head.count, idx, head.index_count, false,
                        [&](const SDL_Rect& r) { damage.Cover(r); });
  });
}

// Marks in `damage` where the frame's draws differ from the last frame's:
// draws matched in order, byte for byte and with textures unchanged since,
// draw the same pixels over the same pixels, and what an unchanged opaque
// draw covers shows it alone. `damage` holds nothing else: a cover unmarks.
// `inner`, when given, takes what `damage` holds once the entry `split` of
// `now` is passed (a backdrop's end), if it matches the last frame's: false
// when it does not.
bool MarkChanges(const WholeFrame& f, const std::vector<uint8_t>& log, const std::vector<FrameDraw>& now,
                 internal::CanvasDamage& damage, size_t split = SIZE_MAX, internal::CanvasDamage* inner = nullptr) {
  bool split_matched = false;
  const ReuseState& c = Reuse();
  const auto changed = [&](SDL_Texture* t) {
    if (!t) return false;
    const auto it = c.changed.find(t);
    return it != c.changed.end() && it->second > f.last_drawn;
  };
  // The last frame's draws by hash, in order within each: a draw is matched
  // however many changed ones (a sky full of moving flakes) lie between.
  static std::vector<std::pair<uint64_t, size_t>> by_hash;  // reused: hundreds of draws a frame
  by_hash.clear();
  for (size_t k = 0; k < f.last.size(); ++k) by_hash.emplace_back(f.last[k].hash, k);
  std::sort(by_hash.begin(), by_hash.end());
  size_t next = 0;  // the first draw of the last frame not yet passed
  for (size_t i = 0; i < now.size(); ++i) {
    const FrameDraw& d = now[i];
    size_t found = f.last.size();
    if (!changed(d.texture)) {
      for (auto it = std::lower_bound(by_hash.begin(), by_hash.end(), std::make_pair(d.hash, next));
           it != by_hash.end() && it->first == d.hash; ++it) {
        const FrameDraw& o = f.last[it->second];
        if (o.size == d.size && std::memcmp(f.last_log.data() + o.at, log.data() + d.at, d.size) == 0) {
          found = it->second;
          break;
        }
      }
    }
    if (found == f.last.size()) {
      // The next draw of the last frame, if it is this one changed.
      if (next < f.last.size() && !changed(d.texture) &&
          MarkTriangleChanges(f.last_log, f.last[next], log, d, damage)) {
        ++next;
        continue;
      }
      MarkTriangles(log, d, damage);
      continue;
    }
    for (; next < found; ++next) MarkTriangles(f.last_log, f.last[next], damage);
    next = found + 1;
    MarkCovered(log, d, damage);
    if (i == split && inner) {
      *inner = damage;
      split_matched = true;
    }
  }
  for (; next < f.last.size(); ++next) MarkTriangles(f.last_log, f.last[next], damage);
  return split_matched;
}

// A backdrop drawn whole: its picture is the canvas now.
void KeepBackdrop(ReusableDrawing::Memory& m, SDL_Surface* canvas) {
  ClearNow();  // one that drew nothing holds the clear
  SDL_RenderFlush(internal::Renderer());
  const size_t row = size_t(canvas->w) * 4;
  m.picture.resize(size_t(canvas->w) * canvas->h);
  CopyRows(reinterpret_cast<uint8_t*>(m.picture.data()), int(row), static_cast<uint8_t*>(canvas->pixels), canvas->pitch,
           canvas->h, row);
  m.picture_valid = true;
  m.picture_time = Reuse().changes;
  m.canvas = canvas;
  m.renderer = internal::RendererGeneration();
  m.stale.Reset(canvas->w, canvas->h);
  m.stale.Clear();
  m.last_log.swap(m.log);
  m.last_time = Reuse().changes;
  m.log.clear();
  m.textures.clear();
}

// A backdrop drawn in the pieces `drawn`: the picture takes them in, and
// the pieces `kept` are restored from it.
void PatchBackdrop(ReusableDrawing::Memory& m, SDL_Surface* canvas, const std::vector<SDL_Rect>& drawn,
                   const std::vector<SDL_Rect>& kept) {
  SDL_RenderFlush(internal::Renderer());
  const SDL_Rect all{0, 0, canvas->w, canvas->h};
  for (const SDL_Rect& piece : drawn) {
    const auto* from = static_cast<uint8_t*>(canvas->pixels) + size_t(piece.y) * canvas->pitch + size_t(piece.x) * 4;
    auto* to = reinterpret_cast<uint8_t*>(m.picture.data() + size_t(piece.y) * canvas->w + size_t(piece.x));
    CopyRows(to, canvas->w * 4, from, canvas->pitch, piece.h, size_t(piece.w) * 4);
  }
  for (const SDL_Rect& piece : kept) RestoreFrom(canvas, m.picture, all, piece, SDL_Rect{0, 0, 0, 0});
  m.picture_time = Reuse().changes;
  m.last_log.swap(m.log);
  m.last_time = Reuse().changes;
  m.log.clear();
  m.textures.clear();
}

// The backdrop's picture holds its draws as the last frame made them, over
// the clear this frame starts from, except where it is stale.
bool BackdropKept(const ReusableDrawing::Memory& m, const SDL_Surface* canvas) {
  return m.picture_valid && m.canvas == canvas && internal::RendererGeneration() == m.renderer &&
         m.picture.size() == size_t(canvas->w) * canvas->h && m.stale.SizedFor(canvas->w, canvas->h) &&
         m.log.size() >= sizeof(Start) && m.last_log.size() >= sizeof(Start) &&
         std::memcmp(m.log.data(), m.last_log.data(), sizeof(Start)) == 0;
}

// Whether `inner` lies wholly inside `outer`; an empty `inner` does.
bool Inside(const SDL_Rect& inner, const SDL_Rect& outer) {
  return inner.w <= 0 || inner.h <= 0 ||
         (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
          inner.y + inner.h <= outer.y + outer.h);
}

// The frame's own draws (outside its stretches) that a later one of its own
// hides wholly: every pixel they may touch is replaced by opaque texels drawn
// after them, whatever lay under those (a comic page left under the one that
// has faded in over it). Left out, they change no pixel of the frame. The
// largest few covers are looked at, each a tile at least.
std::vector<char> Hidden(const std::vector<uint8_t>& log, const std::vector<FrameDraw>& draws) {
  constexpr int kMostCovers = 8;
  constexpr int kLeast = internal::CanvasDamage::kTileW * internal::CanvasDamage::kTileH;
  std::vector<char> hidden(draws.size(), 0);
  std::vector<SDL_Rect> covers;
  const auto area = [](const SDL_Rect& r) { return int64_t(r.w) * r.h; };
  int depth = 0;  // stretches open, counted from the end
  for (size_t i = draws.size(); i-- > 0;) {
    const FrameDraw& d = draws[i];
    if (d.mark) {
      depth += d.mark == kEndMark ? 1 : -1;
      continue;
    }
    if (depth != 0) continue;
    if (std::any_of(covers.begin(), covers.end(), [&](const SDL_Rect& c) { return Inside(d.bounds, c); })) {
      hidden[i] = 1;
      continue;
    }
    Header h;
    std::memcpy(&h, log.data() + d.at, sizeof h);
    if (h.as_triangles || !internal::ReplacesSome(h.texture, h.mode, h.color)) continue;
    DrawOf(log, d, [&](const Header& head, const SDL_Vertex* v, const int* idx) {
      internal::EachCover(head.texture, head.mode, head.color, head.clip, v, head.count, idx, head.index_count, false,
                          [&](const SDL_Rect& r) {
                            if (area(r) < kLeast) return;
                            if (covers.size() < size_t(kMostCovers)) {
                              covers.push_back(r);
                              return;
                            }
                            const auto least = std::min_element(covers.begin(), covers.end(), [&](auto& a, auto& b) {
                              return area(a) < area(b);
                            });
                            if (area(*least) < area(r)) *least = r;
                          });
    });
  }
  return hidden;
}

// Draws a held frame's log as it would have been drawn, its stretches
// restored or drawn and kept as they decide. A backdrop's picture is taken
// only when `keep_backdrop`: in a busy run it would be a canvas copied every
// frame for a picture that the next frame's changes make useless.
void ReplayFrame(const std::vector<uint8_t>& log, const std::vector<FrameDraw>& draws, const std::vector<char>& hidden,
                 const std::vector<ReusableDrawing::Memory*>& stretches, bool keep_backdrop) {
  const auto known = [&](ReusableDrawing::Memory* m) {
    return std::find(stretches.begin(), stretches.end(), m) != stretches.end();
  };
  for (size_t i = 0; i < draws.size(); ++i) {
    const FrameDraw& d = draws[i];
    if (hidden[i]) continue;
    if (d.mark && known(d.stretch) && d.stretch->backdrop) {
      if (d.mark == kEndMark && keep_backdrop) {
        KeepBackdrop(*d.stretch, internal::SoftwareCanvas());
      } else if (d.mark == kEndMark) {
        d.stretch->picture_valid = false;
        d.stretch->log.clear();
        d.stretch->textures.clear();
      }
    } else if (d.mark == kBeginMark && known(d.stretch)) {
      Begin(*d.stretch);
    } else if (d.mark == kEndMark && known(d.stretch)) {
      Header h;
      std::memcpy(&h, log.data() + d.at, sizeof h);
      End(*d.stretch, h.clip);
    } else if (!d.mark) {
      DrawOf(log, d, [](const Header& h, const SDL_Vertex* v, const int* idx) {
        internal::DrawHeld(h.texture, h.mode, h.color, h.clip, v, h.count, idx, h.index_count, h.as_triangles != 0);
      });
    }
  }
}

// A held frame whose draws are the last frame's, byte for byte, over the
// canvas that frame left and with none of its textures changed since: the
// canvas shows it already, so nothing is drawn, and so nothing is shown
// (the most common frame of a screen that stands still). False, with
// nothing done, when it is any other frame.
bool Repeated(WholeFrame& f) {
  ReusableDrawing::Memory& m = f.memory;
  ReuseState& c = Reuse();
  if (!f.last_valid || f.last_drawn < c.forgotten || m.damage.Any() || m.log != f.last_log ||
      !Unchanged(m.textures, f.last_drawn))
    return false;
  // Its stretches, if any, are all restored, as in the last frame.
  for (const FrameDraw& d : f.last)
    if (d.mark == kEndMark && !d.restored) return false;
  for (const FrameDraw& d : f.last) {
    if (d.mark != kEndMark) continue;
    d.stretch->log.clear();
    d.stretch->textures.clear();
  }
  c.clear_pending = false;
  c.cleared = false;
  f.direct_run = 0;
  f.busy_row = 0;
  f.last_drawn = c.changes;
  m.log.clear();
  m.textures.clear();
  return true;
}

// Draws the held frame where it differs from the last one, or whole.
void EndFrame() {
  WholeFrame& f = Whole();
  ReusableDrawing::Memory& m = f.memory;
  f.holding = false;
  Reuse().holder = nullptr;
  Reuse().nested = nullptr;
  std::vector<ReusableDrawing::Memory*> stretches;
  stretches.swap(f.stretches);
  SDL_Surface* canvas = internal::SoftwareCanvas();
  if (canvas != f.canvas || internal::RendererGeneration() != f.renderer) {
    m.log.clear();
    f.last_valid = false;
    return;
  }
  if (Repeated(f)) return;
  std::vector<FrameDraw> now = FrameDraws(m.log);
  const std::vector<char> hidden = Hidden(m.log, now);
  internal::CanvasDamage& damage = m.damage;
  const ReuseState& c = Reuse();
  bool whole = !f.compare || !f.last_valid || f.last_drawn < c.forgotten ||
               std::memcmp(m.log.data(), f.last_log.data(), sizeof(Start)) != 0;
  // Each stretch's span: restored ones are copied, not drawn.
  std::vector<size_t> span_end(now.size(), 0);
  std::vector<char> skipped(now.size(), 0);
  // A backdrop drawn where its own draws changed, restored where only later ones did.
  ReusableDrawing::Memory* backdrop = nullptr;
  size_t backdrop_end = 0;
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i].mark != kBeginMark) continue;
    size_t e = i + 1;
    while (e < now.size() && !(now[e].mark == kEndMark && now[e].stretch == now[i].stretch)) ++e;
    ReusableDrawing::Memory* s = now[i].stretch;
    const bool backdrop_in_pieces = e < now.size() && s->backdrop && !now[e].restored && BackdropKept(*s, canvas);
    // One after a clear whose draws changed (a level's still picture whose
    // pictures moved) is drawn whole with the frame, and its picture kept
    // again once its draws repeat.
    if (e == now.size() || (!now[e].restored && !backdrop_in_pieces)) {
      whole = true;
      break;
    }
    span_end[i] = e;
    if (backdrop_in_pieces) {
      backdrop = s;
      backdrop_end = e;
    } else {
      std::fill(skipped.begin() + i + 1, skipped.begin() + e, 1);
    }
  }
  internal::CanvasDamage& inner = f.inner;
  if (!inner.SizedFor(canvas->w, canvas->h)) inner.Reset(canvas->w, canvas->h);
  inner.Clear();
  if (!whole) {
    internal::CanvasDamage& changes = f.changes;
    if (!changes.SizedFor(canvas->w, canvas->h)) changes.Reset(canvas->w, canvas->h);
    changes.Clear();
    const bool split = MarkChanges(f, m.log, now, changes, backdrop ? backdrop_end : SIZE_MAX, &inner);
    damage.Merge(changes);
    if (backdrop) {
      if (!split) inner.All();
      inner.Merge(backdrop->stale);
    }
  }
  const auto busy = [&] {
    if (whole || PercentOf(damage) <= kBusyPercent) return;
    whole = true;
    if (f.busy_row + 1 >= kBusyRowBeforeDirect) {
      f.direct_run = std::clamp(f.direct_run * 2, kDirectFrames, kMostDirectFrames);
      f.direct = f.direct_run;
    }
  };
  busy();
  // Redrawn in pieces, a draw must show the same pixels however it is
  // clipped; one that may not (SDL's stretches) is drawn again whole, once,
  // and what lies under it with it.
  std::vector<char> whole_draw(now.size(), 0);
  for (bool grew = !whole; grew;) {
    grew = false;
    for (size_t i = 0; i < now.size(); ++i) {
      const FrameDraw& d = now[i];
      if (d.mark || skipped[i] || hidden[i] || whole_draw[i] || !damage.Touches(d.bounds)) continue;
      DrawOf(m.log, d, [&](const Header& h, const SDL_Vertex* v, const int* idx) {
        whole_draw[i] = !internal::ClipsExactly(h.texture, h.mode, h.color, v, h.count, idx, h.index_count,
                                                h.as_triangles != 0);
      });
      if (whole_draw[i]) {
        damage.Add(d.bounds);
        if (backdrop && i < backdrop_end) inner.Add(d.bounds);
        grew = true;
      }
    }
  }
  busy();
  if (!whole) f.direct_run = 0;  // compared, and quiet enough
  f.busy_row = whole ? f.busy_row + 1 : 0;
  if (whole) {
    ReplayFrame(m.log, now, hidden, stretches, f.compare);
    ClearNow();
  } else {
    Reuse().clear_pending = false;
    const auto runs = [](const internal::CanvasDamage& tiles, std::vector<SDL_Rect>& pieces) {
      tiles.EachRun([&](const SDL_Rect& r) {
        // Runs over the same columns in the row of tiles above grow down.
        for (SDL_Rect& p : pieces)
          if (p.x == r.x && p.w == r.w && p.y + p.h == r.y) {
            p.h += r.h;
            return;
          }
        pieces.push_back(r);
      });
    };
    // With a backdrop: the pieces where it is drawn, those where it is
    // restored, and both, in which the draws after it are drawn.
    std::vector<SDL_Rect> pieces, drawn, kept;
    if (backdrop) {
      internal::CanvasDamage& outer = f.outer;
      outer = damage;
      outer.Drop(inner);
      backdrop->stale = inner;
      backdrop->stale.Drop(damage);
      inner.Keep(damage);
      runs(inner, drawn);
      runs(outer, kept);
      pieces = drawn;
      pieces.insert(pieces.end(), kept.begin(), kept.end());
    } else {
      runs(damage, pieces);
    }
    SDL_RenderFlush(internal::Renderer());
    const SDL_Rect all{0, 0, canvas->w, canvas->h};
    const Uint32 clear = SDL_MapRGBA(canvas->format, c.clear.r, c.clear.g, c.clear.b, 255);
    const bool first_restored = !now.empty() && now[0].mark == kBeginMark && span_end[0] && now[span_end[0]].restored;
    for (const SDL_Rect& piece : backdrop ? drawn : pieces) {
      if (!first_restored) FillRows(canvas, piece, clear);
      internal::CanvasWritten(piece);
    }
    // Draw by draw, so that one drawn whole lands between those before and after it.
    for (size_t i = 0; i < now.size(); ++i) {
      const FrameDraw& d = now[i];
      if (d.mark == kBeginMark && span_end[i] && now[span_end[i]].restored) {
        ReusableDrawing::Memory& s = *d.stretch;
        SDL_RenderFlush(internal::Renderer());
        for (const SDL_Rect& piece : pieces) RestoreFrom(canvas, s.picture, all, piece, {});
        s.log.clear();
        s.textures.clear();
        i = span_end[i];
        continue;
      }
      if (d.mark == kEndMark && backdrop && i == backdrop_end) {
        PatchBackdrop(*backdrop, canvas, drawn, kept);
        continue;
      }
      if (d.mark || hidden[i] || !damage.Touches(d.bounds)) continue;
      DrawOf(m.log, d, [&](const Header& h, const SDL_Vertex* v, const int* idx) {
        const auto draw = [&](const SDL_Rect& clip) {
          internal::DrawHeld(h.texture, h.mode, h.color, clip, v, h.count, idx, h.index_count, h.as_triangles != 0);
        };
        if (whole_draw[i]) {
          draw(h.clip);
          return;
        }
        for (const SDL_Rect& piece : backdrop && i < backdrop_end ? drawn : pieces) {
          SDL_Rect in, clip;
          if (internal::Intersect(d.bounds, piece, in) && internal::Intersect(h.clip, piece, clip)) draw(clip);
        }
      });
    }
  }
  f.last_log.swap(m.log);
  f.last.swap(now);
  f.last_valid = true;
  f.last_drawn = c.changes;
  m.log.clear();
  m.textures.clear();
  damage.Clear();
  Reuse().cleared = false;
}

bool HoldingFrame() { return Reuse().holder == &Whole().memory; }

bool FrameNames(SDL_Texture* texture) {
  const std::vector<SDL_Texture*>& named = Whole().memory.textures;
  return std::find(named.begin(), named.end(), texture) != named.end();
}

}  // namespace held

namespace internal {

using namespace held;

void CanvasRead() {
  Whole().touched = true;
  CanvasTouched();
}

void FrameFlipping() {
  WholeFrame& f = Whole();
  if (f.holding && Reuse().holder == &f.memory) {
    EndFrame();
  } else {
    f.last_valid = false;
  }
  f.clean = f.started && !f.touched;
  f.started = false;
  f.touched = false;
}

}  // namespace internal

}  // namespace platform
