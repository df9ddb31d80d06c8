/*
 * Draws paper scrolls that roll open over the village: a TScroll lists the creatures of one
 * upgrade, and a TCreatureScroll shows one villager's portrait, name and current thought. Each
 * Create loads the shared top and bottom images, takes the paper width from the top image, places
 * the scroll 100 above its owner, sets a first target length and adds the scroll to VisualsList.
 * Update moves length toward target_length through Roll, where state 1 unrolls, state 2 rests and
 * state 3 rolls up until Death is set. TScroll works out a new target every frame from its
 * upgrade. Draw paints the paper with DrawPaper and then writes its rows inside the clipped
 * viewport.
 */
#include "village/info_scroll.h"

#include <algorithm>
#include <cmath>

#include "framework/core/numeric.h"
#include "framework/files/language.h"
#include "framework/media/anim_image.h"
#include "framework/media/bmfont.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/graphics_state.h"
#include "framework/media/resources.h"
#include "framework/ui/dialog.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "village/panel.h"
#include "village/upgrade.h"
#include "village/village.h"
#include "village/villager.h"
#include "world/resource_bindings.h"

namespace kelp {

namespace {

// A creature with this ID is left out of a tower's rows and out of its length.
constexpr int kOrbusId = 4000;

// Gives null when there is no resource manager, so callers check the image before reading its
// size.
platform::ImageRef Picture(const char* id) { return ResManager ? ResManager->GetImage(id) : nullptr; }

// The height of one list row: the height of "A" in the font, or 16 when there is no font.
float FontHeight(const Ref<TBMFont>& font) {
  return font ? static_cast<float>(font->StringHeight("A")) : 16.0f;
}

// Unrolls toward the target (state 1) or rolls up and dies (state 3).
template <class S>
void Roll(S& s, float dt) {
  if (s.state == 1) {
    // Inside one speed step (not speed*dt) the scroll stops where it is, not at the target. For
    // example, with speed 5, length 46 and target 50, it stops at 46 and target_length becomes 46.
    if (std::fabs(s.target_length - s.length) <= s.speed) {
      s.target_length = s.length;
      s.state = 2;
    } else {
      // Each call steps speed*dt toward the target, so speed is in length units per unit of dt.
      s.length += (s.target_length > s.length ? 1.0f : -1.0f) * s.speed * dt;
    }
  } else if (s.state == 3) {
    if (s.length > 0.0f) s.length -= s.speed * dt;
    // The last step may leave length below zero; Death is set as soon as length is zero or less.
    if (s.length <= 0.0f) s.Death = 1;
  }
}

// How far a scroll is moved left so that it is not hidden under the village
// panel (or past the canvas's right edge while the panel is away): a
// building at the far right would otherwise show its scroll under the panel.
template <class S>
int ClearOfThePanel(const S& s, float sx) {
  // The right limit is the canvas's right edge (offset + 800), or the panel's left x if the panel
  // is visible and lies further left.
  int right = CanvasOffsetX + 800;
  if (VillageScreen && VillageScreen->Panel && VillageScreen->Panel->Visible)
    right = std::min(right, static_cast<int>(VillageScreen->Panel->_x));
  // over is how far the scroll's right edge, after the village scroll sx, passes that limit. For
  // example, x 700, sx 50, w 120 and limit 840 give over 30, so the scroll moves 30 to the left.
  const int over = Int(s.x + sx + s.w) - right;
  return over > 0 ? -over : 0;
}

// The paper and its ends; leaves the viewport clipped to the unrolled part.
template <class S>
void DrawPaper(const S& s, float extra) {
  // The village scroll and the shift away from the panel together make the origin, so scrolls move
  // with the village but stay left of the panel.
  const float scroll = VillageScreen ? VillageScreen->Scroll_x : 0.0f;
  const float sx = static_cast<float>(Int(scroll) + ClearOfThePanel(s, scroll));
  platform::SetOrigin(sx, 0.0f);
  platform::SetAlpha(1.0f);
  platform::SetScale(1.0f, 1.0f);
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetColor(255, 255, 255);
  if (s.top) platform::DrawImage(s.top, s.x, s.y);
  platform::SetColor(255, 232, 153);
  // The tinted body lies between the two end images. It starts 5 in from the left and is 11
  // narrower than the top image.
  platform::DrawRect(s.x + 5, s.y + s.th, s.w - 11, s.length);
  platform::SetColor(255, 255, 255);
  // The bottom end sits right under the unrolled body, at length + th.
  if (s.bottom) platform::DrawImage(s.bottom, s.x, s.y + s.length + s.th);
  SetBMFont(s.Font);
  // The clip is set in screen terms (x + sx) while the drawing above uses the origin. Its height
  // grows with length, so text shows only as far as the paper has unrolled. The caller's
  // PopGraphicsState removes the clip.
  platform::SetViewport(Int(s.x + sx), Int(s.y + 10), Int(s.w), Int(s.length + s.th + extra));
}

void Portrait(const Ref<TVillageCreature>& c, float x, float y) {
  if (!c || !c->CreatureAnim || !c->CreatureAnim->Image) return;
  const platform::ImageRef& img = c->CreatureAnim->Image;
  // Frame 6 is shown when the animation has more than 6 frames, otherwise frame 0.
  platform::DrawImage(img, x, y, img->Frames() > 6 ? 6 : 0);
}

}  // namespace

// ------------------------------------------------------------------ building

Ref<TScroll> TScroll::Create(const Ref<TUpgrade>& upgrade) {
  auto s = New<TScroll>();
  s->top = Picture("IMAGE_GUI_SCROLL_TOP");
  s->bottom = Picture("IMAGE_GUI_SCROLL_BOTTOM");
  s->Font = FontComic;
  // Without the top image, w and th are left unset here.
  if (s->top) {
    s->w = static_cast<float>(s->top->Width());
    s->th = static_cast<float>(s->top->Height());
  }
  if (s->bottom) s->bh = static_cast<float>(s->bottom->Height());
  s->speed = 5.0f;
  s->Upgrade = upgrade;
  if (upgrade) {
    s->x = upgrade->cx + upgrade->x;
    s->y = upgrade->cy - 100 + upgrade->y;
    const float h = FontHeight(s->Font);
    const size_t n = upgrade->CreatureList.Count();
    // This first target gives one row per creature inside, or one row when there are none; Update
    // replaces it with WantedLength. For example, 3 creatures with a row height of 20 give 60.
    s->target_length = n ? static_cast<float>(n) * h : h;
  }
  VisualsList.AddLast(s);
  return s;
}

float TScroll::WantedLength() const {
  // Upgrade is held weakly; once the upgrade is gone the scroll keeps a single row.
  const Ref<TUpgrade> u = Upgrade.lock();
  const float h = FontHeight(Font);
  if (!u) return h;
  const float living = static_cast<float>(u->LivingCreatureList.Count());
  const float inside = static_cast<float>(u->CreatureList.Count());
  float v = 0.0f;
  // Living creatures take one row each. If there are none, the creatures inside count, and a hut
  // gets one extra row: a hut with 2 inside and h 20 gives 60, any other building gives 40.
  if (living > 0)
    v = living * h;
  else if (inside > 0)
    v = inside * h + h - (u->IsHut() ? 0.0f : h);
  if (u->class_ == "tower") {
    bool orbus = false;
    for (const Ref<TVillageCreature>& c : u->CreatureList)
      if (c->ID == kOrbusId) orbus = true;
    // A tower counts both lists, minus one row when a kOrbusId creature is inside, plus 8. For
    // example, 2 inside (one of them kOrbusId), 1 living and h 20 give 48.
    v = (inside + living - (orbus ? 1.0f : 0.0f)) * h + 8.0f;
  }
  return v == 0.0f ? h : v;
}

void TScroll::Update(float dt) {
  const float wanted = WantedLength();
  // A changed wanted length restarts unrolling only from rest (state 2). A scroll in state 3 keeps
  // rolling up.
  if (wanted != target_length) {
    target_length = wanted;
    if (state == 2) state = 1;
  }
  Roll(*this, dt);
}

void TScroll::Draw() {
  const Ref<TUpgrade> u = Upgrade.lock();
  PushGraphicsState();
  DrawPaper(*this, 0.0f);
  // Each row puts a portrait at x+20 and the name at x+45, r below the top. The inner push/pop
  // limits the silhouette's dark colour and 0.6 alpha to the portrait, so the name keeps its own
  // colour.
  const auto row = [&](const Ref<TVillageCreature>& c, float r, bool silhouette) {
    PushGraphicsState();
    if (silhouette) {
      platform::SetColor(20, 20, 20);
      platform::SetAlpha(0.6f);
    }
    Portrait(c, x + 20, y + th + 10 + r);
    PopGraphicsState();
    platform::SetColor(20, 20, 20);
    DrawTextBox(Int(x + 45), Int(y + th + 2 + r), c->name, Int(w - 20), JUSTIFY_LEFT, 1);
  };
  const float h = FontHeight(Font);
  float r = 0.0f;
  const bool tower = u && u->class_ == "tower";
  if (u && !u->LivingCreatureList.IsEmpty()) {
    for (const Ref<TVillageCreature>& c : u->LivingCreatureList) {
      // A living creature that is not also in CreatureList is drawn as a silhouette.
      row(c, r, !u->CreatureList.Contains(c.get()));
      r += h;
    }
    // A tower then lists the creatures inside after the living ones, skipping kOrbusId, which
    // matches the count in WantedLength.
    if (tower)
      for (const Ref<TVillageCreature>& c : u->CreatureList) {
        if (c->ID == kOrbusId) continue;
        row(c, r, false);
        r += h;
      }
  } else if (u && u->IsHut() && !u->CreatureList.IsEmpty()) {
    for (const Ref<TVillageCreature>& c : u->CreatureList) {
      row(c, r, false);
      r += h;
    }
  } else {
    platform::SetColor(200, 20, 20);
    DrawTextBox(Int(x + 10), Int(y + 2 + th), GameTexts[54], Int(w - 20), JUSTIFY_LEFT, 1);
  }
  PopGraphicsState();
}

// ------------------------------------------------------------------ villager

Ref<TCreatureScroll> TCreatureScroll::Create(const Ref<TVillageCreature>& creature, const Ref<TBMFont>& font) {
  auto s = New<TCreatureScroll>();
  s->top = Picture("IMAGE_GUI_SCROLL_TOP");
  s->bottom = Picture("IMAGE_GUI_SCROLL_BOTTOM");
  s->Font = font;
  if (s->top) {
    s->w = static_cast<float>(s->top->Width());
    s->th = static_cast<float>(s->top->Height());
  }
  if (s->bottom) s->bh = static_cast<float>(s->bottom->Height());
  // This scroll unrolls twice as fast as a building scroll.
  s->speed = 10.0f;
  s->Creature = creature;
  if (creature) {
    s->x = creature->x;
    s->y = creature->y - 100;
    // The thought's text box is worked out under scale 1 and the scroll's font. The push/pop
    // around it keeps the caller's drawing state unchanged.
    PushGraphicsState();
    platform::SetScale(1.0f, 1.0f);
    SetBMFont(font);
    const int text = DrawTextBox(0, 0, creature->current_thought, Int(s->w - 25), JUSTIFY_LEFT, 0);
    PopGraphicsState();
    // The target is DrawTextBox's returned value plus one font line (16 without a font), which
    // leaves room for the name row.
    s->target_length = static_cast<float>(text + (font ? font->Height : 16));
  }
  VisualsList.AddLast(s);
  return s;
}

// The length target never changes after Create; only Roll moves the length.
void TCreatureScroll::Update(float dt) { Roll(*this, dt); }

void TCreatureScroll::Draw() {
  const Ref<TVillageCreature> c = Creature.lock();
  PushGraphicsState();
  // The extra 5 makes the clip taller than the building scroll's, so the last line of the thought
  // is not cut off.
  DrawPaper(*this, 5.0f);
  if (c) {
    // The portrait is drawn at 0.9 scale. Scale goes back to 1 before the text.
    platform::SetScale(0.9f, 0.9f);
    Portrait(c, static_cast<float>(Int(x) + 25), static_cast<float>(Int(y) + Int(th) + 10));
    platform::SetScale(1.0f, 1.0f);
    platform::SetColor(40, 20, 20);
    DrawTextBox(Int(x) + 45, Int(y) + Int(th), c->name, Int(w - 25), JUSTIFY_LEFT, 1);
    const int line = Font ? Font->Height : 16;
    // The thought begins one font line plus 5 below the name row.
    DrawTextBox(Int(x) + 15, Int(y) + Int(th) + line + 5, c->current_thought, Int(w - 25), JUSTIFY_LEFT, 1);
  }
  PopGraphicsState();
}

}  // namespace kelp
