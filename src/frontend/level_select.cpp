/*
 * Runs the level select. Free functions decide which icons show, which are locked, the random
 * range and the paging. TLevelSelect builds its buttons, boxes and ten reusable TLevelIcon widgets
 * when added to the manager, and fills them a page at a time. Each icon is a grid cell that falls
 * into place, glows when hovered or selected and reports clicks back through its Listener. Showing
 * and hiding run as chains: the screen starts one icon, and Update starts each next one as the one
 * before allows. Once everything has left and the fade is done, Update removes the screen and
 * starts the level, or brings back the main menu or the map.
 */
#include "frontend/level_select.h"

#include <algorithm>
#include <cstdio>

#include "framework/core/frame_clock.h"
#include "framework/core/numbers.h"
#include "framework/core/random.h"
#include "framework/files/language.h"
#include "framework/files/log.h"
#include "framework/files/pak.h"
#include "framework/media/anim_image.h"
#include "framework/media/bmfont.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/media/graphics_state.h"
#include "framework/media/resources.h"
#include "framework/media/sound.h"
#include "framework/ui/controls.h"
#include "framework/ui/dialog.h"
#include "framework/ui/mouse.h"
#include "framework/ui/widget_updater.h"
#include "frontend/level_record.h"
#include "frontend/main_menu.h"
#include "frontend/map.h"
#include "frontend/profile.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "platform/input.h"
#include "play/game.h"
#include "play/player.h"
#include "world/effects/counters.h"
#include "world/game_interface.h"
#include "world/level.h"
#include "world/resource_bindings.h"
#include "world/stage_words.h"

