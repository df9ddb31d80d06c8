/*
 * Shows the closing picture full-screen: ShowGameComplete adds it to the widget manager, sizes it
 * and starts the credits music with a fade-in, and the picture is loaded when the manager takes
 * the widget and dropped when it lets go. Update drives everything else. A mouse hit counts only
 * once the fade is clear, and StartHiding then fades to cover. When the cover is full, the
 * GameLinks hooks run once, guarded by done_. Draw lays the picture first, then the hint, the side
 * bars and the fade on top.
 */
#include "play/game_complete.h"

#include "framework/files/language.h"
#include "framework/files/log.h"
#include "framework/files/pak.h"
#include "framework/media/bmfont.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/media/sound.h"
#include "framework/ui/dialog.h"
#include "framework/ui/mouse.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "play/game.h"
#include "world/resource_bindings.h"

namespace kelp {

namespace {

// The hint line, as the credits draw theirs: 40 above the bottom, centred in 500.
constexpr int kHintEntry = 60;  // "Click to go on."
constexpr int kHintWidth = 500, kHintY = 560;
// Per unit of dt: the rise from 0 to 1 takes 50 units, and each fall from 1 to kHintLow takes 30.
constexpr float kHintSpeed = 0.02f;
// Once shown the line breathes between this and full: at 0 it vanished from
// the picture at the bottom of each pulse.
constexpr float kHintLow = 0.4f;

}  // namespace

Ref<TGameComplete> ShowGameComplete() {
  auto screen = New<TGameComplete>();
  // Without a manager the screen is returned unattached, so it is never updated or drawn.
  if (!WidgetManager) return screen;
  WidgetManager->AddWidget(screen);
  screen->Resize(0, 0, 800, 600);
  screen->StartShow();
  return screen;
}

int TGameComplete::AddedToManager() {
  const platform::StreamRef s = OpenPakStream("data/img/game/gamecomplete.jpg");
  // A missing stream and a failed load both leave Image null, and Draw then skips the picture.
  Image = s ? platform::LoadImage(*s) : nullptr;
  if (!Image) WriteLog("data/img/game/gamecomplete.jpg cannot be read; the closing picture stays dark", LOG_WARNING);
  return 0;
}

int TGameComplete::RemovedFromManager() {
  Image = nullptr;
  return 0;
}

int TGameComplete::StartShow() {
  PlayMusic("MUSIC_CREDITS", 1);
  // Starts at full cover and lowers it; the screen counts as clear once alpha reaches 0, which is
  // when clicks and the hint begin.
  if (ScreenFade) ScreenFade->Init(1.0f, -0.02f, 1.0f);
  return 0;
}

int TGameComplete::StartHiding() {
  // Rises from 0 at twice the fade-in rate; Update ends the screen once alpha is back at 1.
  if (ScreenFade) ScreenFade->Init(0.0f, 0.04f, 1.0f);
  hiding = 1;
  return 0;
}

int TGameComplete::Update(float dt) {
  // Holds a reference to this widget so that RemoveWidget below cannot destroy it in the middle of
  // this call.
  const Ref<TWidget> keep = Self();
  UpdateMusic(dt);
  const bool clear = !ScreenFade || ScreenFade->alpha <= 0.0f;
  // Either button counts, and the !hiding test makes a second click during the fade-out do
  // nothing.
  if (!hiding && clear && Mouse && (Mouse->Bt1Hit || Mouse->Bt2Hit)) StartHiding();
  // The hint pulses once the picture is fully shown, and goes with the click.
  if (hiding || !clear) {
    hint_alpha = 0.0f;
    hint_state = 0;
  } else if (hint_state == 0) {
    hint_alpha += kHintSpeed * dt;
    if (hint_alpha > 1.0f) hint_alpha = 1.0f, hint_state = 1;
  } else {
    hint_alpha -= kHintSpeed * dt;
    if (hint_alpha < kHintLow) hint_alpha = kHintLow, hint_state = 0;
  }
  if (ScreenFade) ScreenFade->Update(dt);
  // With no ScreenFade the ending runs in the same Update as the click; done_ keeps the hooks from
  // running twice if Update is called again after removal.
  if (!hiding || done_ || (ScreenFade && ScreenFade->alpha < 1.0f)) return 0;
  done_ = 1;
  // The hooks run in this fixed order, and each one is skipped when it is unset.
  if (GameLinks.AddScore) GameLinks.AddScore();
  if (WidgetManager) WidgetManager->RemoveWidget(this);
  if (GameLinks.RestartSave) GameLinks.RestartSave();
  if (GameLinks.ShowCredits) GameLinks.ShowCredits();
  return 0;
}

int TGameComplete::Draw() {
  SetGameViewport();
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetAlpha(1.0f);
  platform::SetColor(255, 255, 255);
  platform::SetScale(1.0f, 1.0f);
  if (Image) platform::DrawImage(Image, Image->HandleX(), Image->HandleY());
  if (hint_alpha > 0.0f && FontHi) {
    SetBMFont(FontHi);
    platform::SetAlpha(hint_alpha);
    // 400 - 500/2 puts the box's left edge at 150, so it spans 150 to 650 across the 800-wide
    // screen.
    DrawTextBox(400 - kHintWidth / 2, kHintY, GameTexts[kHintEntry], kHintWidth, JUSTIFY_CENTRE, 1);
    // Restored so that the side bars and the fade are drawn at full alpha.
    platform::SetAlpha(1.0f);
  }
  DrawSideBars();
  if (ScreenFade) ScreenFade->Draw();
  return 0;
}

}  // namespace kelp
