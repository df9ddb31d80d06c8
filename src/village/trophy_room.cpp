/*
 * Runs two screens of the village's trophy story. TTrophyRoom is a widget that, once opened
 * through SetHided(0), takes over the village's view: a frame slides in, trophies sit on it, the
 * one under the mouse is enlarged on a small circling path with a shine and sparks, and Back
 * slides it out and hands the village back. Its Draw records what it drew from so Still can report
 * an unchanged picture. The award pairs TTrophyWidget, a frame that slides in from the right, with
 * TTrophyImage, a full-screen picture whose state machine grows, wobbles, waits for skip, rises
 * and spins the trophy away, then acts on the village; the frame watches the picture's state to
 * start and end its own slide.
 */
#include "village/trophy_room.h"

#include <algorithm>
#include <cmath>

#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "framework/core/random.h"
#include "framework/media/anim_image.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/media/graphics_state.h"
#include "framework/media/impulse.h"
#include "framework/media/particles.h"
#include "framework/media/resources.h"
#include "framework/media/sound.h"
#include "framework/ui/widget_updater.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "play/effects_widget.h"
#include "play/tutorial.h"
#include "village/panel.h"
#include "village/snapshot.h"
#include "village/story_effects.h"
#include "village/story_links.h"
#include "village/trophy.h"
#include "village/upgrade_dialog.h"
#include "village/village_clouds.h"
#include "village/village.h"
#include "world/effects/blinks.h"
#include "world/effects/clouds.h"
#include "world/effects/help_text.h"
#include "world/game_state.h"
#include "world/resource_bindings.h"