namespace kelp {

namespace {

// Caps LevelIconLocked, RandomLevelTop and DePress: with LevelCount 70, icons 68-70 still lock and
// random draws stop at 67.
constexpr int kCampaignLevels = 67;  // 68-70 are never open here
constexpr int kLastLevel = 70;       // 68-70 are drawn, locked, on the page of 61-67
constexpr int kDoubleClickMs = 200;
// The slide-in chain: icon 8 falls first from StartShow. Update starts icon 4 once 8 has landed
// and rested 100 ms, then icon 0, and so on to icon 3.
constexpr int kShowOrder[10] = {8, 4, 0, 5, 1, 6, 2, 9, 7, 3};
// The slide-out chain: icon 8 leaves first from StartHiding, then 9, 4, 5 and on, each once the
// one before has been leaving kHideFollowMs.
constexpr int kHideOrder[10] = {8, 9, 4, 5, 6, 7, 0, 1, 2, 3};
// Each icon slides out this long after the one before it began: one after
// another's landing, the ten would fall for seconds over a black screen.
constexpr int kHideFollowMs = 50;
// An icon falls with ten times the slide's acceleration, and it has landed at
// touchdown, its bounce still playing: at the slide's own pace, each waiting
// for the whole bounce of the one before, the ten took eleven seconds.
constexpr float kIconFallScale = 10.0f;

// Gives a null image when no resource manager exists, so every caller must accept a missing
// picture.
platform::ImageRef Picture(const char* id) { return ResManager ? ResManager->GetImage(id) : nullptr; }

// Both outputs are zeroed first, so without a player, profile or data the caller sees level 0, not
// completed: every icon and the random button lock.
void SavedProgress(int& level, int& completed) {
  level = completed = 0;
  const Ref<TGameData> data = Player && Player->Profile ? Player->Profile->data : nullptr;
  if (!data) return;
  level = data->Level;
  completed = data->GameCompleted;
}

// Grid cell of icon k: icons 0-8 take cells 0-8, icon 9 takes cell 11.
int CellOf(int k) { return k == 9 ? 11 : k; }

// The icon draws its thumbnail by the picture's corner, 10 pixels into its border.
platform::ImageRef LoadThumbnail(int level) {
  // A level without a thumbnail in the pak gives a null image, and Draw then draws only the
  // border.
  const platform::StreamRef s = OpenPakStream(LevelThumbnailPath(level));
  if (!s) return nullptr;
  platform::ImageRef image = platform::LoadImage(*s);
  if (image) image->SetHandle(0.0f, 0.0f);
  return image;
}

}  // namespace

std::string LevelThumbnailPath(int level) {
  char name[48];
  // Level 7 gives .../007.jpg.
  std::snprintf(name, sizeof name, "data/img/gui/level_select/%03d.jpg", level);
  return name;
}

// With levelCount 65 the last page is (65-1)/10 = 6 and (68-1)/10 = 6, so 68-70 appear beside
// 61-65. With levelCount 55 the last page is 5 and they stay hidden.
bool LevelIconShown(int level, int levelCount) {
  if (level < 1) return false;
  if (level <= levelCount) return true;
  return level > kCampaignLevels && level <= kLastLevel && (level - 1) / 10 <= LevelSelectLastPage(levelCount);
}

// With savedLevel 5, levels 1-4 open and 5 stays locked, since 5 > 5 fails.
bool LevelIconLocked(int level, int savedLevel, int completed, int levelCount) {
  if (level < 1 || level > levelCount || level > kCampaignLevels) return true;
  return !(completed || savedLevel > level);
}

// A completed profile draws from all 67. Otherwise savedLevel 12 with 70 levels gives 11, clamped
// to LevelCount and 67 and never below 0.
int RandomLevelTop(int savedLevel, int completed, int levelCount) {
  // A new profile stands at level 0 or 1: nothing reached, so the button is
  // locked rather than drawing from an empty range.
  const int n = completed ? kCampaignLevels : savedLevel - 1;
  return std::max(0, std::min({n, levelCount, kCampaignLevels}));
}

// Ten levels a page: levelCount 10 gives page 0 and 11 gives page 1.
int LevelSelectLastPage(int levelCount) { return levelCount <= 0 ? 0 : (levelCount - 1) / 10; }

// With lastPage 6, WrapPage(0,-1,6) is 6 and WrapPage(6,1,6) is 0.
int WrapPage(int page, int delta, int lastPage) {
  page += delta;
  if (page < 0) return lastPage;
  if (page > lastPage) return 0;
  return page;
}

// ------------------------------------------------------------------ icons

void TLevelIcon::Change(int level) {
  id = level;
  int saved = 0, completed = 0;
  SavedProgress(saved, completed);
  // Cells past LevelCount get no thumbnail and no records, so GetRecord never invents a table for
  // a level without a pack.
  const bool real = level >= 1 && level <= LevelCount;
  Image = real ? LoadThumbnail(level) : nullptr;
  Locked = LevelIconLocked(level, saved, completed, LevelCount) ? 1 : 0;
  NormalRecord = real ? TLevelRecord::GetRecord(level, 0) : nullptr;
  RelaxedRecord = real ? TLevelRecord::GetRecord(level, 1) : nullptr;
  // Clears a press left from the previous page, so the next MouseDown counts as a fresh click.
  IsDown = 0;
  // A cell past the last level stays empty.
  TWidget::SetHided(LevelIconShown(level, LevelCount) ? 0 : 1);
}

// Drops from start_y, 600 above its target, with the fall's acceleration multiplied by
// kIconFallScale. landed_ and sound reset, so Shown and the brick sound track this drop only.
void TLevelIcon::StartShow() {
  Updater = TWidgetUpdater::Create(Self(), 0);
  Updater->Init(0, 1, 0.9f, 2.5f);
  Updater->pos0 = static_cast<float>(target_y);
  Updater->pos1 = 770.0f;
  Updater->Dir = 1;
  _y = static_cast<float>(start_y);
  Updater->StartShow(4.0f, 0.6f, 0.15f);
  if (Updater->Accel) Updater->Accel->SpeedAccel *= kIconFallScale;
  ShowTime = GameTime;
  landed_ = 0;
  sound = 0;
}

// HideTime starts the wait that Leaving reports, and landed_ is zeroed so Hidden waits for this
// slide-out's end.
void TLevelIcon::StartHiding() {
  Updater = TWidgetUpdater::Create(Self(), 0);
  Updater->Init(0, 1, 0.9f, 2.5f);
  Updater->pos0 = static_cast<float>(target_y);
  Updater->pos1 = 770.0f;
  Updater->Dir = -1;
  Updater->StartHiding();
  HideTime = GameTime;
  landed_ = 0;
}

bool TLevelIcon::Shown() const {
  if (!Visible) return true;  // an empty cell is never waited for
  return Updater && Updater->IsShowing() && landed_ && GameTime - landed_ >= 100;
}

// Update sets landed_ when the hiding updater dies. TLevelSelect::Update waits for this on every
// icon before it leaves.
bool TLevelIcon::Hidden() const {
  if (!Visible) return true;
  return Updater && Updater->IsHiding() && landed_ && GameTime - landed_ >= 50;
}

// Unlike Hidden it does not wait for the end, so the ten slide out overlapping.
bool TLevelIcon::Leaving() const {
  if (!Visible) return true;
  return Updater && Updater->IsHiding() && GameTime - HideTime >= kHideFollowMs;
}

int TLevelIcon::Update(float dt) {
  if (Updater) {
    Updater->Update(dt);
    // The brick sound plays once per drop, on the first frame the fall has stopped; only StartShow
    // resets sound.
    if (Updater->IsShowing() && Updater->Accel && Updater->Accel->Stopped && !sound) {
      sound = 1;
      PlaySoundEffect("SOUND_BRICK_FALL", 0.0f, 1);
    }
    // Only the first frame that ends the move is stamped into landed_.
    const bool ended = Updater->IsShowing() ? (Updater->Accel && Updater->Accel->Stopped) : Updater->IsDeath();
    if (ended && !landed_) landed_ = GameTime;
  }
  const bool selected = Listener && Listener->Selected == this;
  // The selected icon pulses: OverAlpha climbs to 0.6, flips AlphaState, falls to 0.1 and back. At
  // dt 1 and speed 1 each step is 0.1, so a full pulse takes about ten updates. A hovered open
  // icon rises to 0.4, any other fades to 0.
  if (selected) {
    const float step = 0.1f * OverAlphaSpeed * dt;
    if (AlphaState == 0) {
      OverAlpha += step;
      if (OverAlpha >= 0.6f) OverAlpha = 0.6f, AlphaState = 1;
    } else {
      OverAlpha -= step;
      if (OverAlpha <= 0.1f) OverAlpha = 0.1f, AlphaState = 0;
    }
  } else if (IsOver && !Locked) {
    OverAlpha = std::min(0.4f, OverAlpha + 0.1f * OverAlphaSpeed * dt);
  } else {
    OverAlpha = std::max(0.0f, OverAlpha - 0.1f * OverAlphaSpeed * dt);
  }
  return 0;
}

// The manager sends MouseDown every frame the button is held: only the first
// of a press is a click.
int TLevelIcon::MouseDown(int button) {
  if (button != 1 || IsDown) return 0;
  IsDown = 1;
  // DePress ignores its argument and acts on the icon's own level.
  DePress(id);
  return 0;
}

// A double click is timed from the release of the first click: a person
// holds a click 80 to 150 ms, so from press to press two quick clicks take
// more than the 200 ms.
int TLevelIcon::MouseUp(int) {
  // Only a release that ends a press stamps PressedTime; a stray MouseUp just clears IsDown.
  if (IsDown) PressedTime = GameTime;
  IsDown = 0;
  return 0;
}

int TLevelIcon::DePress(int) {
  // Empty cells, 68-70 and hidden icons ignore clicks. Locked icons of 1-67 are still selected,
  // and the frame draws a different text for them.
  if (!Listener || id < 1 || id > kCampaignLevels || !Visible) return 0;
  PlaySoundEffect("SOUND_BT_CLICK", 0.0f, 0);
  // Release at 1000 and press at 1150 on the selected icon plays; a press at 1250 only reselects.
  const bool second = GameTime - PressedTime < kDoubleClickMs && Listener->Selected == this;
  PressedTime = GameTime;
  Listener->Select(this);
  // Select runs first, so the texts already belong to this icon when Play starts the slide-out.
  if (second) Listener->DePress(TLevelSelect::BUTTON_PLAY_ID);
  return 0;
}

// Image is compared by pointer, so a new thumbnail for the same level counts as a change.
TLevelIcon::Drawn TLevelIcon::Now() const {
  return Drawn{id, Image.get(), Locked, IsDown, IsOver, Listener && Listener->Selected == this, OverAlpha};
}

bool TLevelIcon::Still() const { return Listener && drawn_ == Now(); }

int TLevelIcon::Draw() {
  drawn_ = Now();
  if (!Listener) return 0;
  const TLevelSelect& L = *Listener;
  const bool selected = L.Selected == this;
  // An icon that is hovered or pressed but not selected shifts one pixel right and down; the
  // selector stays put.
  TranslateX = TranslateY = (!selected && (IsOver || IsDown)) ? 1 : 0;
  const float tx = static_cast<float>(TranslateX), ty = static_cast<float>(TranslateY);
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(1.0f);
  platform::SetBlend(platform::ALPHABLEND);
  // A locked icon shows the shared lock picture instead of its thumbnail and gets no glow.
  if (Locked) {
    platform::DrawImage(L.LockedImage, 10.0f + tx, 10.0f + ty);
  } else if (Image) {
    platform::DrawImage(Image, 10.0f + tx, 10.0f + ty);
    // The glow redraws the thumbnail additively at OverAlpha, then restores blend and alpha for
    // the border.
    if (OverAlpha != 0.0f) {
      platform::SetBlend(platform::LIGHTBLEND);
      platform::SetAlpha(OverAlpha);
      platform::DrawImage(Image, 10.0f + tx, 10.0f + ty);
      platform::SetBlend(platform::ALPHABLEND);
      platform::SetAlpha(1.0f);
    }
  }
  platform::DrawImage(L.BorderImage, tx, ty);
  // The selector pulses the same way, its additive copy following OverAlpha's 0.1-0.6 swing.
  if (selected && L.SelectorImage) {
    platform::DrawImage(L.SelectorImage, 0.0f, 0.0f);
    platform::SetBlend(platform::LIGHTBLEND);
    platform::SetAlpha(OverAlpha);
    platform::DrawImage(L.SelectorImage, 0.0f, 0.0f);
    platform::SetBlend(platform::ALPHABLEND);
    platform::SetAlpha(1.0f);
  }
  if (L.Font) {
    SetBMFont(L.Font);
    SetInk(kInk);
    DrawTextBox(110 + TranslateX, 22 + TranslateY, std::to_string(id), 40, JUSTIFY_RIGHT, 1);
  }
  return 0;
}

// ------------------------------------------------------------------ screen

Ref<TLevelSelect> ShowLevelSelect(int mainMenu) {
  auto s = New<TLevelSelect>();
  s->Image = Picture("IMAGE_LEVEL_FRAME");
  s->MainMenu = mainMenu;
  s->Back = CreateImageWidget(Picture("IMAGE_LEVEL_BACK"), 0, 0, 0);
  s->Clip = 0;
  // Without a widget manager the screen is returned unplaced and unshown.
  if (!WidgetManager) return s;
  WidgetManager->AddWidget(s);
  // Falls back to 404 x 232 when the frame picture is missing, so the centring and button offsets
  // still work.
  const int w = s->Image ? s->Image->Width() : 404, h = s->Image ? s->Image->Height() : 232;
  s->Resize(VirtualCenterX - w / 2, 830, w, h);
  s->StartShow();
  return s;
}

int TLevelSelect::AddedToManager() {
  // Self() makes this screen each button's listener, so their presses arrive in DePress.
  auto button = [this](int id, const char* anim, const char* locked) {
    auto b = CreateButton(0, 0, nullptr, "", id, Self(), 0, 0);
    b->SetAnim(TAnimImage::Load2(anim, -1));
    if (locked) b->LockedImage = Picture(locked);
    WidgetManager->AddWidget(b);
    return b;
  };
  BUTTON_PLAY = button(BUTTON_PLAY_ID, "IMAGE_BUTTON_PLAY", "IMAGE_BUTTON_PLAY_LOCKED");
  BUTTON_RANDOM = button(BUTTON_RANDOM_ID, "IMAGE_BUTTON_RANDOM", "IMAGE_BUTTON_RANDOM_LOCKED");
  BUTTON_BACK = button(BUTTON_BACK_ID, "IMAGE_BUTTON_BACK", nullptr);
  auto arrow = [this](int id, const char* image, const char* over) {
    auto b = CreateButton(0, 0, Picture(image), "", id, Self(), 0, 0);
    b->OverImage = Picture(over);
    WidgetManager->AddWidget(b);
    return b;
  };
  BUTTON_ARROW_L = arrow(BUTTON_ARROW_L_ID, "IMAGE_GUI_ARROWL", "IMAGE_GUI_ARROWL_ON");
  BUTTON_ARROW_R = arrow(BUTTON_ARROW_R_ID, "IMAGE_GUI_ARROWR", "IMAGE_GUI_ARROWR_ON");
  const platform::ImageRef on = Picture("IMAGE_GUI_CHECKBOX_ON"), off = Picture("IMAGE_GUI_CHECKBOX_OFF");
  // Normal starts checked, matching GameMode set to NORMAL below.
  CB_NORMAL = CreateCheckbox(on, off, 1, 0, 0, CB_NORMAL_ID, Self());
  CB_RELAXED = CreateCheckbox(on, off, 0, 0, 0, CB_RELAXED_ID, Self());
  WidgetManager->AddWidget(CB_NORMAL);
  WidgetManager->AddWidget(CB_RELAXED);
  Font = FontLevelSelect;
  LockedImage = Picture("IMAGE_LEVEL_LOCKED");
  BorderImage = Picture("IMAGE_LEVEL_BORDER");
  SelectorImage = Picture("IMAGE_LEVEL_SELECTOR");

  // The reached level as the file has it now.
  if (Player && Player->Profile) Player->Profile->LoadHeader();
  int saved = 0, completed = 0;
  SavedProgress(saved, completed);
  pages = LevelSelectLastPage(LevelCount);
  page = 0;
  // The first call creates the ten icons and adds them to the manager; page 0 holds levels 1-10.
  LoadPage(0);
  const int top = RandomLevelTop(saved, completed, LevelCount);
  // Drawn once per opening, not per press: a top of 11 fixes one pick from 1 to 11 until the
  // screen is shown again.
  RandomLevel = top > 0 ? Rand(1, top) : 0;
  BUTTON_RANDOM->locked = RandomLevel == 0 ? 1 : 0;
  GameMode = TGame::NORMAL;
  if (GameScreen) GameScreen->GameMode = TGame::NORMAL;
  SetPosition(static_cast<int>(_x), static_cast<int>(_y));
  return 0;
}

int TLevelSelect::RemovedFromManager() {
  // Icons, buttons and boxes are widgets of their own in the manager, so each is removed with the
  // frame.
  for (Ref<TLevelIcon>& icon : Icon)
    if (icon) WidgetManager->RemoveWidget(icon);
  for (const Ref<TButtonWidget>& b : {BUTTON_PLAY, BUTTON_RANDOM, BUTTON_BACK, BUTTON_ARROW_L, BUTTON_ARROW_R})
    WidgetManager->RemoveWidget(b);
  WidgetManager->RemoveWidget(CB_NORMAL);
  WidgetManager->RemoveWidget(CB_RELAXED);
  Selected = nullptr;
  // Pending keys and mouse state are dropped, so the screen shown next starts without them.
  platform::FlushKeys();
  if (Mouse) Mouse->Flush();
  return 0;
}

void TLevelSelect::LoadPage(int p) {
  // Selection and texts clear on every page turn, so Play locks until an icon of the new page is
  // picked.
  Selected = nullptr;
  LevelText.clear();
  NamesText.clear();
  ScoresText.clear();
  for (int k = 0; k < 10; ++k) {
    const int level = p * 10 + k + 1;
    if (!Icon[k]) {
      // Icon 5 takes cell 5, column 1, row 1: x 210 + CanvasOffsetX, y 186. Cells 9 and 10 stay
      // free for the frame.
      const int cell = CellOf(k), col = cell % 4, row = cell / 4;
      auto icon = New<TLevelIcon>();
      icon->Listener = this;
      icon->Clip = 1;
      icon->target_x = icon->start_x = 200 * col + 10 + CanvasOffsetX;
      icon->target_y = 183 * row + 3;
      icon->start_y = icon->target_y - 600;
      icon->Resize(icon->start_x, icon->start_y, 180, 180);
      Icon[k] = icon;
      if (WidgetManager) WidgetManager->AddWidget(icon);
    }
    // Existing icons are reused; page 2 gives levels 21-30.
    Icon[k]->Change(level);
  }
}

void TLevelSelect::Select(TLevelIcon* icon) {
  Selected = icon;
  if (!icon) return;
  SelectedID = icon->id;
  // Lines are joined with the two characters backslash and n, the same separator in all three
  // texts.
  LevelText = GameTexts[words::kLevel] + "\\n" + std::to_string(icon->id);
  // Records follow the checked mode, and CheckBoxChecked calls Select again so the texts switch
  // with it.
  const Ref<TLevelRecord> r = GameMode == TGame::RELAXED ? icon->RelaxedRecord : icon->NormalRecord;
  NamesText.clear();
  ScoresText.clear();
  // An icon without records keeps empty names and scores but still gets the level text.
  if (!r) return;
  for (int i = 0; i < 3; ++i) {
    if (i) NamesText += "\\n", ScoresText += "\\n";
    NamesText += std::to_string(i + 1) + ". " + r->name[i];
    ScoresText += FormatThousands(r->scores[i]);
  }
}

// Moves only the frame and the widgets at fixed offsets from it. Icons are not moved: they run
// their own slides.
int TLevelSelect::SetPosition(int px, int py) {
  TWidget::Resize(px, py, _width, _height);
  if (BUTTON_PLAY) BUTTON_PLAY->SetPosition(px + 85, py + 171);
  if (BUTTON_BACK) BUTTON_BACK->SetPosition(px - 201, py + 185);
  if (BUTTON_RANDOM) BUTTON_RANDOM->SetPosition(px + 467, py + 185);
  if (BUTTON_ARROW_L) BUTTON_ARROW_L->SetPosition(px - 5, py + 156);
  if (BUTTON_ARROW_R) BUTTON_ARROW_R->SetPosition(px + 305, py + 156);
  if (CB_NORMAL) CB_NORMAL->SetPosition(px + 162, py + 129);
  if (CB_RELAXED) CB_RELAXED->SetPosition(px + 200, py + 129);
  return 0;
}

int TLevelSelect::Resize(int px, int py, int width, int height) {
  TWidget::Resize(px, py, width, height);
  return SetPosition(px, py);
}

// The icons keep their own hidden state, which Change sets per level.
int TLevelSelect::SetHided(int flag) {
  TWidget::SetHided(flag);
  for (const Ref<TButtonWidget>& b : {BUTTON_PLAY, BUTTON_RANDOM, BUTTON_BACK, BUTTON_ARROW_L, BUTTON_ARROW_R})
    if (b) b->SetHided(flag);
  if (CB_NORMAL) CB_NORMAL->SetHided(flag);
  if (CB_RELAXED) CB_RELAXED->SetHided(flag);
  return 0;
}

void TLevelSelect::StartShow() {
  // The fade starts at 1 with a step of -0.038. The frame's updater and the chain's first icon
  // start now; Update starts the rest.
  if (ScreenFade) ScreenFade->Init(1.0f, -0.038f, 1.0f);
  Updater = TWidgetUpdater::Create(Self(), 0);
  Updater->Init(0, 1, 0.4f, 0.9f);
  Updater->pos0 = 370.0f;
  Updater->pos1 = 830.0f;
  Updater->Dir = -1;
  Updater->StartShow(4.0f, 0.6f, 0.15f);
  if (Icon[kShowOrder[0]]) Icon[kShowOrder[0]]->StartShow();
}

void TLevelSelect::StartHiding() {
  // A second call while hiding is ignored, so neither the chain nor the fade restarts.
  if (Updater && Updater->IsHiding()) return;
  // The fade runs up from 0, and Update waits for it to reach 1 before leaving.
  if (ScreenFade) ScreenFade->Init(0.0f, 0.038f, 1.0f);
  Updater = TWidgetUpdater::Create(Self(), 0);
  Updater->Init(0, 1, 0.4f, 0.9f);
  Updater->pos0 = 370.0f;
  Updater->pos1 = 830.0f;
  Updater->Dir = -1;
  Updater->StartHiding();
  if (Icon[kHideOrder[0]]) Icon[kHideOrder[0]]->StartHiding();
}

int TLevelSelect::DePress(int id) {
  const bool hiding = Updater && Updater->IsHiding();
  if (id == BUTTON_PLAY_ID) {
    // Play needs an open selected icon, and Random an unlocked button with a drawn level. Nothing
    // acts once the slide-out has begun.
    if (hiding || !Selected || Selected->Locked) return 0;
  } else if (id == BUTTON_RANDOM_ID) {
    if (hiding || !BUTTON_RANDOM || BUTTON_RANDOM->locked || RandomLevel == 0) return 0;
  } else if (id == BUTTON_BACK_ID) {
    if (hiding) return 0;
  } else if (id == BUTTON_ARROW_L_ID || id == BUTTON_ARROW_R_ID) {
    if (hiding) return 0;
    // Arrows turn the page at once without hiding.
    page = WrapPage(page, id == BUTTON_ARROW_L_ID ? -1 : 1, pages);
    LoadPage(page);
    return 0;
  } else {
    return 0;
  }
  // Update acts on PressedID once everything has left; the press itself only starts the slide-out.
  PressedID = id;
  // Back to the menu once the slide and the fade have run: its pictures decode meanwhile.
  if (id == BUTTON_BACK_ID && (MainMenu || !MapScreen) && MainMenuScreen) MainMenuScreen->DecodeAhead();
  StartHiding();
  return 0;
}

// Either box sets the mode and both are re-checked to match, so clicking the checked one keeps it
// checked.
int TLevelSelect::CheckBoxChecked(int id, int) {
  GameMode = id == CB_RELAXED_ID ? TGame::RELAXED : TGame::NORMAL;
  if (CB_NORMAL) CB_NORMAL->Checked = GameMode == TGame::NORMAL;
  if (CB_RELAXED) CB_RELAXED->Checked = GameMode == TGame::RELAXED;
  if (GameScreen) GameScreen->GameMode = GameMode;
  Select(Selected);
  return 0;
}

int TLevelSelect::Update(float dt) {
  // RemoveWidget below may drop the manager's reference while this method still runs.
  const Ref<TWidget> keep = Self();
  UpdateMusic(dt);
  // A dt of 10 or more is clamped to 1 for the fade alone.
  if (ScreenFade) ScreenFade->Update(dt >= 10.0f ? 1.0f : dt);
  if (Updater) Updater->Update(dt);
  // Lays the buttons out again so they stay with the frame as it slides.
  SetPosition(static_cast<int>(_x), static_cast<int>(_y));
  const bool hiding = Updater && Updater->IsHiding();
  // Each icon follows the one before it in its chain.
  const int* order = hiding ? kHideOrder : kShowOrder;
  // Each link starts its icon once the one before is Shown (showing) or Leaving (hiding) and the
  // icon has not started itself.
  for (int i = 1; i < 10; ++i) {
    TLevelIcon* prev = Icon[order[i - 1]].get();
    TLevelIcon* icon = Icon[order[i]].get();
    if (!prev || !icon) continue;
    const bool started = icon->Updater && (hiding ? icon->Updater->IsHiding() : icon->Updater->IsShowing());
    if (!started && (hiding ? prev->Leaving() : prev->Shown())) hiding ? icon->StartHiding() : icon->StartShow();
  }
  // Refreshed every frame, since clicks and page turns change the selection.
  if (BUTTON_PLAY) BUTTON_PLAY->locked = (!Selected || Selected->Locked) ? 1 : 0;
  if (platform::KeyHit(platform::VK_ESCAPE)) DePress(BUTTON_BACK_ID);

  bool iconsGone = true;
  for (const Ref<TLevelIcon>& icon : Icon) iconsGone = iconsGone && (!icon || icon->Hidden());
  // Leaves only when the frame's slide-out has ended, every icon is Hidden and the fade is back at
  // 1.
  if (!hiding || !Updater->IsDeath() || !iconsGone || (ScreenFade && ScreenFade->alpha < 1.0f)) return 0;
  Updater = nullptr;
  if (WidgetManager) WidgetManager->RemoveWidget(this);
  // Random plays the level drawn when the screen opened.
  if (PressedID == BUTTON_RANDOM_ID) SelectedID = RandomLevel;
  if (PressedID == BUTTON_PLAY_ID || PressedID == BUTTON_RANDOM_ID) {
    // The level screen runs the level, or when it cannot be loaded has put
    // the main menu up with its box: the map must not come up beside it.
    if (Start() || GameScreen) return 0;
  }
  // Reached on Back, or when a start had no level screen. The main menu returns when it opened
  // this screen or no map exists; otherwise the map does.
  if (MainMenu || !MapScreen) {
    if (MainMenuScreen) MainMenuScreen->SetHided(0);
  } else {
    MapScreen->SetHided(0);
  }
  return 0;
}

bool TLevelSelect::Start() {
  // Hidden first; when there is no level screen, Update shows the map again.
  if (!MainMenu && MapScreen) MapScreen->SetHided(1);
  if (!GameScreen) return false;
  GameScreen->GameMode = GameMode;
  if (Player && Player->Profile && Player->Profile->data) Player->Profile->data->GameMode = GameMode;
  GameScreen->CustomLevel = 1;
  TLevel::SetLevel(SelectedID);
  // Score, money, the on-screen points and both play clocks start from zero, so nothing carries
  // over from an earlier game.
  if (Player) {
    Player->scores = 0;
    Player->money = 0;
  }
  if (GameInterface && GameInterface->Points) GameInterface->Points->Ammount = 0;
  GameScreen->PlayTime = 0;
  GameScreen->PausedTime = 0;
  GameScreen->SetHided(0);
  if (GameScreen->Start()) return true;
  WriteLog("Level " + std::to_string(SelectedID) + " could not be started from the level select", LOG_ERROR);
  return false;
}

// Any change in the fade, the selection, its lock or the three texts means a redraw.
bool TLevelSelect::Still() const {
  return drawnFade_ == (ScreenFade ? ScreenFade->alpha : 0.0f) && drawnSelected_ == Selected &&
         drawnLocked_ == (Selected ? Selected->Locked : -1) && drawnLevel_ == LevelText && drawnNames_ == NamesText &&
         drawnScores_ == ScoresText;
}

int TLevelSelect::Draw() {
  drawnFade_ = ScreenFade ? ScreenFade->alpha : 0.0f;
  drawnSelected_ = Selected;
  drawnLocked_ = Selected ? Selected->Locked : -1;
  drawnLevel_ = LevelText;
  drawnNames_ = NamesText;
  drawnScores_ = ScoresText;
  // The first pass draws the background, side bars and fade in the game viewport, in a graphics
  // state of its own.
  PushGraphicsState();
  SetGameViewport();
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(1.0f);
  if (Back && Back->Image) platform::DrawImage(Back->Image, 0.0f, 0.0f);
  DrawSideBars();
  if (ScreenFade) ScreenFade->Draw();
  PopGraphicsState();

  // The second pass draws the frame and its texts outside the game viewport, at the frame's
  // current place, over the fade.
  PushGraphicsState();
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(1.0f);
  const float x = _x, y = _y;
  platform::DrawImage(Image, x, y);
  if (Font) {
    SetBMFont(Font);
    SetInk(kInk);
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    // There are three cases: nothing selected, a locked level selected, or an open level with its
    // number, names and scores side by side.
    if (!Selected) {
      DrawTextBox(ix + 90, iy + 55, GameTexts[33], 220, JUSTIFY_CENTRE, 1);
    } else if (Selected->Locked) {
      DrawTextBox(ix + 50, iy + 32, GameTexts[32], 300, JUSTIFY_CENTRE, 1);
    } else {
      DrawTextBox(ix + 60, iy + 48, LevelText, 50, JUSTIFY_CENTRE, 1);
      DrawTextBox(ix + 160, iy + 36, NamesText, 200, JUSTIFY_LEFT, 1);
      DrawTextBox(ix + 210, iy + 36, ScoresText, 135, JUSTIFY_RIGHT, 1);
    }
  }
  PopGraphicsState();
  return 0;
}

}  // namespace kelp
