/*
 * Runs the island map shown between levels. A TMapMode widget has a sliding bottom panel with
 * three buttons, two drifting front islands the player can hover and click, two drifting back
 * islands, clouds, and a day cycle that tints the sky, islands and clouds. Showing it with
 * SetHided(0) builds the islands and clouds, starts the fade-in and slides the panel up; a button
 * or an island click records PressedID and starts the hide, and once the panel updater reports the
 * hide done, Update calls Leave, which hides the map and opens the screen PressedID names. Hover
 * is found by drawing the current island into a collision layer in Draw and testing the pointer
 * against that layer in the next Update.
 */
#include "frontend/map.h"

#include <algorithm>
#include <cmath>

#include "framework/core/draw_motion.h"
#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "framework/core/random.h"
#include "framework/media/anim_image.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/media/graphics_state.h"
#include "framework/media/poly_anim.h"
#include "framework/media/resources.h"
#include "framework/media/sound.h"
#include "framework/media/visuals.h"
#include "framework/ui/controls.h"
#include "framework/ui/mouse.h"
#include "framework/ui/widget_updater.h"
#include "frontend/comics.h"
#include "frontend/game_select.h"
#include "frontend/level_select.h"
#include "frontend/main_menu.h"
#include "frontend/profile.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "play/player.h"
#include "village/village.h"
#include "world/effects/clouds.h"
#include "world/level.h"
#include "world/resource_bindings.h"

