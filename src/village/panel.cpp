/*
 * Runs the village's side panel: the score and money counters, the PLAY, MENU, TROPHY and BUILD
 * buttons, and the two edge-scroll arrows. AddedToManager creates these widgets and registers them
 * with WidgetManager; RemovedFromManager unregisters them and ends the counters. StartShow and
 * StartHiding slide the panel between x offsets 692 and 908 with a TWidgetUpdater. Update steps
 * the updaters, keeps the buttons on the panel, scrolls the village while an arrow is hovered,
 * turns input on once the panel has come to rest, and closes the village once it has hidden after
 * PLAY. DePress acts on button and reply ids, and TMoodometer fills a gauge from the village's
 * happiness.
 */
#include "village/panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "framework/files/language.h"
#include "framework/media/anim_image.h"
#include "framework/media/bmfont.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/media/graphics_state.h"
#include "framework/media/particles.h"
#include "framework/media/resources.h"
#include "framework/media/sound.h"
#include "framework/ui/message_box.h"
#include "framework/ui/mouse.h"
#include "framework/ui/widget_updater.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "platform/input.h"
#include "play/game.h"
#include "play/tutorial.h"
#include "village/story_links.h"
#include "village/trophy_dialog.h"
#include "village/trophy_room.h"
#include "village/upgrade.h"
#include "village/upgrade_dialog.h"
#include "village/village.h"
#include "village/villager.h"
#include "world/effects/counters.h"
#include "world/player_state.h"
#include "world/resource_bindings.h"

