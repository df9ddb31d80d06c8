/*
 * Copies the platform drawing state into a TGraphicsState pushed on GraphicsStateStack, and later
 * sets it back from the top entry. A routine can then change blend, colour, viewport and the rest
 * and leave them as it found them. The helpers build on that: they draw an image through a
 * temporary viewport, test for culling against the screen or the viewport, and measure text in a
 * given font with the current font put back.
 */
#include "framework/media/graphics_state.h"

#include <algorithm>
#include <cstdint>

#include "framework/core/numeric.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kelp {

const Ref<LIFO> GraphicsStateStack = New<LIFO>();

void PushGraphicsState() {
  auto s = New<TGraphicsState>();
  s->Blend = platform::GetBlend();
  s->Rotation = platform::GetRotation();
  platform::GetScale(s->ScaleX, s->ScaleY);
  s->alpha = platform::GetAlpha();
  platform::GetColor(s->r, s->g, s->b);
  platform::GetViewport(s->vpx, s->vpy, s->vpw, s->vph);
  platform::GetOrigin(s->OrX, s->OrY);
  s->lineW = platform::GetLineWidth();
  s->font = platform::GetImageFont();
  GraphicsStateStack->Push(s);
}

void PopGraphicsState() {
  // When nothing usable is popped, the drawing state stays as it is.
  auto s = As<TGraphicsState>(GraphicsStateStack->Pop());
  if (!s) return;
  platform::SetAlpha(s->alpha);
  platform::SetScale(s->ScaleX, s->ScaleY);
  platform::SetBlend(s->Blend);
  platform::SetRotation(s->Rotation);
  platform::SetColor(s->r, s->g, s->b);
  platform::SetOrigin(s->OrX, s->OrY);
  platform::SetViewport(s->vpx, s->vpy, s->vpw, s->vph);
  platform::SetLineWidth(s->lineW);
  platform::SetImageFont(s->font);
}

void DrawImageWindow(const platform::ImageRef& image, float x, float y, float offsetX, float offsetY,
                     float w, float h, int frame) {
  if (!image) return;
  int vx, vy, vw, vh;
  platform::GetViewport(vx, vy, vw, vh);
  int left = Int(x);
  // The handle moves the window by its fraction of the image size, scaled to the window. For
  // example, width 100, handle 50, w 40 and x 200 give left 180.
  if (image->HandleX() != 0.0f && image->Width() > 0)
    left = Int(x - image->HandleX() / static_cast<float>(image->Width()) * w);
  int top = Int(y);
  if (image->HandleY() != 0.0f && image->Height() > 0)
    top = Int(y - image->HandleY() / static_cast<float>(image->Height()) * h);
  // The window is placed relative to the current viewport's corner and replaces that viewport for
  // this one draw only.
  platform::SetViewport(vx + left, vy + top, Int(w), Int(h));
  platform::DrawImage(image, x - offsetX, y - offsetY, frame);
  platform::SetViewport(vx, vy, vw, vh);
}

bool IsOffScreen(int x, int y, int r) {
  // In 64 bits: a huge radius must not wrap around.
  const int64_t X = x, Y = y, R = r;
  // Tests the square around the circle, so a circle near a screen corner can still count as on
  // screen.
  return X - R > platform::GraphicsWidth() || X + R < 0 || Y - R > platform::GraphicsHeight() || Y + R < 0;
}

bool OutsideViewport(const platform::ImageRef& image, float x, float y) {
  if (!image) return true;
  const platform::DrawState& s = platform::State();
  const float ax = x + s.origin_x, ay = y + s.origin_y;
  const float u0 = -image->HandleX(), v0 = -image->HandleY();
  const float u1 = u0 + static_cast<float>(image->Width()), v1 = v0 + static_cast<float>(image->Height());
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool first = true;
  for (float u : {u0, u1})
    for (float v : {v0, v1}) {
      // Each corner of the image, measured from its handle, is turned and scaled by the state's
      // axes; the corners are then bounded by a box.
      const float px = ax + s.ix * u + s.iy * v, py = ay + s.jx * u + s.jy * v;
      x0 = first ? px : std::min(x0, px);
      x1 = first ? px : std::max(x1, px);
      y0 = first ? py : std::min(y0, py);
      y1 = first ? py : std::max(y1, py);
      first = false;
    }
  // Not a number anywhere (a broken scale) is left for the drawing to refuse.
  if (!(x0 <= x1) || !(y0 <= y1)) return false;
  return x1 < static_cast<float>(s.vp_x) - 1.0f || x0 > static_cast<float>(s.vp_x + s.vp_w) + 1.0f ||
         y1 < static_cast<float>(s.vp_y) - 1.0f || y0 > static_cast<float>(s.vp_y + s.vp_h) + 1.0f;
}

int TextWidthInFont(const std::string& text, const platform::ImageFontRef& font) {
  PushGraphicsState();
  // A null font measures in the current font; the pop puts the font back either way.
  if (font) platform::SetImageFont(font);
  const int w = platform::TextWidth(text);
  PopGraphicsState();
  return w;
}

int TextHeightInFont(const platform::ImageFontRef& font) {
  PushGraphicsState();
  if (font) platform::SetImageFont(font);
  // The height of a single letter is taken as the font's text height.
  const int h = platform::TextHeight("X");
  PopGraphicsState();
  return h;
}

}  // namespace kelp
