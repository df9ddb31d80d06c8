// The village screen's frame (update and draw passes), its rain, scrolling,
// zooms, parasite mode and the show/hide of a visit.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "framework/core/random.h"
#include "framework/files/language.h"
#include "framework/files/log.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/media/graphics_state.h"
#include "framework/media/particles.h"
#include "framework/media/poly_anim.h"
#include "framework/media/resources.h"
#include "framework/media/sound.h"
#include "framework/ui/message_box.h"
#include "framework/ui/mouse.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "play/game_complete.h"
#include "play/tutorial.h"
#include "village/nodes.h"
#include "village/on_screen.h"
#include "village/panel.h"
#include "village/snapshot.h"
#include "village/story_effects.h"
#include "village/story_links.h"
#include "village/trophy_dialog.h"
#include "village/trophy_room.h"
#include "village/upgrade.h"
#include "village/upgrade_dialog.h"
#include "village/village.h"
#include "village/villager.h"
#include "village/village_clouds.h"
#include "village/villager_smoke.h"
#include "village/zeppelin.h"
#include "world/effects/camp_fire.h"
#include "world/effects/clouds.h"
#include "world/effects/flash.h"
#include "world/effects/geyser.h"
#include "world/game_state.h"
#include "world/resource_bindings.h"

namespace kelp {

namespace {

// Marks the fire dead and gives it one update to act on that, then drops the reference.
void KillCampFire(Ref<TCampFire>& fire) {
  if (!fire) return;
  fire->Death = 1;
  fire->Update(1.0f);
  fire = nullptr;
}

// Generation stops but particles already out are left to run their course; the reference is
// dropped even when it is null.
void StopEmitter(Ref<TEmitter>& e) {
  if (e) e->GenerationStop = 1;
  e = nullptr;
}

// 0 without a game state, so every stage test below fails then.
int Stage() { return GameState ? GameState->Stage : 0; }

}  // namespace

TVillageMode::TVillageMode() {
  Clip = 0;
  // The first rain waits RainStartTime from the screen's making.
  RainGenTime = GameTime;
}

void TVillageMode::AddEmitter(const Ref<TEmitter>& emitter) {
  if (emitter) Emitters.AddLast(emitter);
}

void TVillageMode::RemoveEmitter(const Ref<TEmitter>& emitter) { Emitters.Remove(emitter); }

void TVillageMode::Pause(int flag) {
  Paused = flag;
  // Each emitter's OldTime moves to now on pausing and on resuming, as UpdateEmitters does on
  // every paused frame.
  for (const Ref<TEmitter>& e : Emitters) e->OldTime = GameTime;
}

int TVillageMode::DePress(int id) {
  // 15000 asks for a restart, which ParaziteModeUpdate carries out. The fade is reset so that a
  // fresh fade-out starts there.
  if (id == 15000) {
    Restart = 1;
    if (ScreenFade) ScreenFade->set = 0;
  }
  return 0;
}

// ---- rain ----

void TVillageMode::RainUpdate(float dt) {
  // On stage 17 in the desert, a rain that is falling stops at once.
  if (Stage() == 17 && CurrentVillage == DESERT && RainEffect) {
    RainEffect->GenerationStop = 1;
    RainEffect = nullptr;
    return;
  }
  // There is no rain before stage 3.
  if (Stage() < 3) return;
  if (RainEffect) {
    // The angle eases toward its target by dt a frame and stays put once within 1 of it.
    if (std::abs(RainAngle - RainTargetAngle) >= 1) {
      if (RainAngle < RainTargetAngle) RainAngle = Int(static_cast<float>(RainAngle) + 1.0f * dt);
      if (RainAngle > RainTargetAngle) RainAngle = Int(static_cast<float>(RainAngle) - 1.0f * dt);
    }
    if (RainEffect->Config) {
      // The drops fall in a five-degree band ending at RainAngle.
      RainEffect->Config->Dir[0] = static_cast<float>(RainAngle - 5);
      RainEffect->Config->Dir[1] = static_cast<float>(RainAngle);
    }
    if (GameTime > RainUpdTime + RainTime) {
      // The new target lies within 10 of the current angle and is kept within plus or minus 35. It
      // is held 2 to 3 s or 6 to 8 s, on an even chance.
      RainTargetAngle = std::max(-35, std::min(35, Rand(RainAngle - 10, RainAngle + 10)));
      RainUpdTime = GameTime;
      RainTime = Rand(0, 1) ? Rand(2, 3) * 1000 : Rand(6, 8) * 1000;
    }
    // Generation stops after the rain's lifetime. Once the emitter reports Death the reference is
    // dropped, and the next rain is waited for.
    if (GameTime > RainGenTime + RainLifeTime) RainEffect->GenerationStop = 1;
    if (RainEffect->Death) RainEffect = nullptr;
    return;
  }
  // Counted from when the last rain began. With a lifetime of 30000 and a start time of 90000, the
  // next rain comes 90 s after the last began, about 60 s after it stopped.
  if (GameTime > RainGenTime + RainStartTime) {
    RainGenTime = GameTime;
    RainLifeTime = Rand(2, 5) * 10000;
    RainStartTime = Rand(0, 1) ? Rand(8, 10) * 10000 : Rand(20, 24) * 10000;
    // With the effect missing there is no rain, but the timer still restarts.
    const Ref<TEffect> effect = CurrentVillage == SNOW ? EffectSnow : EffectRain;
    if (effect) {
      RainEffect = TEmitter::Create(0.0f, 0.0f, effect, 0);
      AddEmitter(RainEffect);
    }
  }
}

// ---- scrolling ----

void TVillageMode::Scroll(float dt) {
  if (new_scroll) {
    // The mouse cannot move the view freely while a scripted scroll runs.
    if (Mouse) Mouse->FreeMove = 0;
    const float left = std::fabs(Scroll_x - new_scroll_x);
    // Arrived when within one frame's velocity or one pixel; free mouse movement comes back then.
    if (left <= std::fabs(Scroll_dx) || left <= 1.0f) {
      new_scroll = 0;
      if (Mouse) Mouse->FreeMove = 1;
    } else {
      // The push grows with the distance left as a share of the screen width, from 0.05 up to the
      // cap. 320 px on an 800-wide screen gives 0.4, cut to 0.05 when ScrollTo was given 0.05.
      new_scroll_speed = std::max(0.05f, std::min(left / static_cast<float>(VirtualWidth), new_scroll_max_speed));
      Scroll_dx += Scroll_x < new_scroll_x ? new_scroll_speed : -new_scroll_speed;
    }
  } else if (!Closing && UserInputEnable) {
    // Past either bound and moving further out, the velocity is damped harder.
    if ((Scroll_x > max_scroll_x && Scroll_dx > 0.0f) || (Scroll_x < min_scroll_x && Scroll_dx < 0.0f))
      Scroll_dx *= 0.9f;
  }
  // Friction on every frame. Outside a scripted scroll, a motion under 0.2 px a frame stops.
  Scroll_dx *= 0.92f;
  if (!new_scroll && std::fabs(Scroll_dx * dt) < 0.2f) Scroll_dx = 0.0f;
  // A scripted scroll owns the camera: the zoom's drift waits for it, as the
  // zoom itself does, or a slow scroll against the drift would never arrive
  // and hold the zoom (and the panel) back for ever.
  Scroll_x += Scroll_dx * dt + (new_scroll ? 0.0f : Scroll_delta * dt);
}

// Returns 1 without starting a scroll when the view is already within Scroll_speed of x. The
// panel's scroll buttons are hidden in either case.
int TVillageMode::ScrollTo(float x, float maxSpeed) {
  if (Panel) {
    if (Panel->Button_SCROLL_LEFT) Panel->Button_SCROLL_LEFT->SetHided(1);
    if (Panel->Button_SCROLL_RIGHT) Panel->Button_SCROLL_RIGHT->SetHided(1);
  }
  // x is given relative to the canvas; the view keeps its scroll with CanvasOffsetX added.
  new_scroll_x = x + static_cast<float>(CanvasOffsetX);
  new_scroll_max_speed = maxSpeed;
  if (std::fabs(Scroll_x - new_scroll_x) < Scroll_speed) return 1;
  new_scroll = 1;
  return 0;
}

// ---- zooms ----

void TVillageMode::UpdateZooms(float dt) {
  // Zooming into a level waits for any scripted scroll. Scroll_delta starts at -2 once and rises
  // every frame, while the scale grows faster and faster.
  if (Closing && !new_scroll) {
    UserInputEnable = 0;
    if (!Scroll_delta_flag) {
      Scroll_delta = -2.0f;
      Scroll_delta_flag = 1;
    }
    Scroll_delta += static_cast<float>(0.008 / ScreenScaleX) * dt;
    Closing_scale += Closing_speed * dt;
    Closing_speed += 0.00008f * dt;
    // The fade to black begins once the scale passes 1.3 in the snow village and 2.0 elsewhere.
    const float fadeAt = CurrentVillage == SNOW ? 1.3f : 2.0f;
    if (ScreenFade && Closing_scale > fadeAt && !ScreenFade->set) ScreenFade->Init(0.0f, 0.012f, 1.0f);
    // Fully black: the zoom state is reset, the village hides (running Hide), and the level is
    // shown and started.
    if (ScreenFade && ScreenFade->set && ScreenFade->alpha >= 1.0f) {
      Closing_scale = 1.0f;
      Closing = 0;
      Closing_speed = 0.004f;
      ScreenFade->set = 0;
      SetHided(1);
      Scroll_dx = 0.0f;
      Scroll_delta = 0.0f;
      new_scroll = 0;
      Scroll_delta_flag = 0;
      if (GameState) {
        GameState->SetHided(0);
        GameState->Start();
      }
    }
  }
  // Zooming out from the 2.0 that Show sets. The drift decays to 0 and the speed falls, though
  // never below 0.005.
  if (Showing && !new_scroll) {
    UserInputEnable = 0;
    Scroll_delta = std::max(0.0f, Scroll_delta - static_cast<float>(0.008 / ScreenScaleX) * dt);
    Closing_scale -= Closing_speed * dt;
    Closing_speed = std::max(0.005f, Closing_speed - 0.0001f * dt);
    // At scale 1 the zoom ends. On stage 11 a slow scripted scroll follows.
    if (Closing_scale <= 1.0f) {
      Closing_scale = 1.0f;
      Closing_speed = 0.004f;
      if (ScreenFade) ScreenFade->set = 0;
      new_scroll = 0;
      Scroll_delta_flag = 0;
      Scroll_delta = 0.0f;
      Showing = 0;
      if (Stage() == 11) ScrollTo(-160.0f, 0.05f);
    }
  }
}

// ---- emitters, fireworks, clouds ----

void TVillageMode::UpdateEmitters(float dt) {
  // A snapshot, so emitters added or removed during the loop do not disturb it.
  for (const Ref<TEmitter>& e : Snapshot(Emitters)) {
    // A burst adds an emitter, never a particle to this one: its list is walked as it stands.
    for (const Ref<TParticle>& p : e->Particles) {
      // Only firework particles that are not hidden and whose lifetime has ended give a burst.
      if (!p->Salute || p->Hidden || p->TimeStart + p->Lifetime >= GameTime) continue;
      const Ref<TEffect> source = ResManager ? ResManager->GetEffect(p->SaluteEmitter) : nullptr;
      if (!source) continue;
      // The shared source effect is recoloured in place, each channel from 80 to 240, before the
      // burst emitter is made from it.
      const int r = Rand(80, 240), g = Rand(80, 240), b = Rand(80, 240);
      source->Color = CreateColorAlpha(r, g, b, source->alpha[0]);
      source->Color->EndColor(r, g, b, source->alpha[1]);
      AddEmitter(TEmitter::Create(p->x, p->y, source, 0));
      TFlash::CreateFlash(Int(p->x), Int(p->y), 4.0f, 0.4f, ColorWhite, 3.0f, 0);
      p->Salute = 0;  // one burst each
    }
    // While paused, each emitter's clock is kept at now.
    if (Paused) e->OldTime = GameTime;
    e->Update(dt);
    // An emitter that reports Death leaves the list.
    if (e->Death) Emitters.Remove(e);
  }
}

void TVillageMode::SpawnClouds() {
  // CloudGenTime is set ahead, so Update's first single cloud comes 2 × CloudGenSpeed from now.
  CloudGenTime = GameTime + CloudGenSpeed;
  const int n = Rand(15, 20);
  // i runs to n inclusive: 16 to 21 positions, each with two clouds, one with 0 and one with 1 as
  // third argument.
  for (int i = 0; i <= n; ++i) {
    const float x = static_cast<float>(Rand(-350, 1100));
    TCloud::Create(x, 0.0f, 0, 1);
    TCloud::Create(x, 0.0f, 1, 1);
  }
}

// ---- parasite mode ----

void TVillageMode::ParaziteModeStart(int count) {
  // Starts the hunt: hurry shown, hunt and infection timers from now, the music faded, damage back
  // to 0.
  Hurry = 1;
  THurry::Create();
  LastHuntTime = GameTime;
  LastInfectionTime = GameTime;
  FadeOutMusic();
  ParaziteMode = 1;
  ParaziteModeTime = GameTime;
  ParaziteDamage = 0;
  for (int i = 0; i < count; ++i) {
    // A parasite that cannot be made is skipped.
    const Ref<TVillageCreature> p = TVillageCreature::CreateRandom(TVillageCreature::PARAZITE, "Dark Orb");
    if (!p) continue;
    p->HighLight(1);
    p->Hide(0);
    p->Unhide(Rand(500, 4000), 1);
    p->x = static_cast<float>(Rand(Cave_x - 10, Cave_x + 10));
    p->y = static_cast<float>(Rand(Cave_y - 5, Cave_y + 5));
    p->angle = 90.0f;
    p->speed_coef = 1.5f;
    p->descision_time = 300;
    p->def_jump_impulse *= 2.0f;
    p->def_g_force = 0.12f;
    // The node is found from the position just placed near the cave.
    p->CurrentNode = TNode::Find(Int(p->x), Int(p->y));
  }
  // On stage 16 a partial fade is set going as well.
  if (Stage() == 16 && ScreenFade) ScreenFade->Init(0.3f, -0.002f, 0.5f);
  UserInputEnable = 1;
  if (Panel) {
    Panel->SetHided(0);
    Panel->StartShow();
    // While the hunt runs, BUILD, PLAY and TROPHY are locked.
    if (Panel->Button_BUILD) {
      Panel->Button_BUILD->locked = 1;
      Panel->Button_BUILD->blink = 0;
    }
    if (Panel->Button_PLAY) Panel->Button_PLAY->locked = 1;
    if (Panel->Button_TROPHY) Panel->Button_TROPHY->locked = 1;
  }
}

void TVillageMode::ParaziteModeUpdate(int step) {
  // Thirty seconds in, with no hurry flagged: the first time a hurry is made, and every later time
  // a message box shows GameTexts[42].
  if (ParaziteMode && GameTime - ParaziteModeTime > 30000 && !Hurry) {
    Hurry = 1;
    ++HurryCount;
    if (HurryCount == 1)
      THurry::Create();
    else
      ShowMessageBox(1, Self(), GameTexts[42], 1, "IMAGE_GUI_BT_OK", "", 0);
  }
  // A restart fades to black, then clears the villagers and the screen. SetHided(1) runs Hide,
  // which adds the time since `began` to TotalPlayTime, and SetHided(0) runs Show, which reloads
  // the village and starts a new count.
  if (Restart) {
    if (ScreenFade && !ScreenFade->set) ScreenFade->Init(0.0f, 0.012f, 1.0f);
    if (ScreenFade && ScreenFade->alpha >= 1.0f) {
      Restart = 0;
      TVillageCreature::Clear();
      TVillageCreature::Init();
      // The visit's time counts before the restart clears it.
      const int began = PlayTime;
      Clear();
      PlayTime = began;
      SetHided(1);
      SetHided(0);
    }
  }
  // The red overlay moves 0.005 per step unit toward 1 during the hunt and toward 0 after it,
  // clamped. At step 16 that is 0.08, full in about 13 frames.
  if (ParaziteMode && RedScreenAlpha < 1.0f) RedScreenAlpha += 0.005f * static_cast<float>(step);
  if (!ParaziteMode && RedScreenAlpha > 0.0f) RedScreenAlpha -= 0.005f * static_cast<float>(step);
  RedScreenAlpha = std::max(0.0f, std::min(1.0f, RedScreenAlpha));
}

// ---- the frame ----

int TVillageMode::Update(float dt) {
  // A hidden village does no work.
  if (Hidden) return 0;
  RainUpdate(dt);
  if (Gate) Gate->Update(Int(dt));
  if (Zeppelin) Zeppelin->Update(dt);
  UpdateMusic(dt);
  UserInput();
  TPolyAnim::UpdateAnim(dt);
  TVisuals::UpdateVisuals(dt);
  TUpgrade::UpdateUpgrades(dt);
  Scroll(dt);
  ParaziteModeUpdate(Int(dt));
  UpdateZooms(dt);
  if (Hidden) return 0;  // the zoom has handed over to the level
  UpdateEmitters(dt);
  // Without fireworks (a missing effect) the end still comes after their time.
  const bool saluteOver = GameTime > SaluteUpdTime + SaluteTime;
  // Fireworks that are running end once their time is past; with GameComplete set, the village
  // hides and the end screen shows.
  if ((Salute && !Salute->Pause && saluteOver) || (!Salute && GameComplete && saluteOver)) {
    if (Salute) Salute->Pause = 1;
    if (GameComplete) {
      SetHided(1);
      ShowGameComplete();
      return 0;
    }
  }
  // Every CloudGenSpeed there is one chance in two of a cloud with 0 and one in three of a cloud
  // with 1, each entering at x -350.
  if (GameTime > CloudGenTime + CloudGenSpeed) {
    if (Rand(0, 1) == 1) TCloud::Create(-350.0f, 0.0f, 0, 1);
    if (Rand(0, 2) == 2) TCloud::Create(-350.0f, 0.0f, 1, 1);
    CloudGenTime = GameTime;
  }
  TVillageCreature::UpdateCreatures(dt);
  if (CampFire) CampFire->Update(dt);
  return 0;
}

std::vector<TVillageMode::SkyPart> TVillageMode::SkyParts(int vx, int vy, int vw, int vh, float ox, float oy,
                                                         float z) const {
  // The bodies that reach the viewport's bottom, in screen pixels, a pixel
  // to spare on each side for a zoom's rounding.
  float top = static_cast<float>(vy);
  std::vector<std::pair<int, int>> covers;
  for (int i = 0; i < 3; ++i) {
    // A backdrop with no opaque body (BodyTop at its height) covers nothing.
    if (!Back[i] || BackLit[i].BodyTop() >= Back[i]->Height()) continue;
    const float left = ox + (back_x[i] - Back[i]->HandleX()) * z;
    const float y0 = oy + (back_y[i] - Back[i]->HandleY()) * z;
    if (y0 + static_cast<float>(Back[i]->Height()) * z < static_cast<float>(vy + vh) + 1.0f) continue;
    top = std::max(top, y0 + static_cast<float>(BackLit[i].BodyTop()) * z);
    covers.emplace_back(static_cast<int>(std::ceil(left)) + 1 - vx,
                        static_cast<int>(std::floor(left + static_cast<float>(Back[i]->Width()) * z)) - 1 - vx);
  }
  // Nothing reaches the bottom: the whole viewport is sky.
  if (covers.empty()) return {{vx, vy, vw, vh}};
  // The band never runs past the viewport's bottom, and an empty band adds no rectangle.
  const int band = std::min(vy + vh, static_cast<int>(std::ceil(top)) + 1);
  std::vector<SkyPart> parts;
  if (band > vy) parts.push_back({vx, vy, vw, band - vy});
  if (band < vy + vh)
    for (const auto& [from, to] : ColumnsLeft(vw, covers)) parts.push_back({vx + from, band, to - from, vy + vh - band});
  return parts;
}

// Draws back to front: sky and stars, far clouds, backdrops, buildings, gate, fire, villagers and
// shadows, then emitters, the zeppelin, near clouds and visuals. Side bars, overlay visuals and
// the red screen are drawn last at full screen.
int TVillageMode::Draw() {
  using namespace platform;
  const bool zooming = Closing || Showing;
  const float z = Closing_scale;
  Scene.BeginBackdrop();
  // Only the columns the side bars leave showing: they are drawn over the rest.
  int from = 0, to = VirtualWidth;
  ColumnsShowing(from, to);
  if (Zeppelin)
    SetViewport(from, Int(static_cast<float>(VirtualCenterY) - Zeppelin->width / 2.0f), to - from,
                Int(Zeppelin->width));
  else
    SetViewport(from, 0, to - from, VirtualHeight);
  // Whole pixels while still, so the picture stays crisp; fractional pixels while zooming, so the
  // motion stays smooth.
  const float sx = zooming ? Scroll_x : static_cast<float>(Int(Scroll_x));
  SetOrigin((sx + ShakeOffsetX) * z + static_cast<float>(CanvasOffsetX), ShakeOffsetY);
  // The day advances here, once a frame as it is drawn, and then the stars are read.
  AdvanceDayColors();
  SetBlend(ALPHABLEND);
  ApplyColor(DayColor);
  SetScale(z, z);
  const int star_alpha = ShownStarAlpha();
  const float stars = static_cast<float>(star_alpha) / 255.0f;
  // Sky and stars as one picture, while the shake keeps the stars' rows within the sky's first tile.
  const bool one_sky = Sky && DayColor && Night_Sky && star_alpha > 0 && ShakeOffsetY <= 0.0f &&
                       ShakeOffsetY >= static_cast<float>(VirtualHeight - Sky->Height());
  const ImageRef starry =
      one_sky ? StarryLit.Get(Sky, Night_Sky, DayColor->r, DayColor->g, DayColor->b, star_alpha) : nullptr;
  // The sky only where the backdrops' opaque bodies will not cover it.
  for (int i = 0; i < 3; ++i) BackLit[i].Set(Back[i]);
  int vx = 0, vy = 0, vw = 0, vh = 0;
  GetViewport(vx, vy, vw, vh);
  const std::vector<SkyPart> parts = SkyParts(vx, vy, vw, vh, (sx + ShakeOffsetX) * z, ShakeOffsetY, z);
  // Tiles the image into each visible part, then restores the full viewport.
  const auto sky = [&](const ImageRef& image) {
    for (const SkyPart& part : parts) {
      SetViewport(part.x, part.y, part.w, part.h);
      TileImage(image, 0.0f, 0.0f);
    }
    SetViewport(vx, vy, vw, vh);
  };
  // The combined picture already holds the day's tint and the star alpha, so it is drawn plain at
  // scale 1.
  if (starry) {
    SetOrigin(ShakeOffsetX, ShakeOffsetY);
    SetScale(1.0f, 1.0f);
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    sky(starry);
  } else {
    if (Sky && DayColor) {
      SetColor(255, 255, 255);
      sky(SkyLit.Get(Sky, DayColor->r, DayColor->g, DayColor->b));
      ApplyColor(DayColor);
    }
    SetOrigin(ShakeOffsetX, ShakeOffsetY);
    SetScale(1.0f, 1.0f);
    // Otherwise the stars are added over the tinted sky with LIGHTBLEND at their alpha.
    if (Night_Sky && stars > 0.0f) {
      SetBlend(LIGHTBLEND);
      SetColor(255, 255, 255);
      SetAlpha(stars);
      sky(Night_Sky);
    }
  }
  SetAlpha(1.0f);
  SetBlend(ALPHABLEND);
  SetOrigin((sx + ShakeOffsetX) * z, ShakeOffsetY);
  TCloud::SetCloudsColor(VillageColor);
  // The far clouds too, like the sky, only where the backdrops' bodies will
  // not cover them: most of each lies behind the hills.
  for (const SkyPart& part : parts) {
    SetViewport(part.x, part.y, part.w, part.h);
    DrawVillageClouds(0);
  }
  SetViewport(vx, vy, vw, vh);
  ApplyColor(VillageColor);
  SetBlend(ALPHABLEND);
  SetScale(z, z);
  SetColor(255, 255, 255);
  // Backdrops go in order 0 to 2, each later one over the earlier. Covers are worked out in
  // unscaled image units relative to this backdrop's left edge.
  for (int i = 0; i < 3; ++i) {
    if (!Back[i] || !VillageColor) continue;
    // A later backdrop's opaque body hides this one's where it reaches as high
    // and as low (a column to spare on each side for a zoom's rounding).
    std::vector<std::pair<int, int>> covers;
    const float left = back_x[i] - Back[i]->HandleX(), top = back_y[i] - Back[i]->HandleY();
    for (int j = i + 1; j < 3; ++j) {
      if (!Back[j]) continue;
      const float jleft = back_x[j] - Back[j]->HandleX(), jtop = back_y[j] - Back[j]->HandleY();
      // Another backdrop covers this one only when its body top is no lower and its bottom no
      // higher.
      if (jtop + static_cast<float>(BackLit[j].BodyTop()) > top + static_cast<float>(BackLit[i].BodyTop()) ||
          jtop + static_cast<float>(Back[j]->Height()) < top + static_cast<float>(Back[i]->Height()))
        continue;
      const float from = jleft - left;
      covers.emplace_back(static_cast<int>(std::ceil(from)) + 1,
                          static_cast<int>(std::floor(from + static_cast<float>(Back[j]->Width()))) - 1);
    }
    BackLit[i].Draw(VillageColor->r, VillageColor->g, VillageColor->b, back_x[i] * z, back_y[i] * z,
                    ColumnsLeft(Back[i]->Width(), covers));
  }
  ApplyColor(VillageColor);
  DrawFansOnScreen(0, WindowOfDrawState());
  TUpgrade::DrawUpgrades();
  SetScale(z, z);
  // Portal states 1 to 3 show a stone and 4 the broken portal; any other value shows nothing.
  if (Portal_state >= 1 && Portal_state <= 3) {
    const ImageRef stone = Portal_state == 1 ? portal_stone_1 : Portal_state == 2 ? portal_stone_2 : portal_stone_3;
    if (stone) DrawImage(stone, 517.0f * z, 450.0f * z);
  } else if (Portal_state == 4 && portal_broken) {
    DrawImage(portal_broken, 468.0f * z, 455.0f * z);
  }
  if (Gate) Gate->Draw();
  ApplyColor(ColorWhite);
  ApplyColor(VillageColor);
  if (CampFire) CampFire->Draw();
  TVillageCreature::DrawCreatures();
  TUpgrade::DrawUpgradesShadows();
  if (CurrentVillage == SNOW && Bridge) {
    SetScale(z, z);
    ApplyColor(VillageColor);
    DrawImage(Bridge, 733.0f * z, 307.0f * z);
  }
  SetScale(z, z);
  DrawFansOnScreen(1, WindowOfDrawState());
  TUpgrade::DrawOver();
  TUpgrade::DrawRents();
  SetScale(1.0f, 1.0f);
  // The backdrop scene ends before the fire light and the emitters drawn under.
  Scene.End();
  if (CampFire) CampFire->DrawLight();
  const ScreenWindow under = WindowOfDrawState();
  for (const Ref<TEmitter>& e : Emitters)
    if (e->DrawUnder && EmitterOnScreen(*e, under, z)) e->Draw(z);
  if (Zeppelin) Zeppelin->Draw();
  ApplyColor(VillageColor);
  DrawVillageClouds(1);
  SetBlend(ALPHABLEND);
  ApplyColor(ColorWhite);
  TVisuals::DrawVisuals_Under();
  TVisuals::DrawVisuals();
  SetBlend(ALPHABLEND);
  ApplyColor(ColorWhite);
  const ScreenWindow over = WindowOfDrawState();
  for (const Ref<TEmitter>& e : Emitters)
    if (!e->DrawUnder && EmitterOnScreen(*e, over, z)) e->Draw(z);
  // Side bars and overlays are drawn on the full screen with no origin or scale.
  SetOrigin(0.0f, 0.0f);
  SetScale(1.0f, 1.0f);
  SetViewport(0, 0, VirtualWidth, VirtualHeight);
  DrawSideBars();
  TVisuals::DrawVisuals_Over();
  // The red overlay has its own saved state and the game viewport.
  if (RedScreenAlpha > 0.0f && RedScreen) {
    PushGraphicsState();
    SetGameViewport();
    SetScale(1.0f, 1.0f);
    SetAlpha(RedScreenAlpha);
    DrawImage(RedScreen, 0.0f, 0.0f);
    PopGraphicsState();
  }
  return 0;
}

// ---- show and hide ----

int TVillageMode::SetHided(int flag) {
  if (flag)
    Hide();
  else
    Show();
  return TWidget::SetHided(flag);
}

// Drops the lit copies first, then lets the large pictures go.
void TVillageMode::LetGoFirstFrame() {
  // The copies in the day's light, and the pictures they were made from.
  SkyLit.Forget();
  for (SplitBackdrop& back : BackLit) back.Forget();
  StarryLit.Forget();
  for (const Ref<TUpgrade>& u : Upgrades) {
    u->ImageLit.Forget();
    u->OverLit.Forget();
  }
  // The largest pictures go back to their files now rather than after the
  // idle time: the next screen needs the room.
  for (const platform::ImageRef& picture : {Back[0], Back[1], Back[2], Sky, Night_Sky})
    if (picture) picture->LetGo();
}

void TVillageMode::Hide() {
  // What was paid for stands (and is saved) before the village goes: the
  // next showing restores the save.
  if (!Hidden) TUpgrade::FinishRunningBuilds();
  Scene.Forget();
  Emitters.Clear();
  TUpgrade::SettleAllCreatures();
  Pause(1);
  StopEmitter(Portal_Smoke);
  if (RainEffect) RainEffect->Pause = 1;
  // The dialogs and the panel are hidden, taken off the widget manager and released; Show makes
  // them anew.
  for (Ref<TWidget> w : {std::static_pointer_cast<TWidget>(UpgradeDialog), std::static_pointer_cast<TWidget>(TrophyDialog),
                         std::static_pointer_cast<TWidget>(Panel)}) {
    if (!w) continue;
    w->SetHided(1);
    if (WidgetManager) WidgetManager->RemoveWidget(w);
  }
  UpgradeDialog = nullptr;
  TrophyDialog = nullptr;
  Panel = nullptr;
  StopEmitter(Salute);
  KillCampFire(CampFire);
  Scroll_x = static_cast<float>(CanvasOffsetX);
  for (const Ref<TUpgrade>& u : Upgrades) {
    if (u->smoke_effect) u->smoke_effect->GenerationStop = 1;
    u->smoke_effect = nullptr;
  }
  TVisuals::ClearVisuals();
  LetGoFirstFrame();
  if (TutorialHint) TutorialHint->Hide();
  // Hiding twice must not count the visit twice.
  if (!Hidden && PlayTime != 0) {
    // PlayTime becomes the visit's length and stays so until Show. 125000 logs "2 Min 5 sec".
    PlayTime = GameTime - PlayTime;
    if (PlayTime != 0) {
      const int seconds = PlayTime / 1000;
      WriteLog("Time: " + std::to_string(seconds / 60) + " Min " + std::to_string(seconds % 60) + " sec", LOG_MESSAGE);
    }
    TotalPlayTime += PlayTime;
  }
  for (Ref<TGeysir>* g : {&Geysir1, &Geysir2}) {
    if (*g) (*g)->Remove();
    *g = nullptr;
  }
  Waterfall = Waterfall2 = Waterfall3 = Waterfall4 = nullptr;
  if (QuakeEffect) QuakeEffect->Death = 1;
  QuakeEffect = nullptr;
  if (Zeppelin) Zeppelin->Remove();
  Zeppelin = nullptr;
  if (VillageStory.ClearDialogs) VillageStory.ClearDialogs();
  TTrophyWidget::Clear();
  // Set last, so the guards above see the village as it was before hiding.
  Hidden = 1;
}

void TVillageMode::Show() {
  DecodeAhead();
  Hidden = 0;
  Pause(0);
  // Showing opens any gate.
  if (Gate) Gate->Open();
  if (RainEffect) RainEffect->Pause = 0;
  PlayTime = GameTime;
  PlayMusic("MUSIC_VILLAGE", 1);
  TVisuals::ClearVisuals();
  if (Mouse) Mouse->Show();
  for (const Ref<TUpgrade>& u : Upgrades) {
    // Smoke only for buildings with someone inside, a pipe offset set and not hidden.
    if (u->CreatureList.Count() == 0 || (u->px == 0 && u->py == 0) || u->Hide) continue;
    u->smoke = 1;
    u->smoke_effect = TEmitter::Create(u->x + static_cast<float>(u->px), u->y + static_cast<float>(u->py),
                                       Rand(0, 1) ? EffectSmokePipeBig : EffectSmokePipeLittle, 0);
    AddEmitter(u->smoke_effect);
  }
  // Starts zoomed in at 2.0 behind a fading-in black; UpdateZooms brings the scale back to 1.
  Closing_scale = 2.0f;
  Showing = 1;
  if (ScreenFade) ScreenFade->Init(1.0f, -0.015f, 1.0f);
  Closing_speed = 0.015f;
  Scroll_delta = 2.0f;
  Scroll_delta_flag = 1;
  GameComplete = 0;
  Hurry = HurryCount = Restart = 0;
  Scroll_dx = 0.0f;
  // The view starts 100 px left of the canvas offset.
  Scroll_x = static_cast<float>(CanvasOffsetX - 100);
  WriteLog("Village Mode", LOG_DIVIDER, "mainmenu");
  if (EffectSalute) {
    const int r = Rand(40, 255), g = Rand(40, 255), b = Rand(40, 255);
    EffectSalute->Color = CreateColorAlpha(r, g, b, EffectSalute->alpha[0]);
    EffectSalute->Color->EndColor(Rand(40, 255), Rand(40, 255), Rand(40, 255), EffectSalute->alpha[1]);
    // The fireworks wait paused.
    Salute = TEmitter::Create(0.0f, 600.0f, EffectSalute, 0);
    Salute->Pause = 1;
    AddEmitter(Salute);
  }
  RedScreen = ResManager ? ResManager->GetImage("IMAGE_GUI_RED_SCREEN") : nullptr;
  // The dialogs are made once and kept hidden until needed.
  if (!UpgradeDialog) {
    UpgradeDialog = New<TUpgradeDialog>();
    if (WidgetManager) WidgetManager->AddWidget(UpgradeDialog);
  }
  UpgradeDialog->SetHided(1);
  if (!TrophyDialog) {
    TrophyDialog = New<TTrophyDialog>();
    if (WidgetManager) WidgetManager->AddWidget(TrophyDialog);
  }
  TrophyDialog->SetHided(1);
  FinishedBuildCount = 0;
  if (!Panel) {
    Panel = New<TPanel>();
    if (WidgetManager) WidgetManager->AddWidget(Panel);
  }
  Panel->SetHided(0);
  Panel->StartShow();
  SpawnClouds();
  // The village's own scenery loads first, then LoadVillage.
  if (CurrentVillage == SNOW)
    LoadSnow();
  else
    LoadDesert();
  LoadVillage();
}

// ---- restart and new game ----

void TVillageMode::Clear() {
  // Used by the restart: it clears flags, water, gate, portal and parasite state, but leaves
  // buildings as built. It zeroes PlayTime, which ParaziteModeUpdate puts back.
  for (int& b : Buildings) b = 0;
  RainEffect = nullptr;
  for (Ref<TGeysir>* g : {&Geysir1, &Geysir2}) {
    if (*g) (*g)->Remove();
    *g = nullptr;
  }
  Waterfall = Waterfall2 = Waterfall3 = Waterfall4 = nullptr;
  Gate = nullptr;
  Portal_state = ParaziteMode = PlayTime = ParaziteDamage = 0;
  RedScreen = nullptr;
  RedScreenAlpha = 0.0f;
  Emitters.Clear();
}

// Every upgrade is left unbuilt, hidden and empty, and the villagers are reset. EraseVillage
// relies on this before a load.
void TVillageMode::LoadClear() {
  TVillageCreature::Clear();
  TVillageCreature::Init();
  for (const Ref<TUpgrade>& u : Upgrades) {
    u->building = 0;
    u->built = 0;
    u->Hide = 1;
    u->CreatureList.Clear();
    u->LivingCreatureList.Clear();
  }
  for (int& b : Buildings) b = 0;
}

}  // namespace kelp
