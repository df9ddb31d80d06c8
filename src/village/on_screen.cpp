/*
 * Works out which part of the village the current drawing state shows, so that work off screen can
 * be skipped. WindowOfDrawState maps the viewport back through the origin and scale into a
 * ScreenWindow. DrawFansOnScreen and EmitterOnScreen test bounding boxes against that window.
 * ColumnsShowing finds the screen columns left visible between the side bars, using OpaqueColumns,
 * which scans a bar's first frame once and caches up to 8 results.
 */
#include "village/on_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "framework/media/canvas_placement.h"
#include "framework/media/particles.h"
#include "framework/media/poly_anim.h"
#include "platform/graphics_state.h"

namespace kelp {

void OpaqueColumns(const platform::ImageRef& image, int& from, int& to) {
  // The result is the empty run (0, 0) when the image is null or has no column that is opaque all
  // the way down.
  from = to = 0;
  if (!image) return;
  // Kept for the last few pictures asked about (the side bars), each held
  // so that its address names it alone.
  struct Known {
    platform::ImageRef image;
    int from, to;
  };
  // This cache is shared by all calls. Entries sit in the order they were added, oldest first.
  static std::vector<Known> known;
  for (const Known& k : known)
    if (k.image == image) {
      from = k.from;
      to = k.to;
      return;
    }
  if (const platform::PixmapRef p = image->Frame(0)) {
    // Every column starts as opaque. A single pixel whose top byte is not 0xFF clears it.
    std::vector<char> opaque(static_cast<size_t>(p->Width()), 1);
    for (int y = 0; y < p->Height(); ++y)
      for (int x = 0; x < p->Width(); ++x)
        if (p->ReadPixel(x, y) >> 24 != 0xFFu) opaque[static_cast<size_t>(x)] = 0;
    // Finds the longest run of opaque columns; on a tie the first run wins, because only a
    // strictly longer run replaces it. For example, flags 1 1 0 1 1 1 give from 3, to 6. The step
    // to end + 1 skips the column that ended the run.
    for (int x = 0; x < p->Width();) {
      int end = x;
      while (end < p->Width() && opaque[static_cast<size_t>(end)]) ++end;
      if (end - x > to - from) from = x, to = end;
      x = end + 1;
    }
  }
  // Once 8 entries are held, the oldest is dropped.
  if (known.size() >= 8) known.erase(known.begin());
  known.push_back({image, from, to});
}

void ColumnsShowing(int& from, int& to) {
  from = 0;
  to = VirtualWidth;
  for (const bool right : {false, true}) {
    platform::ImageRef bar;
    float x = 0.0f, y = 0.0f;
    // A bar counts only if it spans the whole virtual height: its top at or above 0 and its bottom
    // at or below VirtualHeight.
    if (!SideBarPlace(right, bar, x, y) || y - bar->HandleY() > 0.0f ||
        static_cast<float>(bar->Height()) - bar->HandleY() + y < static_cast<float>(VirtualHeight))
      continue;
    int first = 0, end = 0;
    OpaqueColumns(bar, first, end);
    // Whole virtual columns the bar's opaque run covers, from the screen's edge in.
    const float left = x - bar->HandleX();
    // A right bar lowers `to` to where its opaque run begins, but only if that run reaches the
    // right edge. A left bar raises `from` to where its run ends, but only if the run starts at or
    // left of 0. For example, a left bar at -10 with run 0..60 gives from 50.
    if (right) {
      if (left + static_cast<float>(end) >= static_cast<float>(VirtualWidth))
        to = std::min(to, std::max(static_cast<int>(std::ceil(left + static_cast<float>(first))), 0));
    } else if (left + static_cast<float>(first) <= 0.0f) {
      from = std::max(from, std::min(static_cast<int>(std::floor(left + static_cast<float>(end))), VirtualWidth));
    }
  }
  // Bars that overlap give an empty range instead of a reversed one.
  if (to < from) to = from;
}

bool ScreenWindow::Touches(float bx0, float by0, float bx1, float by1) const {
  // Boxes that only touch at an edge still count as touching.
  return bx1 >= x0 && bx0 <= x1 && by1 >= y0 && by0 <= y1;
}

ScreenWindow WindowOfDrawState() {
  const platform::DrawState& s = platform::State();
  constexpr float kAll = std::numeric_limits<float>::max();
  // Turned or mirrored, the window is no rectangle of village coordinates: everything counts.
  if (s.iy != 0.0f || s.jx != 0.0f || !(s.ix > 0.0f) || !(s.jy > 0.0f)) return {-kAll, -kAll, kAll, kAll};
  ScreenWindow w;
  // Each edge inverts screen = origin + village * scale. For example, viewport x 0..800, origin_x
  // -200 and ix 2 give village x 100..500.
  w.x0 = (static_cast<float>(s.vp_x) - s.origin_x) / s.ix;
  w.x1 = (static_cast<float>(s.vp_x + s.vp_w) - s.origin_x) / s.ix;
  w.y0 = (static_cast<float>(s.vp_y) - s.origin_y) / s.jy;
  w.y1 = (static_cast<float>(s.vp_y + s.vp_h) - s.origin_y) / s.jy;
  return w;
}

void DrawFansOnScreen(int layer, const ScreenWindow& window) {
  const platform::DrawState& s = platform::State();
  for (const auto& anim : PolyAnims()) {
    if (anim->layer != layer) continue;
    // xyuv holds x, y, u, v for each vertex; only x and y set the mesh's box.
    const std::vector<float>& v = anim->xyuv;
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
      x0 = std::min(x0, v[i]);
      x1 = std::max(x1, v[i]);
      y0 = std::min(y0, v[i + 1]);
      y1 = std::max(y1, v[i + 1]);
    }
    // The mesh is drawn from the drawing handle.
    if (window.Touches(x0 - s.handle_x, y0 - s.handle_y, x1 - s.handle_x, y1 - s.handle_y)) anim->Draw();
  }
}

// The window is tested in scaled coordinates, so both the reach and the position are multiplied by
// scale.
bool EmitterOnScreen(const TEmitter& emitter, const ScreenWindow& window, float scale) {
  for (const Ref<TParticle>& p : emitter.Particles) {
    if (p->Glowing || p->Anim || p->Child) return true;
    if (p->Hidden || !p->Image) continue;
    const platform::Image& image = *p->Image;
    // Any point of the picture, turned about its handle, lies within this reach of it.
    const float size = std::fabs(image.HandleX()) + std::fabs(image.HandleY()) +
                       static_cast<float>(image.Width() + image.Height());
    const float stretch = std::max(std::fabs(p->ScaleX * p->Scale), std::fabs(p->Scale * p->ScaleY));
    // For example, a 40x20 image with handle (20, 10), Scale 1, ScaleX 2 and ScaleY 1 gives size
    // 90, stretch 2 and reach 180 (with no shadow) before scale.
    const float reach = (size * stretch + std::fabs(static_cast<float>(p->ShadowOffcet))) * scale;
    const float x = scale * (p->x + p->_x), y = scale * (p->y + p->_y);
    if (window.Touches(x - reach, y - reach, x + reach, y + reach)) return true;
  }
  return false;
}

}  // namespace kelp
