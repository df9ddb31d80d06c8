/*
 * The options dialog. ShowOptions creates it just above the screen and starts its slide-in.
 * AddedToManager builds the buttons, sliders and checkboxes and records every option so that
 * Cancel can restore it. Sliders and checkboxes write the option globals at once. A button press
 * only starts the hiding; Update acts on the pressed id once the hiding has finished. A
 * full-screen or wide-screen change that would move the layout waits for the next start, and the
 * two pending flags track that wait.
 */
#include "frontend/options_dialog.h"

#include "framework/core/numeric.h"
#include "framework/core/startup_settings.h"
#include "framework/files/language.h"
#include "framework/media/anim_image.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/resources.h"
#include "framework/media/sound.h"
#include "framework/ui/controls.h"
#include "framework/ui/message_box.h"
#include "framework/ui/mouse.h"
#include "framework/ui/widget_updater.h"
#include "frontend/menu_links.h"
#include "frontend/options.h"
#include "frontend/save_notice.h"
#include "frontend/save_folder.h"
#include "play/game.h"
#include "play/game_menu.h"
#include "platform/input.h"

namespace kelp {

// Set when the player confirms the notice for a change that waits for the next start. While one is
// set, the option differs from the mode or layout in use.
int FullScreenChangePending = 0;
int WideScreenChangePending = 0;

namespace {

constexpr int kNoticeText = 59;  // "used the next time the game starts"
constexpr int kCheckboxWidth = 200;

// Gives a null image when there is no resource manager.
platform::ImageRef GuiImage(const char* id) { return ResManager ? ResManager->GetImage(id) : nullptr; }

// Created at 0,0; SetPosition moves it to its place on the dialog.
Ref<TButtonWidget> MakeButton(int id, const char* anim, const Ref<TWidget>& dialog) {
  auto b = CreateButton(0, 0, nullptr, "", id, dialog, 0, 0);
  b->SetAnim(TAnimImage::Load2(anim, -1));
  WidgetManager->AddWidget(b);
  return b;
}

Ref<TScrollBarH> MakeScroll(int id, const Ref<TWidget>& dialog) {
  auto s = CreateScrollBarH(GuiImage("IMAGE_GUI_SCROLL_EMPTY"), GuiImage("IMAGE_GUI_SCROLL_FULL"),
                            GuiImage("IMAGE_GUI_SCROLL_MARKER_OFF"), GuiImage("IMAGE_GUI_SCROLL_MARKER_ON"), 30, id, dialog);
  WidgetManager->AddWidget(s);
  return s;
}

Ref<TCheckbox> MakeCheckbox(int id, int state, const Ref<TWidget>& dialog) {
  auto c = CreateCheckbox(GuiImage("IMAGE_GUI_CHECKBOX_ON"), GuiImage("IMAGE_GUI_CHECKBOX_OFF"), state, 0, 0, id, dialog);
  c->_width = kCheckboxWidth;
  WidgetManager->AddWidget(c);
  return c;
}

// Makes the pointer and the sensitivity slider match CustomCursor. It is called after the checkbox
// changes and again in Cancel.
void ApplyPointer(const Ref<TScrollBarH>& sens) {
  if (CustomCursor) {
    if (Mouse) {
      Mouse->system = 0;
      Mouse->CustomInit();
    }
    if (sens) sens->Locked = 0;
  } else {
    if (sens) sens->Locked = 1;
    if (Mouse) Mouse->SystemInit();
  }
}

bool Desktop43() { return DesktopAspect == "4:3"; }

void OpenMode(int fullScreen) {
  if (fullScreen) TOptions::SetFullScreen();
  else TOptions::SetWindowed();
}

}  // namespace

TOptions::TOptions() {
  Fadeable = 1;
  Clip = 1;
}

// Centred across the screen with its top at -h, just above the top edge, from which the updater
// slides it in; with w = 400 and VirtualCenterX = 400 it starts at x = 200. BUTTON_CREDITS exists
// only once AddedToManager has run, hence the check.
Ref<TOptions> ShowOptions(int inGame) {
  auto d = New<TOptions>();
  d->InGame = inGame;
  d->SetImage(GuiImage("IMAGE_GUI_OPTIONS"));
  WidgetManager->AddWidget(d);
  const int w = d->_width, h = d->_height;
  d->Resize(VirtualCenterX - w / 2, -h, w, h);
  if (d->BUTTON_CREDITS) d->BUTTON_CREDITS->locked = inGame || !MenuLinks.ShowCredits ? 1 : 0;
  d->StartShow();
  return d;
}

int TOptions::AddedToManager() {
  const Ref<TWidget> self = Self();
  BUTTON_OK = MakeButton(Button_OK_ID, "IMAGE_GUI_BT_OK", self);
  BUTTON_CANCEL = MakeButton(Button_CANCEL_ID, "IMAGE_GUI_BT_CANCEL", self);
  BUTTON_CREDITS = MakeButton(Button_CREDITS_ID, "IMAGE_GUI_BT_CREDITS", self);
  BUTTON_CREDITS->LockedImage = GuiImage("IMAGE_GUI_BT_CREDITS_OFF");
  Scroll_Music = MakeScroll(Scroll_MUSIC_ID, self);
  Scroll_Sound = MakeScroll(Scroll_SOUND_ID, self);
  Scroll_Sens = MakeScroll(Scroll_SENS_ID, self);
  // The box shows the option, not the mode in use: a windowed game (FullScreenMode 0) with a
  // full-screen change pending shows the box ticked.
  CB_FullScreen = MakeCheckbox(CB_FullScreen_ID, FullScreenChangePending ? !FullScreenMode : FullScreenMode, self);
  CB_WideScreen = MakeCheckbox(CB_WideScreen_ID, WideScreenChangePending ? !WideLayout : WideLayout, self);
  CB_CustomCursor = MakeCheckbox(CB_CustomCursor_ID, CustomCursor, self);
  TWidget::AddedToManager();
  // Drops earlier key hits so that Update does not take them for Return or Escape.
  platform::FlushKeys();

  OldSoundVolume = SoundVolume;
  OldMusicVolume = MusicVolume;
  OldMouseSensitivity = MouseSensitivity;
  OldFullScreenMode = FullScreenMode;
  OldWideLayout = WideLayout;
  OldCustomCursor = CustomCursor;
  OldFullScreen = FullScreen;
  OldFullScreenChangePending = FullScreenChangePending;
  OldWideScreenChangePending = WideScreenChangePending;

  Scroll_Sens->Locked = CustomCursor ? 0 : 1;  // the sensitivity moves only the game's own pointer
  // No wide layout on a 4:3 desktop, nor in a window: the box is locked and
  // shows the layout in use, while the option keeps its value for the next
  // start on a wide desktop.
  CB_WideScreen->Locked = Desktop43() || !FullScreenMode ? 1 : 0;
  OldWideScreen = WideScreen;
  // With no audio, both volume sliders are locked.
  if (!AudioAvailable) {
    Scroll_Music->Locked = 1;
    Scroll_Sound->Locked = 1;
  }
  Scroll_Music->Value = MusicVolume;
  Scroll_Sound->Value = SoundVolume;
  Scroll_Sens->Value = MouseSensitivity;
  SetPosition(Int(_x), Int(_y));
  return 0;
}

int TOptions::Resize(int px, int py, int width, int height) {
  TDialogStatic::Resize(px, py, width, height);
  SetPosition(px, py);
  return 0;
}

int TOptions::SetPosition(int px, int py) {
  // Moves the dialog itself through the base Resize, because SetPosition is overridden here. The
  // offsets below are measured from the dialog's top-left corner.
  TDialogStatic::Resize(px, py, _width, _height);
  auto place = [&](const Ref<TWidget>& w, int dx, int dy) {
    if (w) w->SetPosition(px + dx, py + dy);
  };
  place(BUTTON_OK, 40, 390);
  place(BUTTON_CANCEL, 180, 390);
  place(BUTTON_CREDITS, 220, 282);
  place(Scroll_Music, 55, 122);
  place(Scroll_Sound, 55, 185);
  place(Scroll_Sens, 55, 250);
  place(CB_FullScreen, 50, 285);
  place(CB_WideScreen, 50, 320);
  place(CB_CustomCursor, 50, 355);
  return 0;
}

int TOptions::Update(float dt) {
  // Keys go through DePress, exactly as clicks do.
  if (platform::KeyHit(platform::VK_RETURN)) DePress(Button_OK_ID);
  if (platform::KeyHit(platform::VK_ESCAPE)) DePress(Button_CANCEL_ID);
  UpdateMusic(dt);
  if (Updater) Updater->Update(dt);
  // The children are placed again each frame because the updater moves the dialog while it slides.
  SetPosition(Int(_x), Int(_y));
  if (!Updater || !Updater->IsHiding() || !Updater->IsDeath()) return 0;
  const Ref<TWidget> keep = Self();
  const int pressed = PressedID;
  // Later frames with the finished updater then fall through every branch. Any other id, such as
  // 0, just closes the dialog.
  PressedID = -1;  // acted on once
  if (pressed == Button_OK_ID) {
    OK();
  } else if (pressed == Button_CANCEL_ID) {
    CANCEL();
  } else if (pressed == Button_CREDITS_ID) {
    // Closes as Cancel does, then opens the credits when a link is set.
    CANCEL();
    if (MenuLinks.ShowCredits) MenuLinks.ShowCredits();
  } else if (pressed != -1) {
    WidgetManager->RemoveWidget(this);
  }
  return 0;
}

int TOptions::DePress(int id) {
  // These two checks come before the hiding check, so confirming a notice never closes the dialog.
  if (id == TMessageBox::Button_0_ID) {  // OK of the full-screen notice
    FullScreenChangePending = 1;
    return 0;
  }
  if (id == 2 * TMessageBox::Button_0_ID) {  // OK of the wide-screen notice
    WideScreenChangePending = 1;
    return 0;
  }
  if (Updater && Updater->IsHiding()) return 0;  // the first choice stands
  // A locked Credits button is ignored.
  if (id == Button_CREDITS_ID && BUTTON_CREDITS && BUTTON_CREDITS->locked) return 0;
  PressedID = id;
  StartHiding();
  return 0;
}

int TOptions::CheckBoxChecked(int id, int state) {
  if (id == CB_FullScreen_ID) {
    // Only the option changes here; OK decides whether the mode opens now.
    FullScreen = state;
    // Only a switch that moves the layout waits for the next start.
    const bool wideLayout = (WideScreen && !Desktop43()) || WideScreenChangePending;
    // On a 4:3 desktop with no wide change pending there is no notice, and OK switches the mode at
    // once.
    if (FullScreen != OldFullScreenMode && wideLayout)
      ShowMessageBox(1, Self(), GameTexts[kNoticeText], 1, "IMAGE_GUI_BT_OK", "", 0);
    // Switching back to the mode in use drops a change that was waiting.
    if (FullScreen == OldFullScreenMode) FullScreenChangePending = 0;
  } else if (id == CB_WideScreen_ID) {
    if (CB_WideScreen && CB_WideScreen->Locked) return 0;
    WideScreen = state;
    // The comparison is with the layout in use at opening; switching back clears the pending
    // change without a notice.
    if (WideScreen != OldWideLayout) ShowMessageBox(2, Self(), GameTexts[kNoticeText], 1, "IMAGE_GUI_BT_OK", "", 0);
    else WideScreenChangePending = 0;
  } else if (id == CB_CustomCursor_ID) {
    CustomCursor = state;
    ApplyPointer(Scroll_Sens);
  }
  return 0;
}

int TOptions::ScrollBarChanged(int id, float value) {
  if (id == Scroll_MUSIC_ID) {
    MusicVolume = value;
    ApplyMusicVolume();
  } else if (id == Scroll_SOUND_ID) {
    SoundVolume = value;
    ApplySoundVolume();
  } else if (id == Scroll_SENS_ID) {
    MouseSensitivity = value;
    // Maps the slider's 0..1 to 0.5..1.5; the default 0.5 gives 1.0.
    if (Mouse) Mouse->SetSens(value + 0.5f);
  }
  return 0;
}

void TOptions::OK() {
  if (FullScreen != OldFullScreenMode) {
    // On a wide desktop a change that moves the layout waits for the next start.
    const bool now = Desktop43() || (!WideScreen && !FullScreenChangePending && !WideScreenChangePending);
    // On a wide desktop with WideScreen 0 and nothing pending, the mode opens now. Otherwise the
    // change stays pending until the next start.
    if (now) OpenMode(FullScreen);
  }
  if (FullScreen == OldFullScreenMode) FullScreenChangePending = 0;
  if (WideScreen == OldWideLayout) WideScreenChangePending = 0;
  // When saving fails the player is told, but the dialog still closes.
  if (!SaveOptions()) TellPlayer(NOTICE_NOT_SAVED, OptionsPath());
  WidgetManager->RemoveWidget(this);
}

void TOptions::CANCEL() {
  // Every option as it was at opening, including a change confirmed earlier
  // and still waiting for the next start (the mode in use is not the option).
  SoundVolume = OldSoundVolume;
  MusicVolume = OldMusicVolume;
  MouseSensitivity = OldMouseSensitivity;
  // Applied again so that what is heard matches the restored values.
  ApplySoundVolume();
  ApplyMusicVolume();
  if (Mouse) Mouse->SetSens(MouseSensitivity + 0.5f);
  // Only the option values go back; the mode in use is unchanged, since only OK opens a mode.
  FullScreen = OldFullScreen;
  WideScreen = OldWideScreen;
  FullScreenChangePending = OldFullScreenChangePending;
  WideScreenChangePending = OldWideScreenChangePending;
  CustomCursor = OldCustomCursor;
  ApplyPointer(Scroll_Sens);
  WidgetManager->RemoveWidget(this);
}

int TOptions::RemovedFromManager() {
  // The children are removed from the manager after the dialog itself.
  TWidget::RemovedFromManager();
  for (const auto& w : std::initializer_list<Ref<TWidget>>{BUTTON_OK, BUTTON_CANCEL, BUTTON_CREDITS, Scroll_Music,
                                                           Scroll_Sound, Scroll_Sens, CB_FullScreen, CB_WideScreen,
                                                           CB_CustomCursor})
    if (w) WidgetManager->RemoveWidget(w);
  // Clears input so that the key or click that closed the dialog does not reach the next screen.
  platform::FlushKeys();
  platform::FlushMouse();
  if (Mouse) Mouse->Flush();
  // Opened from the game, the dialog hands back to the game menu.
  if (InGame) {
    if (GameScreen) ShowGameMenu(GameScreen);
    if (BUTTON_CREDITS) BUTTON_CREDITS->locked = 0;
  }
  return 0;
}

void TOptions::StartShow() {
  // Each call makes a new updater that replaces the previous one; StartHiding does the same.
  Updater = TWidgetUpdater::Create(Self(), 1);
  Updater->Init(0, 1, 0.9f, 1.5f);
  Updater->StartShow(4.0f, 0.6f, 0.15f);
  fade_state = 1;
}

void TOptions::StartHiding() {
  Updater = TWidgetUpdater::Create(Self(), 1);
  Updater->Init(0, 1, 0.9f, 1.5f);
  Updater->StartHiding();
  fade_state = 2;
}

}  // namespace kelp
