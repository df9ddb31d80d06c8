/*
 * Runs the tutorial hint widgets. TTutorial::Create makes an arrow, which adds its help text, an
 * optional ring and itself to the widget manager and slides in through a widget updater. Each
 * frame the arrow places its text and ring relative to itself and starts its animation when the
 * slide-in's acceleration ends. It removes itself after a slide-out or a fade-out, and removal
 * takes the text and ring along. TTutorial::Update sets the hint's text once and makes the
 * matching button blink until hiding.
 */
#include "play/tutorial.h"

#include <algorithm>

#include "framework/files/language.h"
#include "framework/media/anim_image.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/graphics_state.h"
#include "framework/media/resources.h"
#include "framework/ui/widget_updater.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "world/effects/help_text.h"
#include "world/resource_bindings.h"

namespace kelp {

Ref<TTutorial> TutorialHint;
std::function<Ref<TButtonWidget>(int hintId)> TutorialButton;

namespace {

// Width of the help text's default box.
constexpr int kTextBox = 600;

void Leave(const Ref<TWidget>& w) {
  if (w && WidgetManager) WidgetManager->RemoveWidget(w);
}

}  // namespace

// ---------------------------------------------------------------- the ring

Ref<TCircle> TCircle::Create(const platform::ImageRef& image, int x, int y, int add) {
  auto c = New<TCircle>();
  c->Image = image;
  c->Clip = 0;
  const int w = image ? image->Width() : 0, h = image ? image->Height() : 0;
  // The rectangle is twice the image, so the scaled image stays inside it.
  c->Resize(x, y, 2 * w, 2 * h);
  if (add && WidgetManager) WidgetManager->AddWidget(c);
  return c;
}

// Scale bounces between 0.9 and 1.1. Alpha bounces between 0.5 and just over 1, and Draw caps it
// at 1.
int TCircle::Update(float dt) {
  if (scale_state == 0) {
    scale += scale_speed * dt;
    if (scale >= 1.1f) {
      scale = 1.1f;
      scale_state = 1;
    }
  } else {
    scale -= scale_speed * dt;
    if (scale <= 0.9f) {
      scale = 0.9f;
      scale_state = 0;
    }
  }
  if (alpha_state == 0) {
    alpha += alpha_speed * dt;
    if (alpha > 1.0f) alpha_state = 1;
  } else {
    alpha -= alpha_speed * dt;
    if (alpha < 0.5f) alpha_state = 0;
  }
  return 0;
}

int TCircle::Draw() {
  if (!Image) return 0;
  PushGraphicsState();
  const float w = static_cast<float>(Image->Width()), h = static_cast<float>(Image->Height());
  // Scaled about its centre, which stands half an image into the rectangle.
  const float x = _x + w / 2.0f - w * scale / 2.0f + Image->HandleX() * scale;
  const float y = _y + h / 2.0f - h * scale / 2.0f + Image->HandleY() * scale;
  platform::SetScale(scale, scale);
  platform::SetColor(255, 255, 255);
  platform::SetBlend(platform::ALPHABLEND);
  // Drawn twice: plain at the fade alpha, then light-blended with the pulsing alpha as a glow.
  platform::SetAlpha(over ? over_alpha : 1.0f);
  platform::DrawImage(Image, x, y);
  platform::SetBlend(platform::LIGHTBLEND);
  platform::SetAlpha((over ? over_alpha : 1.0f) * std::min(alpha, 1.0f));
  platform::DrawImage(Image, x, y);
  PopGraphicsState();
  return 0;
}

// --------------------------------------------------------------- the arrow

Ref<TArrow> TArrow::Create(int x, int y, int circle) {
  auto a = New<TArrow>();
  a->Anim = TAnimImage::Load2("IMAGE_GUI_ARROW", -1);
  a->HelpText = New<THelpText>();
  a->HelpText->MouseSensetive = 0;
  a->HelpText->shadow = 1;
  a->HelpText->align = 2;
  a->HelpText->font = FontHelp;
  a->HelpText->color = TColor::Create(50, 220, 50);
  // The text starts left of the canvas; Update moves it beside the arrow.
  a->HelpText->Resize(CanvasOffsetX - kTextBox, y + 30, kTextBox, 60);
  if (WidgetManager) WidgetManager->AddWidget(a->HelpText);
  const int w = a->Anim ? a->Anim->FrameWidth : 0, h = a->Anim ? a->Anim->FrameHeight : 0;
  if (a->Anim) a->Anim->Paused = 1;
  // Left of the canvas the arrow turns round; the test is on the canvas's own
  // x, so a wide screen's offset cannot turn it the wrong way.
  a->tx = x + CanvasOffsetX;
  a->ty = y;
  // A left-pointing arrow gets mirrored frames and rests 120 further right.
  if (x < 0) {
    if (a->Anim) CreateMirrorImage(a->Anim);
    a->tx += 120;
  }
  if (circle == 1) {
    platform::ImageRef ring = ResManager ? ResManager->GetImage("IMAGE_GUI_CIRCLE") : nullptr;
    a->Circle = TCircle::Create(ring, a->tx, y, 1);
  }
  a->Clip = 0;
  // The arrow starts one width beyond the left edge; StartShow slides it to tx.
  a->Resize(-w, y, w, h);
  if (WidgetManager) WidgetManager->AddWidget(a);
  a->StartShow();
  return a;
}

void TArrow::StartShow() {
  Updater = TWidgetUpdater::Create(Self(), 0);
  Updater->Init(1, 0, 0.8f, 1.5f);
  // pos0 is the resting x and pos1 the point the slide runs from or to: left of the screen here,
  // past the right edge in StartHiding.
  Updater->pos0 = static_cast<float>(tx);
  Updater->pos1 = static_cast<float>(-_width);
  Updater->Dir = 1;
  Updater->StartShow(4.0f, 0.6f, 0.15f);
}

void TArrow::StartHiding() {
  Updater = TWidgetUpdater::Create(Self(), 0);
  Updater->Init(1, 0, 0.8f, 0.8f);
  Updater->pos0 = static_cast<float>(tx);
  Updater->pos1 = static_cast<float>(VirtualWidth + _width);
  Updater->Dir = -1;
  Updater->StartHiding();
}

void TArrow::StartHiding2() {
  state = 1;
  alpha = 1.0f;
}

void TArrow::Hide() {
  // hided stops Update from removing the slid-out arrow, so Show can bring it back; text keeps the
  // words for Show.
  hided = 1;
  if (HelpText) HelpText->Flush();
  StartHiding();
}

void TArrow::Show() {
  hided = 0;
  if (HelpText) HelpText->SetText(text);
  StartShow();
}

void TArrow::PlaceText(int dx, int dy, int width, int align) {
  text_dx = dx;
  text_dy = dy;
  text_width = width;
  if (HelpText) HelpText->align = align;
}

void TArrow::SetText(const std::string& t) {
  text = t;
  if (HelpText) HelpText->SetText(t);
}

int TArrow::Update(float dt) {
  const Ref<TWidget> keep = Self();
  // The fade takes alpha down 0.04 per frame, about 25 frames from 1. The text and ring follow it,
  // clamped at 0, and below 0 the arrow leaves.
  if (state == 1) {
    alpha -= alpha_speed * dt;
    if (HelpText) HelpText->alpha = std::max(alpha, 0.0f);
    if (Circle) {
      Circle->over = 1;
      Circle->over_alpha = std::max(alpha, 0.0f);
    }
    if (alpha < 0.0f) {
      Leave(keep);
      return 0;
    }
  }
  // A width set by PlaceText gives a custom box from the arrow's top left.
  if (HelpText && text_width > 0) {
    HelpText->Resize(static_cast<int>(_x) + text_dx, static_cast<int>(_y) + text_dy, text_width, 60);
  } else if (HelpText) {
    // The text is right-aligned in its box, whose right edge stands 10 pixels left of the arrow.
    HelpText->Resize(static_cast<int>(_x) - 10 - kTextBox, static_cast<int>(_y) + 30, kTextBox, 60);
  }
  if (Circle) {
    // A turned arrow points left: its ring stands at its head, on the left.
    // Measured on the canvas, as the turn is, so a wide screen's offset
    // cannot put the ring at the tail.
    if (tx - CanvasOffsetX < 120)
      Circle->Resize(static_cast<int>(_x) - 83, static_cast<int>(_y) - 20, Circle->_width, Circle->_height);
    else
      Circle->Resize(static_cast<int>(_x) + 50, static_cast<int>(_y) - 20, Circle->_width, Circle->_height);
  }
  if (!Updater) return 0;
  Updater->Update(dt);
  // playing_ makes the animation unpause only once, at the end of the slide-in's acceleration.
  if (Updater->IsShowing() && Updater->Accel && Updater->Accel->IsDeath() && !playing_) {
    playing_ = 1;
    if (Anim) Anim->Paused = 0;
  }
  // After a slide-out the arrow leaves, unless Hide put it away.
  if (Updater->IsHiding() && Updater->IsDeath() && !hided) Leave(keep);
  return 0;
}

int TArrow::Draw() {
  if (only_text || !Anim) return 0;
  PushGraphicsState();
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(state == 1 ? std::max(alpha, 0.0f) : 1.0f);
  Anim->Draw(_x, _y);
  PopGraphicsState();
  return 0;
}

int TArrow::RemovedFromManager() {
  // The text and ring leave with the arrow.
  Leave(HelpText);
  Leave(Circle);
  return 0;
}

// -------------------------------------------------------------- the hint

void TTutorial::Create(int hintId, int px, int py, int circle) {
  // An old arrow put away by Hide would wait for Show for good: take it off.
  if (Arrow && Arrow->hided) Leave(Arrow);
  id = hintId;
  state = 0;
  // The target x keeps the offset, while the arrow adds it itself, so px is passed on plain.
  x = px + CanvasOffsetX;
  y = py;
  Arrow = TArrow::Create(px, py, circle);
}

void TTutorial::Update(float) {
  if (!Arrow) return;
  // Hint id to GameTexts entry; 0 means no text (hints 0 and 2).
  static constexpr int kText[7] = {0, 18, 0, 21, 22, 26, 31};
  const Ref<TButtonWidget> button = id == 1 || id == 3 || id == 4 ? (TutorialButton ? TutorialButton(id) : nullptr)
                                                                  : nullptr;
  if (state == 0) {
    // Ids 1 to 6 do this once. Hint 6 shows white text with no arrow. Other ids stay in state 0
    // and run this check each frame.
    if (id >= 1 && id <= 6 && kText[id]) Arrow->SetText(GameTexts[kText[id]]);
    if (id == 6) {
      if (Arrow->HelpText) Arrow->HelpText->color = TColor::Create(255, 255, 255);
      Arrow->only_text = 1;
    }
    if (button) button->blink = 1;
    if (id >= 1 && id <= 6) state = 1;
  } else if (state == 2) {
    // While hiding, the button is kept from blinking each frame.
    if (button) button->blink = 0;
  }
}

void TTutorial::StartHiding() {
  if (!Arrow) return;
  Arrow->StartHiding();
  state = 2;
}

void TTutorial::StartHiding2() {
  if (!Arrow) return;
  Arrow->StartHiding2();
  state = 2;
}

void TTutorial::SetHided(int flag) {
  // Only flag 1 does anything; no flag brings an arrow back.
  if (flag == 1 && Arrow) Leave(Arrow);
}

void TTutorial::Hide() {
  if (Arrow) Arrow->Hide();
}

void TTutorial::Show() {
  if (Arrow) Arrow->Show();
}

}  // namespace kelp
