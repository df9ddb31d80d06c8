/*
 * Plays the brownie's transformation as a full-screen widget over the paused game screen, with the
 * music faded out and any results fireworks put out. Update steps a state number from 0 to 7: it
 * rumbles the screen, fades to black, brings in a blink glow and the animation, fades the image
 * out, removes the results and fades back. Each state waits on GameTime, the fade's alpha or the
 * animation. Draw paints the fade, the glow and the image in that order. Create adds the widget to
 * the manager; AddedToManager makes the effects widget, and RemovedFromManager removes it and ends
 * the glow.
 */
#include "play/brownie_transform.h"

#include <algorithm>

#include "framework/core/frame_clock.h"
#include "framework/media/anim_image.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/media/graphics_state.h"
#include "framework/media/sound.h"
#include "platform/graphics_state.h"
#include "play/effects_widget.h"
#include "play/game.h"
#include "play/level_complete.h"
#include "world/effects/blinks.h"
#include "world/effects/fade2.h"
#include "world/effects/screen_shake.h"

namespace kelp {

namespace {

// The y of the glow and the image in virtual coordinates; their x is VirtualCenterX.
constexpr int kCentreY = 300;

}  // namespace

Ref<TBrownieTransform> TBrownieTransform::Create() {
  auto t = New<TBrownieTransform>();
  t->Init();
  if (WidgetManager) WidgetManager->AddWidget(t);
  return t;
}

int TBrownieTransform::Init() {
  Resize(0, 0, VirtualWidth, VirtualHeight);
  // The fade starts held; state 1 starts it anew with Init, and state 5 starts it again in the
  // other direction.
  Fade2 = TFade2::Create(0.0f, 0.008f, 1.0f);
  Fade2->pause = 1;
  Image = TAnimImage::Load2("IMAGE_BROWNIE_TRANSFORM", -1);
  Image->OneShoot = 1;
  Image->Paused = 1;
  // Both clocks start now: state 0 lasts 4000 ms from here, and the first rumble comes 200 ms
  // later.
  UpdTime = GameTime;
  ShakeTime = GameTime;
  if (GameScreen) GameScreen->Pause(1);
  // The results stay until the brownie has changed, but the screen is black
  // now: their fireworks would burst on over it for the shake and the fade.
  if (GameScreen && GameScreen->CompleteForm) GameScreen->CompleteForm->PutOutFireworks();
  FadeOutMusic();
  alpha = 0.0f;
  scale = 1.0f;
  state = 0;
  return 0;
}

int TBrownieTransform::AddedToManager() {
  Effects = TEffectsWidget::Create();
  return 0;
}

int TBrownieTransform::RemovedFromManager() {
  if (Effects && WidgetManager) WidgetManager->RemoveWidget(Effects);
  if (Effect) {
    Effect->Death = 1;
    Effect = nullptr;
  }
  return 0;
}

int TBrownieTransform::Update(float dt) {
  if (Fade2) Fade2->Update(dt);
  if (Effect) Effect->Update(dt);
  auto rumble = [&] {
    // Shake grows by 0.03 per unit of dt until it passes 3, and each burst (one every 200 ms) uses
    // its integer part, so the rumble hardens in steps.
    if (Shake < 3.0f) Shake += 0.03f * dt;
    if (GameTime > ShakeTime + 200) {
      TScreenShake::CreateScreenShake(static_cast<int>(Shake), 0.5f);
      ShakeTime = GameTime;
    }
  };
  auto tremble = [&] {
    // The milder shake, strength 1 every 100 ms, used while the glow comes up and the animation
    // plays.
    if (GameTime > ShakeTime + 100) {
      TScreenShake::CreateScreenShake(1, 0.5f);
      ShakeTime = GameTime;
    }
  };
  switch (state) {
    case 0:
      rumble();
      if (GameTime > UpdTime + 4000) state = 1;
      break;
    case 1:
      // State 1 lasts a single frame: it restarts the fade toward black and moves on.
      Fade2->Init(0.0f, 0.01f, 1.0f);
      state = 2;
      break;
    case 2:
      rumble();
      if (Fade2->alpha >= 1.0f) {
        // Once the screen is fully black, the global ScreenFade's alpha is zeroed and the glow is
        // made in its state 2.
        if (ScreenFade) ScreenFade->alpha = 0.0f;
        // The scene steps and draws the glow itself.
        Effect = TBlink::Create(static_cast<float>(VirtualCenterX), kCentreY);
        ReleaseFromVisuals(Effect);
        Effect->state = 2;
        state = 3;
      }
      break;
    case 3:
      // Alpha climbs by 0.02 per unit of dt up to 2, and Draw clamps it to 1, so the image stays
      // fully shown for the second half (50 of the 100 units). At 2 it is set back to 1, so state
      // 5 fades it from fully visible.
      alpha += 0.02f * dt;
      tremble();
      if (alpha >= 2.0f) {
        alpha = 1.0f;
        Image->Paused = 0;
        Image->UpdTime = GameTime;
        UpdTime = GameTime;
        state = 4;
      }
      break;
    case 4:
      // The trembling stops for the last three frames of the animation.
      if (Image->Frame < Image->Frames - 3) tremble();
      // A missing or one-frame animation counts as played.
      if (Image->CheckComplete() && GameTime > UpdTime + 7000) {
        if (Effect) Effect->state = 1;
        state = 5;
      }
      break;
    case 5:
      // Clamped at 0, so the exact comparison below is reached.
      alpha = std::max(alpha - 0.01f * dt, 0.0f);
      if (alpha == 0.0f) {
        RemoveResults();
        // The fade now runs from black back to clear at 0.02 per unit of dt.
        Fade2->Init(1.0f, -0.02f, 1.0f);
        state = 6;
      }
      break;
    case 6:
      if (Fade2->alpha <= 0.0f) {
        state = 7;  // finished: nothing more, even if stepped again
        // This reference keeps the widget alive after the manager lets it go, while this call
        // still runs.
        const Ref<TWidget> self = Self();
        if (WidgetManager) WidgetManager->RemoveWidget(self);
        if (GameScreen) {
          GameScreen->Pause(0);
          GameScreen->LevelComplete();
        }
      }
      break;
    default:
      break;
  }
  return 0;
}

void TBrownieTransform::RemoveResults() {
  if (GameScreen && GameScreen->CompleteForm && WidgetManager) WidgetManager->RemoveWidget(GameScreen->CompleteForm);
}

int TBrownieTransform::Draw() {
  using namespace platform;
  if (Fade2) Fade2->Draw();
  PushGraphicsState();
  SetBlend(ALPHABLEND);
  SetColor(255, 255, 255);
  if (Effect) Effect->Draw();
  // Alpha goes up to 2 in state 3; the min keeps it within the 0 to 1 that SetAlpha takes.
  SetAlpha(std::min(alpha, 1.0f));
  SetScale(scale, scale);
  DrawAnimImage(Image, static_cast<float>(VirtualCenterX), kCentreY);
  PopGraphicsState();
  return 0;
}

}  // namespace kelp
