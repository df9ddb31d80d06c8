/*
 * Runs the pause menu over a level. ShowGameMenu adds the menu to the manager, whose
 * AddedToManager builds the five buttons. It then places the menu just above the top edge, centred
 * on VirtualCenterX, starts the slide-in and pauses the level. StartShow and StartHiding each
 * create a fresh updater that moves the dialog. Update steps that updater, keeps the buttons
 * pinned to the dialog's moving position, and once the hide has finished removes the menu and
 * passes PressedID to the listener. DePress records the first unlocked press and starts the hide;
 * RemovedFromManager takes the buttons out with the menu.
 */
#include "play/game_menu.h"

#include "framework/core/numeric.h"
#include "framework/media/anim_image.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/resources.h"
#include "framework/ui/controls.h"
#include "framework/ui/widget_updater.h"
#include "platform/input.h"
#include "play/dialog_game.h"
#include "play/game.h"

namespace kelp {

namespace {

Ref<TButtonWidget> MakeButton(int id, const char* anim, const Ref<TWidget>& menu) {
  // Created at the origin; PlaceButtons gives each button its place on every Update and Resize.
  auto b = CreateButton(0, 0, nullptr, "", id, menu, 0, 0);
  b->SetAnim(TAnimImage::Load2(anim, -1));
  // Each button is a widget of its own in the manager, so RemovedFromManager must take it out as
  // well.
  WidgetManager->AddWidget(b);
  return b;
}

void PauseStory(int flag) {
  if (GameScreen && GameScreen->Dialog) GameScreen->Dialog->Pause(flag);
}

}  // namespace

Ref<TGameMenu> ShowGameMenu(const Ref<TWidget>& listener) {
  auto menu = New<TGameMenu>();
  menu->Listener = listener;
  WidgetManager->AddWidget(menu);
  // A missing image gives a 0 by 0 menu.
  const int w = menu->Image ? menu->Image->Width() : 0, h = menu->Image ? menu->Image->Height() : 0;
  // The top at -h starts the menu wholly above the screen; with a 400-wide image the left edge is
  // VirtualCenterX - 200.
  menu->Resize(VirtualCenterX - w / 2, -h, w, h);
  menu->StartShow();
  if (GameScreen) GameScreen->Pause(1);
  return menu;
}

int TGameMenu::AddedToManager() {
  Fadeable = 1;
  Image = ResManager ? ResManager->GetImage("IMAGE_GAMEMENU_MESSAGE_BOX") : nullptr;
  const Ref<TWidget> self = Self();
  Button_RESUME = MakeButton(Button_RESUME_ID, "IMAGE_GAMEMENU_BT_RESUME", self);
  Button_OPTIONS = MakeButton(Button_OPTIONS_ID, "IMAGE_GAMEMENU_BT_OPTIONS", self);
  // A button is locked while its GameLinks hook is unset.
  Button_OPTIONS->locked = GameLinks.ShowOptions ? 0 : 1;
  Button_TOISLAND = MakeButton(Button_TOISLAND_ID, "IMAGE_GAMEMENU_BT_TOISLAND", self);
  if (ResManager) Button_TOISLAND->LockedImage = ResManager->GetImage("IMAGE_GAMEMENU_BT_TOISLAND_LOCKED");
  Button_TOISLAND->locked = GameScreen && GameScreen->CustomLevel ? 1 : 0;
  Button_HELP = MakeButton(Button_HELP_ID, "IMAGE_GAMEMENU_BT_HELP", self);
  Button_HELP->locked = GameLinks.ShowHelp ? 0 : 1;
  Button_MAINMENU = MakeButton(Button_MAINMENU_ID, "IMAGE_GAMEMENU_BT_MAINMENU", self);
  return 0;
}

void TGameMenu::PlaceButtons() {
  const Ref<TButtonWidget> buttons[] = {Button_RESUME, Button_OPTIONS, Button_TOISLAND, Button_HELP,
                                        Button_MAINMENU};
  // Rows start 45 below the dialog's top and are 55 apart: resume at +45, options +100, island
  // +155, help +210, main menu +265, each 47 in from the left. A null button still keeps its row.
  int y = 45;
  for (const auto& b : buttons) {
    if (b) b->SetPosition(Int(_x + 47.0f), Int(_y + static_cast<float>(y)));
    y += 55;
  }
}

int TGameMenu::Resize(int px, int py, int width, int height) {
  TDialogStatic::Resize(px, py, width, height);
  // Runs after the base Resize, so that the buttons follow the new _x and _y.
  PlaceButtons();
  return 0;
}

int TGameMenu::StartShow() {
  PauseStory(1);
  // Replaces any previous updater, so only the newest animation moves the menu.
  Updater = TWidgetUpdater::Create(Self(), 1);
  Updater->Init(0, 1, 0.9f, 1.5f);
  Updater->StartShow(4.0f, 0.6f, 0.15f);
  fade_state = 1;
  return 0;
}

int TGameMenu::StartHiding() {
  // The story goes on only with the level: the options, the help and the
  // questions come back to this menu, and leaving the level ends the story.
  if (PressedID == Button_RESUME_ID) PauseStory(0);
  Updater = TWidgetUpdater::Create(Self(), 1);
  Updater->Init(0, 1, 0.9f, 1.5f);
  Updater->StartHiding();
  fade_state = 2;
  return 0;
}

int TGameMenu::Update(float dt) {
  if (Updater) Updater->Update(dt);
  PlaceButtons();
  // Escape goes through DePress, so the first-press rule applies to it too: after any press it
  // does nothing.
  if (platform::KeyHit(platform::VK_ESCAPE)) DePress(Button_RESUME_ID);
  // reported_ makes the removal and the report happen once, even though Update may still be called
  // after the hide has ended.
  if (Updater && Updater->IsHiding() && Updater->IsDeath() && !reported_) {
    reported_ = 1;
    // Keeps the menu alive through RemoveWidget for the report that follows.
    const Ref<TWidget> keep = Self();
    WidgetManager->RemoveWidget(this);
    // Listener is weak: if the listener is already gone, the choice is dropped.
    if (const Ref<TWidget> listener = Listener.lock()) listener->DePress(PressedID);
  }
  return 0;
}

int TGameMenu::DePress(int id) {
  if (PressedID != 0) return 0;  // the first press stands
  // An unknown id is checked against the main-menu button's lock, but the unknown id itself is
  // what is stored and reported.
  const Ref<TButtonWidget> pressed = id == Button_RESUME_ID     ? Button_RESUME
                                     : id == Button_OPTIONS_ID  ? Button_OPTIONS
                                     : id == Button_TOISLAND_ID ? Button_TOISLAND
                                     : id == Button_HELP_ID     ? Button_HELP
                                                                : Button_MAINMENU;
  // A locked press leaves PressedID at 0, so a later press can still count.
  if (pressed && pressed->locked) return 0;
  PressedID = id;
  StartHiding();
  return 0;
}

int TGameMenu::RemovedFromManager() {
  for (const auto& b : {Button_RESUME, Button_OPTIONS, Button_TOISLAND, Button_HELP, Button_MAINMENU})
    WidgetManager->RemoveWidget(b);
  return 0;
}

// The buttons are separate widgets and are not drawn here.
int TGameMenu::Draw() { return TDialogStatic::Draw(); }

}  // namespace kelp
