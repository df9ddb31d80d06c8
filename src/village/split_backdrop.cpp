/*
 * Splits a backdrop picture into an upper part that has some transparency and a fully opaque body
 * at the bottom. Each part is tinted through its own cache (top_lit_, body_lit_), so the body can
 * be drawn column by column. Set finds the row where the body begins, and PrepareStep and Draw
 * hand the split rows to the caches. ColumnsLeft takes covered column ranges away from a width.
 */
#include "village/split_backdrop.h"

#include <algorithm>

#include "platform/draw.h"
#include "platform/graphics_state.h"

namespace kelp {

void SplitBackdrop::Set(const platform::ImageRef& source) {
  // Setting the same image again keeps the scan and the caches.
  if (source == source_) return;
  source_ = source;
  height_ = body_top_ = 0;
  const platform::PixmapRef pixels = source ? source->Frame(0) : nullptr;
  if (!pixels || pixels->Width() <= 0 || pixels->Height() <= 0) return;
  const int w = pixels->Width(), h = pixels->Height();
  const uint32_t* p = static_cast<const platform::Pixmap&>(*pixels).Pixels();
  height_ = body_top_ = h;
  // Walks up from the bottom for as long as each row is fully opaque. For example, a 100-row image
  // with rows 70..99 opaque gives body_top_ 70; a fully opaque image gives 0, which makes it all
  // body.
  while (body_top_ > 0) {
    const uint32_t* row = p + static_cast<size_t>(body_top_ - 1) * static_cast<size_t>(w);
    if (!std::all_of(row, row + w, [](uint32_t c) { return (c >> 24) == 0xFFu; })) break;
    --body_top_;
  }
}

// The top part takes one row past body_top_, so it overlaps the body's first row, capped at the
// height; 0 when all of it is body. For example, body_top_ 70 of 100 gives 71 rows.
int SplitBackdrop::TopRows() const { return body_top_ > 0 ? std::min(height_, body_top_ + 1) : 0; }

bool SplitBackdrop::HasBody() const { return body_top_ < height_; }

bool SplitBackdrop::PrepareStep(int r, int g, int b) {
  if (!source_) return false;
  // The top is only asked when the body is absent or its PrepareStep returns false, because ||
  // stops at the first true result.
  return (HasBody() && body_lit_.PrepareStep(source_, r, g, b, body_top_, -1)) ||
         (TopRows() > 0 && top_lit_.PrepareStep(source_, r, g, b, 0, TopRows()));
}

void SplitBackdrop::Forget() {
  source_ = nullptr;
  height_ = body_top_ = 0;
  top_lit_.Forget();
  body_lit_.Forget();
}

void SplitBackdrop::Draw(int r, int g, int b, float x, float y, const std::vector<std::pair<int, int>>& bodyColumns) {
  platform::SetColor(255, 255, 255);
  if (!source_) return;
  // The body is drawn only over the given columns, each clamped to the body's width. Each column's
  // x is scaled by the current ix.
  if (const platform::ImageRef& body = HasBody() ? body_lit_.Get(source_, r, g, b, body_top_, -1) : nullptr) {
    const float sx = platform::State().ix;
    const float h = static_cast<float>(body->Height());
    for (const auto& [from, to] : bodyColumns) {
      const int a = std::max(0, from), e = std::min(body->Width(), to);
      if (e <= a) continue;
      const float w = static_cast<float>(e - a);
      platform::DrawSubImageRect(body, x + static_cast<float>(a) * sx, y, w, h, static_cast<float>(a), 0.0f, w, h);
    }
  }
  // The top is drawn last, over the body.
  if (TopRows() > 0) platform::DrawImage(top_lit_.Get(source_, r, g, b, 0, TopRows()), x, y);
}

// Starts from [0, width) and cuts each cover out in turn. For example, width 800 with covers
// [0,50) and [700,800) leaves [50,700).
std::vector<std::pair<int, int>> ColumnsLeft(int width, const std::vector<std::pair<int, int>>& covers) {
  std::vector<std::pair<int, int>> left;
  if (width > 0) left.emplace_back(0, width);
  for (const auto& [c0, c1] : covers) {
    if (c1 <= c0) continue;  // covers nothing
    std::vector<std::pair<int, int>> next;
    for (const auto& [a, e] : left) {
      if (c1 <= a || c0 >= e) {
        next.emplace_back(a, e);
        continue;
      }
      if (c0 > a) next.emplace_back(a, c0);
      if (c1 < e) next.emplace_back(c1, e);
    }
    left = std::move(next);
  }
  return left;
}

}  // namespace kelp