namespace kelp {

Ref<TMapMode> MapScreen;

namespace {

// Panel y when up and when down; the panel is made at the hidden y and slides between the two.
constexpr float kPanelShown = 494.0f, kPanelHidden = 706.0f;

// Null without a resource manager, so any picture fetched here may be null.
platform::ImageRef Picture(const char* id) { return ResManager ? ResManager->GetImage(id) : nullptr; }

Ref<TGameData> SaveData() { return Player && Player->Profile ? Player->Profile->data : nullptr; }

// Degrees, as the drift is given.
float SinD(float a) { return static_cast<float>(std::sin(static_cast<double>(a) * 3.14159265358979323846 / 180.0)); }
float CosD(float a) { return static_cast<float>(std::cos(static_cast<double>(a) * 3.14159265358979323846 / 180.0)); }

// Start and end colours of one day phase, as RGB triples, for the sky (day) and for the islands
// and clouds (village).
struct PhaseColours {
  int day0[3], day1[3], village0[3], village1[3];
};
// Indexed by DayTime; slot 0 is empty, and NextDayTime reads only the phases MORNING1 to NIGHT.
constexpr PhaseColours kPhases[7] = {
    {},
    {{70, 70, 70}, {255, 120, 100}, {100, 100, 240}, {220, 220, 220}},
    {{255, 120, 100}, {255, 255, 255}, {220, 220, 220}, {255, 255, 255}},
    {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
    {{255, 255, 255}, {255, 100, 100}, {255, 255, 255}, {190, 180, 180}},
    {{255, 100, 100}, {70, 70, 70}, {190, 180, 180}, {100, 100, 240}},
    {{70, 70, 70}, {70, 70, 70}, {100, 100, 240}, {100, 100, 240}},
};

// The drift of an island around its centre.
void Drift(TIsland& island, float dt) {
  // Circles the start point: at angle 0 the offset is (0, -radius), at 90 it is (radius, 0).
  island.currentX = island.startX + island.radius * SinD(island.angle);
  island.CurrentY = island.startY - island.radius * CosD(island.angle);
  island.angle += island.speed * dt;
  // Wraps to the other end, so negative speeds also keep the angle within 0 to 360.
  if (island.angle >= 360.0f) island.angle = 0.0f;
  if (island.angle < 0.0f) island.angle = 360.0f;
}

}  // namespace

// ------------------------------------------------------------------ islands

Ref<TIsland> TIsland::Create(int n, int bit) {
  auto island = New<TIsland>();
  island->angle = static_cast<float>(Rand(0, 360));
  island->number = n;
  // bit picks the collision layer 1 << bit that Draw writes and Update reads; the front islands
  // use 2 and 4.
  island->id = bit;
  if (n == 1) {
    island->img = Picture("IMAGE_MAP_ISLAND1");
    island->label = Picture("IMAGE_MAP_YELLOWROCKS");
    island->startX = 200.0f, island->startY = 300.0f;
    island->radius = 5.0f, island->speed = 0.5f, island->scale = 0.8f;
  } else {
    // Island 2's picture shows it opened while the save stands on island 2.
    island->img = Picture(TMapMode::CurrentIsland() == 2 ? "IMAGE_MAP_ISLAND2_OPEN" : "IMAGE_MAP_ISLAND2");
    island->label = Picture("IMAGE_MAP_SNOWBALL");
    island->startX = 590.0f, island->startY = 310.0f;
    island->radius = 5.0f, island->speed = 0.3f, island->scale = 0.9f;
  }
  island->currentX = island->startX;
  island->CurrentY = island->startY;
  island->scroll = TAnimImage::Load2("IMAGE_MAP_SCROLL", -1);
  if (island->scroll) island->scroll->OneShoot = 1;
  // The moment the label scroll starts; DrawLabel holds it for half a second from here.
  island->time = GameTime;
  return island;
}

void TIsland::Update(float dt, int hovered) {
  // The highlight fades in to 0.6 while hovered and out to 0 otherwise, at 0.03 per unit of dt: 20
  // units from none to full.
  alpha = hovered ? std::min(0.6f, alpha + 0.03f * dt) : std::max(0.0f, alpha - 0.03f * dt);
  Drift(*this, dt);
}

void TIsland::Draw(int hoverable, int) {
  platform::SetScale(scale, scale);
  platform::DrawImage(img, currentX, CurrentY);
  // A second, additive copy at this alpha brightens the hovered island.
  if (alpha != 0.0f) {
    platform::SetBlend(platform::LIGHTBLEND);
    platform::SetAlpha(alpha);
    platform::DrawImage(img, currentX, CurrentY);
    platform::SetBlend(platform::ALPHABLEND);
    platform::SetAlpha(1.0f);
  }
  // Only the current island is written to its layer, at screen x with CanvasOffsetX added, because
  // Update tests the raw pointer position.
  if (hoverable) platform::CollideImage(img, currentX + static_cast<float>(CanvasOffsetX), CurrentY, 0, 0, 1u << id, this);
  platform::SetScale(1.0f, 1.0f);
}

void TIsland::DrawLabel() {
  if (!scroll) return;
  // The scroll waits half a second before it unrolls.
  if (GameTime - time < 500) {
    scroll->UpdTime = GameTime;
    scroll->Frame = 0;
  }
  platform::SetScale(1.0f, 1.0f);
  platform::SetColor(255, 255, 255);
  // Drawing steps the scroll and holds it unrolled on its last frame.
  DrawAnimImage(scroll, startX, startY - 175.0f);
  // The label shows from the second-to-last frame, once the scroll is nearly unrolled.
  if (scroll->Frame >= scroll->Frames - 2) platform::DrawImage(label, startX, startY - 175.0f);
}

void TIsland::Remove() {
  img = nullptr;
  label = nullptr;
  scroll = nullptr;
}

Ref<TBackIsland> TBackIsland::Create2(const platform::ImageRef& image, float x, float y, float r, float s, int bit) {
  // Back islands get no scroll, label or highlight; they only drift.
  auto island = New<TBackIsland>();
  island->img = image;
  island->startX = island->currentX = x;
  island->startY = island->CurrentY = y;
  island->radius = r;
  island->speed = s;
  island->id = bit;
  island->time = GameTime;
  return island;
}

void TBackIsland::Update(float dt, int) { Drift(*this, dt); }

void TBackIsland::Draw(int, int) {
  platform::SetScale(1.0f, 1.0f);
  platform::DrawImage(img, currentX, CurrentY);
}

// ------------------------------------------------------------------ screen

int TMapMode::CurrentIsland() {
  const Ref<TGameData> data = SaveData();
  // The save's island when it holds 1 or 2; any other value falls back to the island of its level.
  if (data && (data->Island == 1 || data->Island == 2)) return data->Island;
  // A save without its island: the island of the level it stands at.
  const int saved = data ? std::max(1, data->Level) : 1;
  const int island = TLevel::GetInfo(std::min(saved, LevelCount), 1);
  // Anything but 2 from GetInfo counts as island 1.
  return island == 2 ? 2 : 1;
}

int TMapMode::PhaseLength(int phase) const {
  // DayLength in twelfths: the day lasts 5, the night 3 and every other phase 1; with DayLength
  // 12000 the day runs 5000 and the night 3000.
  const int p = DayLength / 12;
  switch (phase) {
    case DAY:
      return 5 * p;
    case NIGHT:
      return 3 * p;
    default:
      return p;
  }
}

void TMapMode::NextDayTime() {
  // Advances one phase, wrapping NIGHT back to MORNING1; a DayTime outside that range is left as
  // it is.
  if (DayTime >= MORNING1 && DayTime <= NIGHT) DayTime = DayTime == NIGHT ? MORNING1 : DayTime + 1;
  // StarsTime is the clock NightAlpha measures from: reset at DAY, restarted when EVENING1 or
  // MORNING1 begins.
  if (DayTime == DAY) StarsTime = 0;
  if (DayTime == EVENING1 || DayTime == MORNING1) StarsTime = GameTime;
  if (DayTime >= MORNING1 && DayTime <= NIGHT) {
    const PhaseColours& c = kPhases[DayTime];
    DayColor->StartColor(c.day0[0], c.day0[1], c.day0[2], 1.0f);
    DayColor->EndColor(c.day1[0], c.day1[1], c.day1[2], 1.0f);
    VillageColor->StartColor(c.village0[0], c.village0[1], c.village0[2], 1.0f);
    VillageColor->EndColor(c.village1[0], c.village1[1], c.village1[2], 1.0f);
  }
  // The new phase's clock starts now; CalcColor at time 0 puts both colours at their start.
  StartTime = GameTime;
  DayColor->CalcColor(0, 1);
  VillageColor->CalcColor(0, 1);
}

float TMapMode::NightAlpha() const {
  const float t = static_cast<float>(GameTime - StarsTime);
  if (DayTime == EVENING1 || DayTime == EVENING2 || DayTime == NIGHT)
    return TimeStop ? 1.0f : std::min(1.0f, t / (static_cast<float>(DayLength) * 2.0f / 12.0f));
  if (DayTime == MORNING1 || DayTime == MORNING2)
    return TimeStop ? 0.0f : std::max(0.0f, 1.0f - t / (static_cast<float>(DayLength) * 1.5f / 12.0f));
  return 0.0f;
}

int TMapMode::AddedToManager() {
  // The panel is made at the hidden y and slides up when the map is shown.
  Back = CreateImageWidget(Picture("IMAGE_MAP_BACK"), CanvasOffsetX + 160, static_cast<int>(kPanelHidden), 1);
  auto button = [this](int id, const char* anim) {
    auto b = CreateButton(0, 0, nullptr, "", id, Self(), 0, 0);
    b->SetAnim(TAnimImage::Load2(anim, -1));
    WidgetManager->AddWidget(b);
    return b;
  };
  Button_CONTINUE = button(Button_CONTINUE_ID, "IMAGE_MAP_BT_CONTINUE");
  Button_NEWGAME = button(Button_NEWGAME_ID, "IMAGE_MAP_BT_NEWGAME");
  Button_MAINMENU = button(Button_MAINMENU_ID, "IMAGE_MAP_BT_MAINMENU");
  PlaceButtons();
  DayTime = EVENING2;
  TimeStop = 0;
  // NextDayTime steps on from EVENING2 to the following phase and loads that phase's colours.
  NextDayTime();
  return 0;
}

int TMapMode::RemovedFromManager() {
  for (const Ref<TWidget>& w : std::initializer_list<Ref<TWidget>>{Button_CONTINUE, Button_NEWGAME, Button_MAINMENU, Back})
    WidgetManager->RemoveWidget(w);
  return 0;
}

void TMapMode::PlaceButtons() {
  if (!Back) return;
  const auto place = [this](const Ref<TButtonWidget>& b, PanelPlace p) {
    // The buttons follow the panel: Update re-places them each frame from Back's current position
    // plus their fixed offsets.
    if (b) b->SetPosition(Int(Back->_x) + p.x, Int(Back->_y) + p.y);
  };
  place(Button_CONTINUE, kContinuePlace);
  place(Button_MAINMENU, kMainMenuPlace);
  place(Button_NEWGAME, kNewGamePlace);
}

int TMapMode::SetHided(int flag) {
  if (Back) Back->SetHided(flag);
  for (const Ref<TButtonWidget>& b : {Button_CONTINUE, Button_NEWGAME, Button_MAINMENU})
    if (b) b->SetHided(flag);
  if (flag == 0) {
    TVisuals::ClearVisuals();
    if (Mouse) Mouse->Show();
    if (ScreenFade) ScreenFade->Init(1.0f, -0.015f, 1.0f);
    Island1 = TIsland::Create(1, 2);
    Island2 = TIsland::Create(2, 4);
    BackIsland1 = TBackIsland::Create2(Picture("IMAGE_MAP_BACK_ISLAND1"), 580.0f, 180.0f, 5.0f, -0.3f, 8);
    BackIsland2 = TBackIsland::Create2(Picture("IMAGE_MAP_BACK_ISLAND2"), 480.0f, 450.0f, 3.0f, 0.3f, 16);
    BackIsland1->angle = static_cast<float>(Rand(0, 360));
    BackIsland2->angle = static_cast<float>(Rand(0, 360));
    HoveredIsland = nullptr;
    Completed = Picture("IMAGE_COMPLETED");
    Sky = Picture("IMAGE_SKY");
    Night_Sky = Picture("IMAGE_NIGHT_SKY");
    CloudGenTime = GameTime + CloudGenSpeed;
    // Clouds start where the map puts them, whatever the screens' cloud origin.
    const int n = Rand(15, 20);
    // n+1 columns, so n from 15 to 20 gives 16 to 21 columns of four clouds each at three heights.
    for (int i = 0; i <= n; ++i) {
      const float x = static_cast<float>(Rand(-100, 800)) - CloudMinX;
      TCloud::Create(x, -50.0f, 0, 0);
      TCloud::Create(x, 0.0f, 0, 0);
      TCloud::Create(x, 170.0f, 0, 0);
      TCloud::Create(x, 170.0f, 1, 0);
    }
    DayColor->CalcColor(0, 1);
    VillageColor->CalcColor(0, 1);
    StartTime = VillageTime = GameTime;
    // The map opens in the phase after MORNING2, with that phase's colours loaded.
    DayTime = MORNING2;
    NextDayTime();
    // StartShow's fade Init replaces the one made above, so the map fades in at its speed.
    StartShow();
    PlayMusic("MUSIC_MAP", 1);
    TimeStop = 0;
  } else {
    // The islands are dropped on hide and made anew on each show; HoveredIsland is a raw pointer,
    // so it goes too.
    for (Ref<TIsland>* island : {&Island1, &Island2, &BackIsland1, &BackIsland2}) {
      if (*island) (*island)->Remove();
      *island = nullptr;
    }
    HoveredIsland = nullptr;
  }
  TWidget::SetHided(flag);
  return 0;
}

// The panel slides on y between shown and hidden, both ways alike.
static Ref<TWidgetUpdater> PanelUpdater(const Ref<TWidget>& back) {
  // Moves only y, between kPanelShown and kPanelHidden; StartShow and StartHiding each build a new
  // one so no motion carries over.
  Ref<TWidgetUpdater> u = TWidgetUpdater::Create(back, 0);
  u->x = 0;
  u->y = 1;
  u->pos0 = kPanelShown;
  u->pos1 = kPanelHidden;
  u->accel0 = 0.4f;
  u->accel1 = 0.5f;
  u->Dir = -1;
  return u;
}

void TMapMode::StartShow() {
  if (ScreenFade) ScreenFade->Init(1.0f, -0.038f, 1.0f);
  Updater = PanelUpdater(Back);
  Updater->StartShow(4.0f, 0.6f, 0.1f);
}

void TMapMode::StartHiding() {
  if (ScreenFade) ScreenFade->Init(0.0f, 0.038f, 1.0f);
  Updater = PanelUpdater(Back);
  Updater->StartHiding();
}

int TMapMode::DePress(int id) {
  // Id -1 still passes while hiding.
  if (Updater && Updater->IsHiding() && id != -1) return 0;  // already leaving
  PressedID = id;
  if (id == Button_CONTINUE_ID) {
    const Ref<TGameData> data = SaveData();
    // The village is loaded for the saved island before it is shown, and its pictures decode ahead
    // while the map fades.
    if (data && data->Island != 0 && VillageScreen) VillageScreen->Load(data->Island);
    if (VillageScreen) VillageScreen->DecodeAhead();
    StartHiding();
  } else if (id == Button_NEWGAME_ID) {
    // Only opens the game-mode select: PressedID becomes new game, but no hide starts here.
    ShowGameSelect(0);
  } else if (id == -1) {
    // The game-mode select's level-select choice.
    StartHiding();
  } else {
    // The menu comes up as the panel and the fade have gone.
    if (id == Button_MAINMENU_ID && MainMenuScreen) MainMenuScreen->DecodeAhead();
    StartHiding();
  }
  return 0;
}

void TMapMode::UserInput() {
  // Only a release counts, and it is consumed even when nothing is hovered or the map is leaving.
  if (!Mouse || !Mouse->Bt1Up) return;
  Mouse->Bt1Up = 0;
  if (Updater && Updater->IsHiding()) return;
  // Clicking an island acts as Continue; HoveredIsland is still the one found in the previous
  // Update, as the search runs after this call.
  if (HoveredIsland) DePress(Button_CONTINUE_ID);
}

void TMapMode::Leave() {
  const int pressed = PressedID;
  SetHided(1);
  if (pressed == Button_CONTINUE_ID) {
    if (VillageScreen) VillageScreen->SetHided(0);
  } else if (pressed == Button_MAINMENU_ID) {
    if (MainMenuScreen) MainMenuScreen->SetHided(0);
  } else if (pressed == Button_NEWGAME_ID) {
    TLevel::SetLevel(1);
    ShowComics(1);  // the comic tells the start and ends in the village
  } else {
    // Any other PressedID, including -1, opens the level select.
    ShowLevelSelect(0);
  }
}

int TMapMode::Update(float dt) {
  // A reference held for the whole update, so the widget stays alive through Leave and the screen
  // change it starts.
  const Ref<TWidget> keep = Self();
  UpdateMusic(dt);
  if (Updater) Updater->Update(dt);
  for (const Ref<TIsland>& island : {Island1, Island2, BackIsland1, BackIsland2})
    if (island) island->Update(dt, island.get() == HoveredIsland);
  TPolyAnim::UpdateAnim(dt);
  TVisuals::UpdateVisuals(dt);
  PlaceButtons();
  // The village comes up as the panel and the fade have gone: its first
  // frame is made ready meanwhile, as at the comic's end.
  if (Updater && Updater->IsHiding() && PressedID == Button_CONTINUE_ID && VillageScreen) VillageScreen->PrepareAhead();
  if (Updater && Updater->IsHiding() && Updater->IsDeath()) {
    // The updater is dropped before Leave, so the switch runs one time only.
    Updater = nullptr;
    Leave();
    return 0;
  }
  // Every CloudGenSpeed each of four rows may get a cloud: one chance in two for the rows at 0 and
  // 200, one in three at 100 and 300.
  if (GameTime > CloudGenTime + CloudGenSpeed) {
    if (Rand(1, 2) == 1) TCloud::Create(-100.0f, 0.0f, 0, 1);
    if (Rand(1, 3) == 1) TCloud::Create(-100.0f, 100.0f, 1, 0);
    if (Rand(1, 2) == 1) TCloud::Create(-100.0f, 200.0f, 0, 1);
    if (Rand(1, 3) == 1) TCloud::Create(-100.0f, 300.0f, 1, 0);
    CloudGenTime = GameTime;
  }
  UserInput();

  // The island under the pointer: only the current island's layer is written.
  HoveredIsland = nullptr;
  if (!Mouse) return 0;
  PushGraphicsState();
  // Scale and origin are reset so the 1x1 pointer test uses plain screen coordinates, matching the
  // layers Draw wrote with CanvasOffsetX added.
  platform::SetScale(1.0f, 1.0f);
  platform::SetOrigin(0.0f, 0.0f);
  // Layer 1 << 2 is island 1 and 1 << 4 is island 2; the first hit wins.
  for (int bit : {2, 4}) {
    const std::vector<void*> hit = platform::CollideRect(static_cast<float>(Int(Mouse->x)),
                                                         static_cast<float>(Int(Mouse->y)), 1.0f, 1.0f, 1u << bit, 0,
                                                         nullptr);
    if (!hit.empty()) {
      // The collision data is the island itself, as TIsland::Draw registers this.
      HoveredIsland = static_cast<TIsland*>(hit.front());
      break;
    }
  }
  PopGraphicsState();
  // A pointing cursor over an island, the ordinary one elsewhere.
  if (HoveredIsland)
    Mouse->Init(32649, "IMAGE_GUI_CURSOR_02", 2);
  else
    Mouse->Init(32512, "IMAGE_GUI_CURSOR_01", 1);
  return 0;
}

int TMapMode::Draw() {
  PushGraphicsState();
  // Collisions are rebuilt on each Draw, so hover follows the islands as they were last drawn.
  platform::ResetCollisions();
  SetGameViewport();
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetAlpha(1.0f);
  // With time stopped, the phase clock is held at its start.
  if (TimeStop) StartTime = GameTime;
  else DrawMovesOn();  // the day runs on with the clock
  const int t = GameTime - StartTime;
  // Both colours follow the time into the phase; once DayColor reports its full time, the next
  // phase begins.
  DayColor->CalcColor(t, PhaseLength(DayTime));
  VillageColor->CalcColor(t, PhaseLength(DayTime));
  if (DayColor->fulltime) NextDayTime();
  DayColor->Set();
  platform::TileImage(Sky, 0.0f, 0.0f);
  if (DayTime != DAY) {
    const float night = NightAlpha();
    if (night > 0.0f) {
      platform::SetBlend(platform::LIGHTBLEND);
      platform::SetAlpha(night);
      platform::TileImage(Night_Sky, 0.0f, 0.0f);
      platform::SetAlpha(1.0f);
      platform::SetBlend(platform::ALPHABLEND);
    }
  }
  VillageColor->Set();
  if (BackIsland2) BackIsland2->Draw(0, 0);
  // The back island and the far clouds take the village tint, which is set again after the clouds.
  TCloud::SetCloudsColor(VillageColor);
  TCloud::DrawClouds(0);
  VillageColor->Set();
  const int current = CurrentIsland();
  if (Island2) Island2->Draw(current == 2, 0);
  if (Island1) Island1->Draw(current == 1, 0);
  // Completed is stamped over island 1 once the save stands on island 2.
  if (current == 2 && Island1) platform::DrawImage(Completed, Island1->startX, Island1->startY);
  TPolyAnim::DrawAnim(0);
  VillageColor->Set();
  // Cloud layer 1 passes in front of the islands, under the labels.
  TCloud::DrawClouds(1);
  platform::SetColor(255, 255, 255);
  if (Island2) Island2->DrawLabel();
  if (Island1) Island1->DrawLabel();
  TVisuals::DrawVisuals_Under();
  TVisuals::DrawVisuals();
  platform::SetColor(255, 255, 255);
  DrawSideBars();
  TVisuals::DrawVisuals_Over();
  PopGraphicsState();
  return 0;
}

}  // namespace kelp
