/*
 * Moves the shared fade's alpha by speed on each update, clamped to 0 and max_alpha, and draws it
 * as a black rectangle over the whole virtual screen. Update can hold a lifting fade at its full
 * until Draw has marked it drawn full and the covered pictures are ready. Init clears that state
 * and sizes the rectangle to the current virtual screen.
 */
#include "framework/media/fade.h"

#include "framework/media/canvas_placement.h"
#include "framework/media/graphics_state.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"

namespace kelp {

int FadeWidth = 800, FadeHeight = 600;
Ref<TFade> ScreenFade;

void TFade::Update(float dt) {
  if (pause) return;
  // Only a lifting fade (speed below 0) at its full is held. Before it has been drawn full, it
  // waits exactly one update: held_ goes from 0 to 1, and the next update passes. After that, it
  // waits while pictures load, for at most kMostHeldFrames updates.
  if (speed < 0.0f && Covers() && held_ < kMostHeldFrames &&
      (drawn_full_ ? !platform::CoveredPicturesReady() : held_ == 0)) {
    ++held_;
    return;
  }
  held_ = 0;
  alpha += dt * speed;
  // Users wait for exactly 0 or max_alpha, so the bounds are assigned.
  if (alpha > max_alpha) alpha = max_alpha;
  if (alpha < 0.0f) alpha = 0.0f;
}

void TFade::Draw() {
  if (pause || alpha <= 0.0f) return;
  PushGraphicsState();
  platform::SetViewport(0, 0, VirtualWidth, VirtualHeight);
  platform::SetOrigin(0.0f, 0.0f);
  platform::SetScale(1.0f, 1.0f);
  platform::SetBlend(3);
  platform::SetColor(0, 0, 0);
  platform::SetAlpha(alpha);
  // The rectangle reaches ten pixels beyond each edge: at 800 x 600 it starts at (-10, -10) and is
  // 820 x 620.
  platform::DrawRect(-10.0f, -10.0f, static_cast<float>(FadeWidth + 20), static_cast<float>(FadeHeight + 20));
  PopGraphicsState();
  platform::EndCover();
  if (Covers()) drawn_full_ = true;
}

Ref<TFade> TFade::Create(float alpha, float speed, float max) {
  auto fade = New<TFade>();
  fade->Init(alpha, speed, max);
  VisualsList.AddLast(fade);
  return fade;
}

void TFade::Init(float alpha_, float speed_, float max) {
  alpha = alpha_;
  speed = speed_;
  Over = 1;
  FadeWidth = VirtualWidth;
  FadeHeight = VirtualHeight;
  pause = 0;
  set = 1;
  max_alpha = max;
  held_ = 0;
  drawn_full_ = false;
}

// Only a change of flag saves or restores, so a second SetPaused(1) keeps the values saved by the
// first.
void TFade::SetPaused(int flag) {
  if (flag != paused) {
    if (flag) {
      _alpha = alpha;
      _speed = speed;
      _over = Over;
      _pause = pause;
      _set = set;
      _max_alpha = max_alpha;
    } else {
      alpha = _alpha;
      speed = _speed;
      Over = _over;
      pause = _pause;
      set = _set;
      max_alpha = _max_alpha;
    }
  }
  paused = flag;
}

}  // namespace kelp