namespace kelp {

namespace {

constexpr int kEscape = 27;

// Gives null when there is no resource manager.
platform::ImageRef Img(const char* id) { return ResManager ? ResManager->GetImage(id) : nullptr; }

// Gives 0 when no tutorial hint is showing, so comparing it with a hint id is always safe to do.
int HintId() { return TutorialHint ? TutorialHint->id : 0; }

// The score and coin plates: a number stands centred on x 60 of the panel at
// its plate's row while it keeps clear of the star or coin at the plate's
// left; a longer one moves right, and one wider than the plate's room is
// drawn smaller. The room is measured on the numbers' advance: their outline
// and shadow reach 2 pixels before it and 8 past it (the plate runs from 12
// to 102, the icons end at 30).
constexpr int kNumberX = 60, kScoreY = 30, kCoinsY = 57;
constexpr float kRoomLeft = 33.0f, kRoomRight = 94.0f;

// For example, a number 80 wide: room is 61, so Scale is 0.7625, half is 30.5 and x is ceil(63.5)
// = 64. A number 40 wide keeps Scale 1 and x 60, because 33 + 20 is less than 60.
void PlaceOnPlate(TCount& c, int row) {
  SetBMFont(c.Font);
  const float width = static_cast<float>(BMTextWidth(std::to_string(Int(c.Ammount))));
  const float room = kRoomRight - kRoomLeft;
  c.Scale = width > room ? room / width : 1.0f;
  const float half = width * c.Scale / 2.0f;
  c.x = static_cast<int>(std::ceil(std::max(static_cast<float>(kNumberX), kRoomLeft + half)));
  // Drawn smaller, it keeps its middle on the row's middle.
  c.y = row + Int((1.0f - c.Scale) * static_cast<float>(BMLineHeight()) / 2.0f);
}

Ref<TCount> MakeCounter(int x, int y, int amount) {
  // The counter is created already started and with a shadow, in FontVillageScores.
  Ref<TCount> c = TCount::CreateCount(x, y, amount, amount, FontVillageScores, 10, 1, 0, 0);
  c->started = 1;
  c->Shadow = 1;
  return c;
}

// Every call makes a new updater for w, going between pos0 (shown) and pos1 (hidden). Callers
// store it in place of the previous one.
Ref<TWidgetUpdater> Slide(const Ref<TWidget>& w, float shown, float hidden, float accel, int dir) {
  Ref<TWidgetUpdater> u = TWidgetUpdater::Create(w, 0);
  u->Init(1, 0, accel, accel);
  u->pos0 = shown;
  u->pos1 = hidden;
  u->Dir = dir;
  return u;
}

}  // namespace

int TPanel::PlayRefusal(int village, int stage, int finishedBuilds, int needAdded, int bridgeBuilt,
                        int somethingToBuy) {
  // The checks run in order and the first match gives the refusal id; 0 lets PLAY go ahead. For
  // example, snow stage 20 with no finished builds and something to buy gives 1007.
  if (village == TVillageMode::DESERT && needAdded) return 1021;
  const bool buildFirst = (village == TVillageMode::DESERT && stage >= 2 && stage <= 12) ||
                          (village == TVillageMode::SNOW && stage >= 19 && stage <= 23);
  // Never refused for good: with nothing to buy there is nothing to build first.
  if (buildFirst && finishedBuilds == 0 && somethingToBuy) return 1007;
  if (stage == 15 && !bridgeBuilt) return 1051;
  if (stage == 30) return 2021;
  return 0;
}

int TPanel::AddedToManager() {
  Clip = 2;
  const int amountScore = PlayerState ? PlayerState->scores : 0;
  const int amountMoney = PlayerState ? PlayerState->money : 0;
  Points = MakeCounter(kNumberX, kScoreY, amountScore);
  Money = MakeCounter(kNumberX, kCoinsY, amountMoney);
  Panel = Img("IMAGE_GUI_VILLAGE_PANEL");
  const Ref<TWidget> self = Self();
  // Buttons start at absolute coordinates. The Resize at the end calls PlaceButtons, which moves
  // them relative to the panel.
  const auto button = [&](int x, int y, const char* image, const char* over, const char* locked, int id) {
    Ref<TButtonWidget> b = CreateButton(x, y, Img(image), "", id, self, 0, 0);
    b->OverImage = Img(over);
    if (locked) b->LockedImage = Img(locked);
    b->Clip = 2;
    if (WidgetManager) WidgetManager->AddWidget(b);
    return b;
  };
  Button_TROPHY = button(31, 428, "IMAGE_GUI_BT_TROPHY", "IMAGE_GUI_BT_TROPHY_ON", "IMAGE_GUI_BT_TROPHY_LOCKED",
                         Button_TROPHY_ID);
  Button_MENU = button(31, 476, "IMAGE_GUI_BT_MENU", "IMAGE_GUI_BT_MENU_ON", nullptr, Button_MENU_ID);
  Button_PLAY = button(31, 524, "IMAGE_GUI_BT_PLAY", "IMAGE_GUI_BT_PLAY_ON", "IMAGE_GUI_BT_PLAY_LOCKED",
                       Button_PLAY_ID);
  Button_BUILD = button(31, 379, "IMAGE_GUI_BT_BUILD_", "IMAGE_GUI_BT_BUILD_ON_", "IMAGE_GUI_BT_BUILD_LOCKED_",
                        Button_BUILD_ID);
  // BUILD blinks from the start. DePress stops the blinking when it takes up hint 3.
  Button_BUILD->blink = 1;
  const auto arrow = [&](int x, const char* anim, int id) {
    Ref<TButtonWidget> b = CreateButton(x, 240, nullptr, "", id, self, 1, 1);
    b->SetAnim(TAnimImage::Load2(anim, -1));
    // Sets the position again at the size the widget has after SetAnim.
    b->Resize(x, 240, b->_width, b->_height);
    b->Clip = 2;
    if (WidgetManager) WidgetManager->AddWidget(b);
    return b;
  };
  // The arrows start out of sight at -53 and +812. StartShowScroll slides them in.
  Button_SCROLL_LEFT = arrow(CanvasOffsetX - 53, "IMAGE_GUI_SCROLL_LEFT", Button_SCROLL_LEFT_ID);
  Button_SCROLL_RIGHT = arrow(CanvasOffsetX + 812, "IMAGE_GUI_SCROLL_RIGHT", Button_SCROLL_RIGHT_ID);
  // The panel starts at CanvasOffsetX + 908, which is the hidden end of the slide. Without the
  // image it is 100 by 600.
  Resize(CanvasOffsetX + 908, 0, Panel ? Panel->Width() : 100, Panel ? Panel->Height() : 600);
  return 0;
}

int TPanel::RemovedFromManager() {
  // Unregisters all six buttons. The counters are marked Death and dropped, so a later
  // AddedToManager makes new ones.
  for (const Ref<TButtonWidget>& b :
       {Button_PLAY, Button_MENU, Button_TROPHY, Button_BUILD, Button_SCROLL_LEFT, Button_SCROLL_RIGHT})
    if (b && WidgetManager) WidgetManager->RemoveWidget(b);
  if (Points) Points->Death = 1;
  if (Money) Money->Death = 1;
  Points = nullptr;
  Money = nullptr;
  return 0;
}

void TPanel::PlaceButtons() {
  // Only the four panel buttons follow the panel; the arrows are moved by their own updaters.
  const int px = Int(_x), py = Int(_y);
  if (Button_PLAY) Button_PLAY->SetPosition(px + 31, py + 524);
  if (Button_MENU) Button_MENU->SetPosition(px + 31, py + 476);
  if (Button_TROPHY) Button_TROPHY->SetPosition(px + 31, py + 428);
  if (Button_BUILD) Button_BUILD->SetPosition(px + 31, py + 379);
}

int TPanel::Resize(int px, int py, int width, int height) {
  TWidget::Resize(px, py, width, height);
  PlaceButtons();
  return 0;
}

int TPanel::SetHided(int flag) {
  for (const Ref<TButtonWidget>& b :
       {Button_PLAY, Button_MENU, Button_TROPHY, Button_BUILD, Button_SCROLL_LEFT, Button_SCROLL_RIGHT})
    if (b) b->SetHided(flag);
  return TWidget::SetHided(flag);
}

void TPanel::StartShow() {
  // Upgrades are prepared before the panel slides in.
  if (VillageScreen && VillageScreen->UpgradeDialog) VillageScreen->UpgradeDialog->PrepareUpgrades();
  Updater = Slide(Self(), static_cast<float>(CanvasOffsetX + 692), static_cast<float>(CanvasOffsetX + 908), 0.2f, -1);
  Updater->StartShow(0.0f, 0.6f, 0.15f);
  // Clearing Arrived lets Update turn input on again when this slide comes to rest.
  Arrived = 0;
  // Drops pending key hits, so a key pressed before the slide does not reach the Escape check in
  // Update.
  platform::FlushKeys();
}

void TPanel::StartHiding() {
  // Input is off from the moment hiding starts. Only the arrival step in Update turns it back on.
  if (VillageScreen) VillageScreen->UserInputEnable = 0;
  StartHidingScroll();
  Updater = Slide(Self(), static_cast<float>(CanvasOffsetX + 692), static_cast<float>(CanvasOffsetX + 908), 0.2f, -1);
  Updater->StartHiding();
  platform::FlushKeys();
}

void TPanel::StartShowScroll() {
  // The left arrow moves between CanvasOffsetX and -53, the right one between +762 and +814.
  ScrollLeftUpdater = Slide(Button_SCROLL_LEFT, static_cast<float>(CanvasOffsetX),
                            static_cast<float>(CanvasOffsetX - 53), 0.1f, 1);
  ScrollRightUpdater = Slide(Button_SCROLL_RIGHT, static_cast<float>(CanvasOffsetX + 762),
                             static_cast<float>(CanvasOffsetX + 814), 0.1f, -1);
  ScrollLeftUpdater->StartShow(4.0f, 0.6f, 0.15f);
  ScrollRightUpdater->StartShow(4.0f, 0.6f, 0.15f);
}

void TPanel::StartHidingScroll() {
  ScrollLeftUpdater = Slide(Button_SCROLL_LEFT, static_cast<float>(CanvasOffsetX),
                            static_cast<float>(CanvasOffsetX - 53), 0.1f, 1);
  ScrollRightUpdater = Slide(Button_SCROLL_RIGHT, static_cast<float>(CanvasOffsetX + 762),
                             static_cast<float>(CanvasOffsetX + 814), 0.1f, -1);
  ScrollLeftUpdater->StartHiding();
  ScrollRightUpdater->StartHiding();
}

int TPanel::Update(float dt) {
  TVillageMode* v = VillageScreen.get();
  if (Updater) Updater->Update(dt);
  if (ScrollLeftUpdater) ScrollLeftUpdater->Update(dt);
  if (ScrollRightUpdater) ScrollRightUpdater->Update(dt);
  if (TutorialHint) TutorialHint->Update(dt);
  // The updaters run first, so the buttons follow the panel's x for this frame.
  PlaceButtons();
  if (Points) Points->Update(dt);
  if (Money) Money->Update(dt);
  if (!v) return 0;
  // Edge scrolling.
  if (v->UserInputEnable && Visible && !v->new_scroll && !v->Closing) {
    // Hovering adds half the speed and pressing adds the other half. For example, with
    // Scroll_speed 10, hovering alone scrolls 5 and holding the button scrolls 10. Because the
    // check is <=, one step can go past max_scroll_x.
    const float half = v->Scroll_speed / 2.0f;
    if (v->Scroll_x <= v->max_scroll_x && Button_SCROLL_LEFT) {
      if (Button_SCROLL_LEFT->IsOver) v->Scroll_x += half;
      if (Button_SCROLL_LEFT->IsOver && Button_SCROLL_LEFT->IsDown) v->Scroll_x += half;
    }
    if (v->Scroll_x >= v->min_scroll_x && Button_SCROLL_RIGHT) {
      if (Button_SCROLL_RIGHT->IsOver) v->Scroll_x -= half;
      if (Button_SCROLL_RIGHT->IsOver && Button_SCROLL_RIGHT->IsDown) v->Scroll_x -= half;
    }
    // An arrow hides once the scroll has gone past its limit and shows again once the scroll is
    // back inside.
    if (Button_SCROLL_LEFT) {
      if (v->Scroll_x > v->max_scroll_x) {
        if (Button_SCROLL_LEFT->Visible) Button_SCROLL_LEFT->SetHided(1);
      } else if (!Button_SCROLL_LEFT->Visible) {
        Button_SCROLL_LEFT->SetHided(0);
      }
    }
    if (Button_SCROLL_RIGHT) {
      if (v->Scroll_x < v->min_scroll_x) {
        if (Button_SCROLL_RIGHT->Visible) Button_SCROLL_RIGHT->SetHided(1);
      } else if (!Button_SCROLL_RIGHT->Visible) {
        Button_SCROLL_RIGHT->SetHided(0);
      }
    }
  }
  // Input once, when the panel rests and the village has stopped zooming: a
  // dialog that brings the panel back may keep it off.
  if (Updater && Updater->IsShowing() && Updater->Accel && Updater->Accel->Stopped && !Arrived && !v->Showing &&
      !v->Closing) {
    Arrived = 1;
    v->UserInputEnable = 1;
    StartShowScroll();
  }
  if (Updater && Updater->IsHiding() && Updater->IsDeath() && PressedID == Button_PLAY_ID) {
    // Clearing PressedID first makes this closing run only once. It hides the dialogs, marks the
    // village Closing, scrolls to 90 over 0.5, resets the screen fade and hides the panel.
    PressedID = 0;
    if (v->TrophyDialog) v->TrophyDialog->SetHided(1);
    if (v->UpgradeDialog) v->UpgradeDialog->SetHided(1);
    v->Closing = 1;
    v->ScrollTo(90.0f, 0.5f);
    if (ScreenFade) {
      ScreenFade->alpha = 0.0f;
      ScreenFade->set = 0;
    }
    SetHided(1);
  }
  if (Visible && platform::KeyHit(kEscape)) AskToLeave();
  return 0;
}

void TPanel::AskToLeave() {
  if (VillageScreen) VillageScreen->Pause(1);
  // Pauses the village under a two-button box whose parent is this panel.
  ShowMessageBox(1, Self(), GameTexts[56], 2, "IMAGE_GUI_BT_YES", "IMAGE_GUI_BT_NO", 0);
}

int TPanel::Draw() {
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(1.0f);
  if (Panel) platform::DrawImage(Panel, 0.0f, 0.0f);
  // The counters are placed again every frame, because a changed amount changes the width.
  if (Points) {
    PlaceOnPlate(*Points, kScoreY);
    Points->Draw();
  }
  if (Money) {
    PlaceOnPlate(*Money, kCoinsY);
    Money->Draw();
  }
  if (Coins) Coins->Draw(1.0f);
  return 0;
}

int TPanel::DePress(int id) {
  TVillageMode* v = VillageScreen.get();
  // Any dragged creature is dropped before a button acts.
  if (DraggedCreature) DraggedCreature->ForceDrop();
  switch (id) {
    case Button_TROPHY_ID:
      // TROPHY does nothing while it is locked, while a village dialog is active, or while a
      // trophy image is showing.
      if (!Button_TROPHY || Button_TROPHY->locked || VillageDialogActive || TrophyImageShown) break;
      Button_TROPHY->blink = 0;
      if (TrophyRoomScreen) TrophyRoomScreen->SetHided(0);
      break;
    case Button_BUILD_ID: {
      if (!v || !Button_BUILD || Button_BUILD->locked) break;
      const Ref<TUpgradeDialog> dialog = v->UpgradeDialog;
      // BUILD needs the upgrade dialog to exist and be hidden, and CheckUpgrades to return
      // nonzero.
      if (!dialog || dialog->Visible || !dialog->CheckUpgrades()) break;
      if (HintId() == 3) {
        TutorialHint->StartHiding();
        Button_BUILD->blink = 0;
        dialog->ShowBuildHint();
      } else if (HintId() == 5) {
        TutorialHint->StartHiding();
      }
      StartHiding();
      if (v->TrophyDialog) v->TrophyDialog->SetHided(1);
      dialog->SetHided(0);
      dialog->StartShow();
      PlaySoundEffect("SOUND_SLIDE_IN", 0.0f, 1);
      break;
    }
    case Button_MENU_ID:
      AskToLeave();
      break;
    case 15001:
      // The visit's length in the seconds the rounds count (the village's
      // PlayTime is when the visit began: adding it overflowed).
      if (GameState && v) GameState->TotalTime += std::max(0, GameTime - v->PlayTime) / 1000;
      // Hides the trophy room, village, game state and panel. It then calls ShowMainMenu and
      // AddScore if they are set.
      if (TrophyRoomScreen) TrophyRoomScreen->SetHided(1);
      if (v) v->SetHided(1);
      if (GameState) GameState->SetHided(1);
      SetHided(1);
      if (GameLinks.ShowMainMenu) GameLinks.ShowMainMenu();
      if (GameLinks.AddScore) GameLinks.AddScore();
      break;
    case 15002:
      // Resumes the village paused by AskToLeave or by another caller.
      if (v) v->Pause(0);
      break;
    case Button_PLAY_ID: {
      // PLAY does nothing without a village, while it is locked, or while a village dialog is
      // active.
      if (!v || !Button_PLAY || Button_PLAY->locked || VillageDialogActive) break;
      if (HintId() == 5) TutorialHint->StartHiding();
      const int stage = GameState ? GameState->Stage : 0;
      const Ref<TUpgrade> bridge = TUpgrade::FindUpgrade("bridge");
      const int buy = v->UpgradeDialog ? v->UpgradeDialog->CheckUpgrades() : 0;
      const int refusal =
          PlayRefusal(CurrentVillage, stage, FinishedBuildCount, NeedAdded, bridge && bridge->built ? 1 : 0, buy);
      // A refusal opens its story dialog and leaves the panel in place.
      if (refusal) {
        if (VillageStory.OpenDialog) VillageStory.OpenDialog(refusal, 0, 0);
        if (refusal == 1007 && HintId() == 3) TutorialHint->StartHiding();
        break;
      }
      // An open upgrade dialog still blocks PLAY, even after the refusal checks pass.
      if (v->UpgradeDialog && v->UpgradeDialog->Visible) break;
      // PressedID tells Update to close the village once the hiding slide has ended.
      PressedID = Button_PLAY_ID;
      DecodeLevelTextsAhead();
      if (DraggedCreature) DraggedCreature->ForceDrop();
      if (Mouse) Mouse->Hide();
      StartHiding();
      // A hint at the panel leaves with it. The one at BUILD also ends: the
      // next stage's BUILD must not take it up again.
      if (HintId() == 1) {
        TutorialHint->StartHiding2();
      } else if (HintId() == 3) {
        TutorialHint->StartHiding();
        TutorialHint->id = 0;
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

void TMoodometer::Update(float dt) {
  TargetValue = VillageScreen ? VillageScreen->Happiness : 0.0f;
  // CurValue moves 0.1 per unit of dt toward Happiness and snaps to it when closer than one step.
  if (std::fabs(TargetValue - CurValue) < 0.1f * dt)
    TargetValue = CurValue;
  else
    CurValue += TargetValue > CurValue ? 0.1f * dt : -0.1f * dt;
  const float max = VillageScreen && VillageScreen->MaxHappiness > 0.0f ? VillageScreen->MaxHappiness : 100.0f;
  // percent is the filled height in pixels, at most 210. For example, CurValue 50 of a max of 100
  // gives 105.
  percent = std::min(CurValue / max, 1.0f) * 210.0f;
}

void TMoodometer::Draw() {
  // The gauge is drawn only while the village panel is visible.
  if (!img1 || !VillageScreen || !VillageScreen->Panel || !VillageScreen->Panel->Visible) return;
  PushGraphicsState();
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(1.0f);
  // The image's top sits percent pixels above lowy and the clip is percent rows tall, so the
  // image's top percent rows show, ending at lowy.
  platform::SetViewport(x, Int(static_cast<float>(lowy) - percent), img1->Width(), Int(percent));
  platform::DrawImage(img1, static_cast<float>(x), static_cast<float>(lowy) - percent);
  PopGraphicsState();
}

}  // namespace kelp