namespace kelp {

Ref<TTrophyRoom> TrophyRoomScreen;

namespace {

constexpr float kPi = 3.14159265f;
// TrophyBack is drawn with its handle at this point; SkyHidden tests Form's see-through area
// against the same rectangle.
constexpr float kBackX = 440.0f, kBackY = 189.0f;  // the view behind the room's window
platform::ImageRef Img(const std::string& id) { return ResManager ? ResManager->GetImage(id) : nullptr; }

// Builds the slide used for the room's frame: pos0 is the shown x and pos1 the hidden x.
Ref<TWidgetUpdater> FrameSlide(const Ref<TWidget>& w, float shown, float hidden, int dir) {
  Ref<TWidgetUpdater> u = TWidgetUpdater::Create(w, 0);
  u->Init(1, 0, 0.5f, 1.0f);
  u->pos0 = shown;
  u->pos1 = hidden;
  u->Dir = dir;
  return u;
}

}  // namespace

// ---- the room ----

int TTrophyRoom::AddedToManager() {
  TTrophy::LoadTrophies();
  startX = 595;
  startY = 325;
  radius = 5;
  speed = 2;
  return 0;
}

// The frame, the back button and the description join the widget manager on
// the first opening, above every screen.
void TTrophyRoom::MakeParts() {
  // Back doubles as the mark that the parts exist. Frame starts one full width left of the canvas
  // so the first slide begins off screen.
  if (Back) return;
  Form = Img("IMAGE_GUI_TROPHY_ROOM");
  Frame = CreateImageWidget(Img("IMAGE_GUI_TROPHY_FRAME"), 0, 0, 1);
  if (Frame->Image) Frame->_x = -static_cast<float>(Frame->Image->Width());
  Sky = Img("IMAGE_SKY");
  Back = CreateButton(0, 0, nullptr, "", Back_ID, Self(), 2, 2);
  Back->SetAnim(TAnimImage::Load2("IMAGE_GUI_BUTTON_BACK", -1));
  Effect = TBlink::Create(600, 310);
  // The room calls Update and Draw on the shine itself each frame.
  ReleaseFromVisuals(Effect);
  HelpText = New<THelpText>();
  HelpText->MouseSensetive = 0;
  HelpText->shadow = 1;
  HelpText->font = FontComics;
  if (WidgetManager) WidgetManager->AddWidget(HelpText);
  HelpText->Resize(CanvasOffsetX + 425, 480, 360, 200);
  if (WidgetManager) WidgetManager->AddWidget(Back);
}

int TTrophyRoom::RemovedFromManager() {
  if (WidgetManager && Back) WidgetManager->RemoveWidget(Back);
  if (WidgetManager && Frame) WidgetManager->RemoveWidget(Frame);
  if (WidgetManager && HelpText) WidgetManager->RemoveWidget(HelpText);
  return 0;
}

int TTrophyRoom::Resize(int px, int py, int width, int height) {
  TWidget::Resize(px, py, width, height);
  if (Back) Back->SetPosition(px + Back_x, py + Back_y);
  return 0;
}

// Back does not close at once: the slide-out runs first and Update closes the room when it ends.
int TTrophyRoom::DePress(int id) {
  if (id == Back_ID) StartHiding();
  return 0;
}

int TTrophyRoom::MouseDown(int button) {
  if (button == 1) IsDown = 1;
  return 0;
}

int TTrophyRoom::MouseUp(int) {
  IsDown = 0;
  return 0;
}

// The first two calls do nothing on the first opening, when the parts do not exist yet; MakeParts
// makes them just below.
int TTrophyRoom::SetHided(int flag) {
  if (Frame) Frame->SetHided(flag);
  if (Back) Back->SetHided(flag);
  TVillageMode* v = VillageScreen.get();
  if (!flag) {
    MakeParts();
    Frame->SetHided(0);
    Back->SetHided(0);
    if (HelpText) HelpText->SetHided(0);
    TWidget::SetHided(0);
    StartShow();
    // The spark emitter starts at the orbit point and follows it in Update.
    Emitter = EffectTrophy01 ? TEmitter::Create(currentX, currentY, EffectTrophy01, 0) : nullptr;
    // Seeds one more cloud than Rand(10, 14) across the sky, and pushes the next cloud chance to
    // two CloudGenSpeed after now, as Update waits a full CloudGenSpeed past CloudGenTime.
    CloudGenTime = GameTime + CloudGenSpeed;
    const int n = Rand(10, 14) + 1;
    for (int i = 0; i < n; ++i) TCloud::Create(static_cast<float>(Rand(-150, 800)), 0.0f, 0, 0);
    if (v) {
      v->UserInputEnable = 0;
      v->SetVisible(0);
      if (v->Panel) v->Panel->SetHided(1);
      if (v->UpgradeDialog) v->UpgradeDialog->SetHided(1);
    }
    // The snow village shows its own view through the window; any other village uses the first
    // one.
    TrophyBack = Img(CurrentVillage == TVillageMode::SNOW ? "IMAGE_GUI_TROPHY_BACK_02" : "IMAGE_GUI_TROPHY_BACK_01");
    return 0;
  }
  TWidget::SetHided(1);
  if (HelpText) HelpText->SetHided(1);
  // The emitter is marked dead rather than dropped, so its sparks in flight can end on their own.
  if (Emitter) Emitter->Death = 1;
  Emitter = nullptr;
  // The village comes back only if it is not hidden for another reason.
  if (v && !v->Hidden) {
    v->SetVisible(1);
    v->UserInputEnable = 1;
    if (v->Panel) {
      v->Panel->SetHided(0);
      v->Panel->StartShow();
    }
  }
  return 0;
}

void TTrophyRoom::StartShow() {
  if (ScreenFade) ScreenFade->InitOut(1.0f, -0.03f, 1.0f);
  // 400 is the width used when the frame has no picture. Shown x is ten pixels into the canvas,
  // hidden x one width left of the screen.
  const float w = Frame && Frame->Image ? static_cast<float>(Frame->Image->Width()) : 400.0f;
  Updater = FrameSlide(Frame, static_cast<float>(CanvasOffsetX + 10), -w, 1);
  Updater->StartShow(4.0f, 0.8f, 0.12f);
  // Opening the room ends the tutorial hint with id 5.
  if (TutorialHint && TutorialHint->id == 5) TutorialHint->StartHiding();
}

void TTrophyRoom::StartHiding() {
  // The fade darkens while the frame slides out; Update undoes it once the slide is over.
  if (ScreenFade) ScreenFade->Init(0.0f, 0.03f, 1.0f);
  const float w = Frame && Frame->Image ? static_cast<float>(Frame->Image->Width()) : 400.0f;
  Updater = FrameSlide(Frame, static_cast<float>(CanvasOffsetX + 10), -w, 1);
  Updater->StartHiding();
}

int TTrophyRoom::Update(float dt) {
  if (!Visible) return 0;
  if (Updater) Updater->Update(dt);
  // Back rides on the frame, Back_x and Back_y from its corner, so it slides with it.
  if (Back && Frame) Back->SetPosition(Int(Frame->_x) + Back_x, Int(Frame->_y) + Back_y);
  // A finished slide-out closes the room; nothing else runs in that update.
  if (Updater && Updater->IsHiding() && Updater->IsDeath()) {
    Updater = nullptr;
    if (ScreenFade) ScreenFade->Init(1.0f, -0.03f, 1.0f);
    SetHided(1);
    return 0;
  }
  if (Effect) Effect->Update(dt);
  TTrophy::Update(dt);
  // With CloudGenSpeed 3000, a cloud has an even chance of starting at x -150 once each time more
  // than 3000 of GameTime has passed since the last chance.
  if (GameTime > CloudGenTime + CloudGenSpeed) {
    if (Rand(0, 1) == 1) TCloud::Create(-150.0f, 0.0f, 0, 0);
    CloudGenTime = GameTime;
  }
  if (HelpText) HelpText->SetText(HoverTrophy ? HoverTrophy->Info : " ");
  // Sparks run only while a trophy is under the mouse.
  if (Emitter) Emitter->Pause = HoverTrophy ? 0 : 1;
  if (HoverTrophy != PrevHoverTrophy) {
    if (HoverTrophy) {
      // Moving straight from one trophy to another shows the new enlarged one at full alpha at
      // once; coming from nothing it fades in from 0. Leaving keeps Hovered so the last one fades
      // out.
      const bool fromAnother = Hovered && PrevHoverTrophy;
      Hovered = HoverTrophy;
      hover_state = 1;
      hover_alpha = fromAnother ? 1.0f : 0.0f;
      if (Effect) Effect->state = fromAnother ? 0 : 2;
    } else {
      hover_state = 2;
      if (Effect) Effect->state = 1;
    }
  }
  // At 0.05 per unit of dt, a fade in or out takes 20 units.
  if (hover_state == 1) hover_alpha = std::min(1.0f, hover_alpha + 0.05f * dt);
  if (hover_state == 2) hover_alpha = std::max(0.0f, hover_alpha - 0.05f * dt);
  // Angle 0 is the top of the circle: (595, 320); angle 90 gives (600, 325). clockwise is 0 unless
  // set, so the angle falls and wraps from below 0 to 360.
  currentX = startX + radius * std::sin(angle * kPi / 180.0f);
  currentY = startY - radius * std::cos(angle * kPi / 180.0f);
  angle += clockwise ? speed * dt : -speed * dt;
  if (angle >= 360.0f) angle = 0.0f;
  if (angle < 0.0f) angle = 360.0f;
  if (Emitter) {
    Emitter->x = currentX;
    Emitter->y = currentY;
    Emitter->Update(dt);
  }
  TVisuals::UpdateVisuals(dt);
  // The day's light as this frame's Draw will hold it (it holds it again, at
  // the same time, to the same colour): Still compares it before the draw.
  if (TVillageMode* v = VillageScreen.get(); v && v->DayColor && v->VillageColor) v->AdvanceDayColors();
  return 0;
}

// Alphas are kept in thousandths as ints, so a change smaller than 0.001 is not a change for
// Still.
TTrophyRoom::Drawn TTrophyRoom::Now() const {
  Drawn d{};
  const TVillageMode* v = VillageScreen.get();
  auto colour = [](const TColor* c, int* into) {
    if (!c) return;
    // A missing colour leaves its five numbers at 0.
    into[0] = c->r, into[1] = c->g, into[2] = c->b, into[3] = static_cast<int>(c->a * 1000.0f), into[4] = c->UseAlpha;
  };
  colour(v ? v->DayColor.get() : nullptr, d.day);
  colour(v ? v->VillageColor.get() : nullptr, d.village);
  d.hover = hover_alpha;
  d.hovered = HoverTrophy.get();
  // A shine at alpha 0 adds nothing to the picture, however it turns.
  if (Effect && (Effect->alpha != 0.0f || Effect->alpha_light != 0.0f))
    d.shine = Effect->alpha, d.shineAngle = Effect->angle, d.shineScale = Effect->Scale, d.shineLight = Effect->alpha_light;
  d.fade = ScreenFade ? ScreenFade->alpha : 0.0f;
  return d;
}

// Before the first Draw, hasDrawn_ is false and the room is never still.
bool TTrophyRoom::Still() const {
  // An enlarged trophy circles, sparks fly, the sky and its clouds drift.
  return hasDrawn_ && hover_alpha == 0.0f && (!Emitter || (Emitter->Pause && Emitter->Particles.IsEmpty())) &&
         SkyHidden(VillageScreen.get()) && drawn_ == Now();
}

// The room's picture hides all of the screen but its window, and the view
// behind the window, opaque throughout, fills that: the sky and its clouds
// under them would draw nothing that shows (and, moving, would have the
// unchanged room drawn again every frame). Drawn when the colours leave
// either picture see-through.
bool TTrophyRoom::SkyHidden(const TVillageMode* v) const {
  // Without either picture, or with a see-through day or village colour, the sky counts as
  // showing.
  if (!Form || !TrophyBack) return false;
  if (v && ((v->DayColor && v->DayColor->UseAlpha && v->DayColor->a < 1.0f) ||
            (v->VillageColor && v->VillageColor->UseAlpha && v->VillageColor->a < 1.0f)))
    return false;
  int fx = 0, fy = 0, fw = 0, fh = 0, bx = 0, by = 0, bw = 0, bh = 0;
  // The view must have no see-through pixels at all (a bounds width of 0), or the sky would show
  // through it.
  if (!platform::SeeThroughBounds(Form, 0, fx, fy, fw, fh) || !platform::SeeThroughBounds(TrophyBack, 0, bx, by, bw, bh) ||
      bw != 0)
    return false;
  // A room picture with no see-through pixels hides everything behind it.
  if (fw == 0) return true;
  // Both drawn unscaled and upright, each at its place less its handle.
  const float left = kBackX - TrophyBack->HandleX(), top = kBackY - TrophyBack->HandleY();
  const float x0 = float(fx) - Form->HandleX(), y0 = float(fy) - Form->HandleY();
  // Hidden only when every see-through pixel of the room picture falls inside the view's
  // rectangle. With TrophyBack's handle at (0, 0), that rectangle starts at (440, 189).
  return x0 >= left && y0 >= top && x0 + float(fw) <= left + float(TrophyBack->Width()) &&
         y0 + float(fh) <= top + float(TrophyBack->Height());
}

int TTrophyRoom::Draw() {
  TVillageMode* v = VillageScreen.get();
  PushGraphicsState();
  SetGameViewport();
  platform::SetOrigin(static_cast<float>(CanvasOffsetX), 0.0f);
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetScale(1.0f, 1.0f);
  if (v) ApplyColor(v->DayColor);
  const bool sky_shows = !SkyHidden(v);
  // The sky tile starts 200 pixels above the canvas top.
  if (Sky && sky_shows) platform::TileImage(Sky, 0.0f, -200.0f);
  if (v && v->Night_Sky && sky_shows) {
    const float stars = v->StarsAlpha();
    if (stars > 0.0f) {
      platform::SetBlend(platform::LIGHTBLEND);
      platform::SetColor(255, 255, 255);
      platform::SetAlpha(stars);
      platform::TileImage(v->Night_Sky, 0.0f, 0.0f);
      platform::SetAlpha(1.0f);
      platform::SetBlend(platform::ALPHABLEND);
    }
  }
  // drawn_ is taken after the colours advance, the same point Update's advance matched, so Still
  // compares like with like.
  if (v) v->AdvanceDayColors();
  drawn_ = Now();
  hasDrawn_ = true;
  if (v) TCloud::SetCloudsColor(v->VillageColor);
  if (sky_shows) DrawVillageClouds(0);
  if (v) ApplyColor(v->VillageColor);
  if (TrophyBack) platform::DrawImage(TrophyBack, kBackX, kBackY);
  // The room picture takes the day's light with its red swapped for the mean of the three
  // channels: day colour (90, 120, 150) tints it (120, 120, 150).
  if (v && v->DayColor) {
    const Ref<TColor>& c = v->DayColor;
    platform::SetColor((c->r + c->g + c->b) / 3, c->g, c->b);
  }
  if (Form) platform::DrawImage(Form, 0.0f, 0.0f);
  platform::SetColor(255, 255, 255);
  if (Emitter) Emitter->Draw(1.0f);
  // The origin already holds CanvasOffsetX, so the shelf's offset is the frame's x less that.
  TTrophy::Draw(Frame ? Frame->_x - static_cast<float>(CanvasOffsetX) : 0.0f);
  platform::SetColor(255, 255, 255);
  if (Effect) Effect->Draw();
  // The enlarged trophy is drawn at one and a half times size on the orbit point.
  if (Hovered && Hovered->Image && hover_alpha > 0.0f) {
    platform::SetScale(1.5f, 1.5f);
    platform::SetAlpha(hover_alpha);
    platform::DrawImage(Hovered->Image, currentX, currentY);
    platform::SetScale(1.0f, 1.0f);
    platform::SetAlpha(1.0f);
  }
  // Side bars and the fade cover the whole virtual screen, outside the game viewport.
  platform::SetOrigin(0.0f, 0.0f);
  platform::SetViewport(0, 0, VirtualWidth, VirtualHeight);
  DrawSideBars();
  if (ScreenFade) ScreenFade->Draw();
  PopGraphicsState();
  return 0;
}

// ---- the award ----

Ref<TTrophyWidget> ShowTrophyWidget(const std::string& imageId) {
  Ref<TTrophyWidget> w = New<TTrophyWidget>();
  w->name = imageId;
  if (WidgetManager) WidgetManager->AddWidget(w);
  w->Resize(1000, 170, w->Frame ? w->Frame->Width() : 200, w->Frame ? w->Frame->Height() : 200);
  w->StartShow();
  return w;
}

int TTrophyWidget::AddedToManager() {
  Frame = Img("DIALOG_FRAME_04");
  // The trophy picture adds itself to the widget manager as a separate full-screen widget.
  Trophy = TTrophyImage::Create(name);
  return 0;
}

int TTrophyWidget::RemovedFromManager() {
  Frame = nullptr;
  Updater = nullptr;
  return 0;
}

// Slides in with Dir -1, from x 1000 to 560 pixels into the canvas.
void TTrophyWidget::StartShow() {
  Updater = TWidgetUpdater::Create(Self(), 0);
  Updater->Init(1, 0, 0.5f, 1.0f);
  Updater->pos0 = static_cast<float>(CanvasOffsetX + 560);
  Updater->pos1 = 1000.0f;
  Updater->Dir = -1;
  Updater->StartShow(4.0f, 0.8f, 0.12f);
}

void TTrophyWidget::StartHiding() {
  Updater = TWidgetUpdater::Create(Self(), 0);
  Updater->Init(1, 0, 0.5f, 1.0f);
  Updater->pos0 = static_cast<float>(CanvasOffsetX + 560);
  Updater->pos1 = 1000.0f;
  Updater->Dir = -1;
  Updater->StartHiding();
}

int TTrophyWidget::Update(float dt) {
  if (Updater) Updater->Update(dt);
  // Once the slide-in has come to rest, the waiting picture (state 0) starts growing and the fall
  // sound plays, only once for this frame.
  if (Updater && Updater->IsShowing() && Updater->Accel && Updater->Accel->Stopped && Trophy && Trophy->state == 0) {
    Trophy->state = 1;
    if (!sound) {
      sound = 1;
      PlaySoundEffect("SOUND_BRICK_FALL", 0.0f, 1);
    }
  }
  // Started anew on every update while the trophy rises past 1.1: the frame
  // creeps out and only speeds away once the trophy flies off.
  if (Trophy && Trophy->state == 4 && Trophy->scale >= 1.1f) StartHiding();
  // One long frame (half a second to a second gives the next a frame factor
  // of 60) carries the trophy from below 1.1 past 1.2 between two of these
  // updates: the frame still goes, or it stays, empty, for the rest of the visit.
  if (Trophy && Trophy->state >= 5 && !(Updater && Updater->IsHiding())) StartHiding();
  // The frame removes itself once its slide-out is done.
  if (Updater && Updater->IsHiding() && Updater->IsDeath() && WidgetManager) WidgetManager->RemoveWidget(this);
  return 0;
}

int TTrophyWidget::Draw() {
  if (Frame) platform::DrawImage(Frame, 0.0f, 0.0f);
  return 0;
}

void TTrophyWidget::Clear() {
  if (!WidgetManager) return;
  // Works on a copy, as removing widgets changes WidgetsList.
  for (const Ref<TWidget>& w : Snapshot(WidgetManager->WidgetsList))
    if (dynamic_cast<TTrophyWidget*>(w.get()) || dynamic_cast<TTrophyImage*>(w.get())) WidgetManager->RemoveWidget(w);
}

Ref<TTrophyImage> TTrophyImage::Create(const std::string& imageId) {
  Ref<TTrophyImage> t = New<TTrophyImage>();
  t->name = imageId;
  t->image = Img(imageId);
  // Covers the whole 800x600 screen, unclipped and deaf to the mouse, so it draws anywhere and
  // never takes clicks.
  t->Resize(0, 0, 800, 600);
  t->Clip = 0;
  t->MouseSensetive = 0;
  if (WidgetManager) WidgetManager->AddWidget(t);
  return t;
}

int TTrophyImage::AddedToManager() {
  // TrophyImageShown stays 1 from joining the manager until the trophy shrinks away or the picture
  // leaves.
  TrophyImageShown = 1;
  Effects = TEffectsWidget::Create();
  Glow = Img("DIALOG_GLOW");
  glow_speed = 0.009f;
  // The trophy's centre inside the canvas; Draw adds CanvasOffsetX through its origin.
  x = 672.0f;
  y = 320.0f;
  shadow = 2.0f;
  scale_speed = 0.0f;
  angle_speed = 4.0f;
  dx = 1.0f;
  dy = 1.3f;
  return 0;
}

int TTrophyImage::RemovedFromManager() {
  image = Glow = nullptr;
  impulse = nullptr;
  Stars = nullptr;
  if (Effects && WidgetManager) WidgetManager->RemoveWidget(Effects);
  Effects = nullptr;
  TrophyImageShown = 0;
  return 0;
}

int TTrophyImage::Update(float dt) {
  // Glow 1 climbs at glow_speed (0.009: about 111 units of dt from 0) to 1, state 2 falls at 0.01
  // to 0.4, then it climbs again, so it pulses between 0.4 and 1; state 0 fades it out at 0.02.
  if (glow_state == 0) glow_alpha = std::max(0.0f, glow_alpha - 0.02f * dt);
  if (glow_state == 1) {
    glow_alpha += glow_speed * dt;
    if (glow_alpha >= 1.0f) glow_alpha = 1.0f, glow_state = 2;
  } else if (glow_state == 2) {
    glow_alpha -= 0.01f * dt;
    if (glow_alpha <= 0.4f) glow_alpha = 0.4f, glow_state = 1;
  }
  // Keeps the star emitter on the trophy in screen coordinates.
  const auto follow = [this] {
    if (Stars) {
      Stars->x = x + static_cast<float>(CanvasOffsetX);
      Stars->y = y;
    }
  };
  TVillageMode* v = VillageScreen.get();
  switch (state) {
    case 1:
      // Growing from 0 at 0.05 per unit of dt reaches full size in 20 units; the impulse then
      // drives the wobble.
      scale += 0.05f * dt;
      if (scale >= 1.0f) {
        impulse = TImpulse::CreateImpulse(0.05f, 0.3f, 0.08f, 1);
        if (impulse) ReleaseFromVisuals(impulse);
        state = 2;
        glow_state = 1;
      }
      break;
    case 2:
      if (impulse) impulse->Update(dt);
      // The wobble is the impulse's strength added to full size; when it dies the trophy settles
      // at exactly 1.
      scale = 1.0f + (impulse ? impulse->impulse_strength : 0.0f);
      if (!impulse || impulse->Death) {
        impulse = nullptr;
        scale = 1.0f;
        state = 3;
      }
      break;
    case 3:
      // skip is set from outside when the dialog closes; until then the trophy waits at full size.
      if (skip) {
        state = 4;
        if (EffectTrophyStar01 && Effects) {
          Stars = TEmitter::Create(x + static_cast<float>(CanvasOffsetX), y, EffectTrophyStar01, 0);
          Effects->AddEmitter(Stars);
        }
        glow_state = 0;
      }
      break;
    case 4:
      // From 1.0 to 1.2 at 0.002 takes 100 units of dt while it drifts up and left and its shadow
      // lengthens.
      scale += 0.002f * dt;
      x -= 0.2f * dt;
      y -= 0.3f * dt;
      follow();
      shadow += 0.7f * dt;
      if (scale >= 1.2f) {
        state = 5;
        // At the top of the rise, the panel's trophy button starts blinking, and in stage 4 the
        // village story opens dialog 1015.
        if (v && v->Panel && v->Panel->Button_TROPHY) v->Panel->Button_TROPHY->blink = 1;
        if (GameState && GameState->Stage == 4 && VillageStory.OpenDialog) VillageStory.OpenDialog(1015, 3000, 0);
      }
      break;
    case 5:
      // Shrinking from 1.2 at 0.01 takes 120 units while it spins at 4 per unit and moves down and
      // right.
      scale -= 0.01f * dt;
      angle += angle_speed * dt;
      x += dx * dt;
      y += dy * dt;
      follow();
      if (shadow >= 2.0f) shadow -= 0.2f * dt;
      if (scale <= 0.0f) {
        state = 6;
        TrophyImageShown = 0;
      }
      break;
    case 6:
      if (Stars) Stars->GenerationStop = 1;
      // The picture leaves only once the stars are gone or have no particles left, then the
      // award's effect on the village runs.
      if (!Stars || Stars->Death || Stars->Particles.Count() == 0) {
        if (WidgetManager) WidgetManager->RemoveWidget(this);
        if (v) {
          // The first stone opens portal state 1, the second state 2; in stages 11 and 17 the
          // panel hides, stage 11 adding the portal effect and stage 17 blocking input.
          if (name == "TROPHY_STONE_01") v->Portal_state = 1;
          if (name == "TROPHY_STONE_02_2") v->Portal_state = 2;
          const int stage = GameState ? GameState->Stage : 0;
          if (stage == 11) {
            v->Portal_state = 3;
            TPortalEffect::Create();
            if (v->Panel) v->Panel->StartHiding();
          } else if (stage == 17) {
            if (v->Panel) v->Panel->StartHiding();
            v->UserInputEnable = 0;
          }
        }
      }
      break;
    default:
      break;
  }
  return 0;
}

int TTrophyImage::Draw() {
  if (state == 0 || !image) return 0;
  PushGraphicsState();
  SetGameViewport();
  platform::SetOrigin(static_cast<float>(CanvasOffsetX), 0.0f);
  // The shadow is 0.2 smaller than the trophy and never above 1: at scale 1 it is 0.8, offset 2 x
  // 0.8 = 1.6 pixels.
  const float s = std::max(0.0f, std::min(1.0f, scale - 0.2f));
  platform::SetRotation(angle);
  if (s > 0.0f) {
    ApplyColor(ColorDark);
    platform::SetAlpha(0.3f);
    platform::SetScale(s, s);
    platform::DrawImage(image, x + shadow * s, y + shadow * s);
  }
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(1.0f);
  if (scale > 0.0f) {
    platform::SetScale(scale, scale);
    platform::DrawImage(image, x, y);
  }
  platform::SetRotation(0.0f);
  // The glow is drawn unrotated, lightened onto what is under it, offset up and left of the trophy
  // point.
  if (Glow && glow_alpha > 0.0f) {
    platform::SetScale(1.4f, 1.4f);
    platform::SetAlpha(glow_alpha);
    platform::SetBlend(platform::LIGHTBLEND);
    platform::DrawImage(Glow, x - 115.0f, y - 113.0f);
  }
  PopGraphicsState();
  return 0;
}

}  // namespace kelp
