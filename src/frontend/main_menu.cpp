/*
 * Runs the main menu screen. A TMainMenu widget owns a small physics scene whose rope-hung buttons
 * swing under a force that follows the mouse, and a TMainMenuUpdater drives its fade in and out
 * through the shared ScreenFade. Showing the menu with SetHided(0) reloads the scene from the pak,
 * rebuilds the buttons, logo, clouds and polygon animations, then starts the fade-in; hiding it
 * clears them again. Each frame, Update steps the updater, then either acts on a finished fade-out
 * according to PressedID or steps the buttons, physics, creatures and the light pulse, while
 * UserInput turns hovers and releases into PressButton calls. Leaving for the game, the level
 * select or the exit goes through StartHiding, so the next screen opens only once the fade has
 * reached full dark.
 */
#include "frontend/main_menu.h"

#include <algorithm>

#include "framework/core/frame_clock.h"
#include "framework/core/geometry.h"
#include "framework/core/numeric.h"
#include "framework/core/random.h"
#include "framework/core/startup_settings.h"
#include "framework/files/language.h"
#include "framework/files/log.h"
#include "framework/files/pak.h"
#include "framework/media/anim_image.h"
#include "framework/media/bmfont.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/media/graphics_state.h"
#include "framework/media/poly_anim.h"
#include "framework/media/resources.h"
#include "framework/media/sound.h"
#include "framework/media/visuals.h"
#include "framework/ui/controls.h"
#include "framework/ui/input_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/mouse.h"
#include "frontend/comics.h"
#include "frontend/game_select.h"
#include "frontend/level_select.h"
#include "frontend/map.h"
#include "frontend/menu_scene.h"
#include "frontend/options_dialog.h"
#include "frontend/player_select.h"
#include "frontend/profile.h"
#include "frontend/scores.h"
#include "physics/engine.h"
#include "physics/rope_draw.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/graphics_state.h"
#include "platform/input.h"
#include "play/player.h"
#include "village/village.h"
#include "world/effects/clouds.h"
#include "world/effects/help_text.h"
#include "world/resource_bindings.h"

namespace kelp {

Ref<TMainMenu> MainMenuScreen;
// Called once the quit fade-out has ended; while it is empty, Update does not act on a confirmed
// quit and the menu keeps running.
std::function<int()> ExitGameHook;

namespace {

// Ids handled in DePress: the confirmed one fades the menu out for the exit, the declined one only
// flushes the mouse.
constexpr int kQuitConfirmed = 15001;
constexpr int kQuitDeclined = 15002;
constexpr int kKeyC = 67;
// Left edge (added to CanvasOffsetX) and width of the hover text and the greeting, which share
// this column.
constexpr int kMenuTextLeft = 265, kMenuTextWidth = 300;  // each text one line in its box
constexpr float kVersionRight = 790.0f, kVersionY = 575.0f;  // right-aligned at the bottom
// The menu's pictures: layer, light, rope, sky, the creature; the buttons' strips by id.
constexpr const char* kPictures[] = {"IMAGE_MAINMENU_LAYER", "IMAGE_MAINMENU_LIGHT", "IMAGE_MAINMENU_ROPE",
                                     "IMAGE_SKY", "IMAGE_MAINMENU_BON"};
// Indexed by button id: slot 0 is empty so that ids 1 to 4 pick their strip directly, and
// DecodeAhead skips the empty entry.
constexpr const char* kButtonAnims[] = {"", "IMAGE_MAINMENU_BUTTON_START", "IMAGE_MAINMENU_BUTTON_OPTIONS",
                                        "IMAGE_MAINMENU_BUTTON_SCORES", "IMAGE_MAINMENU_BUTTON_QUIT"};
constexpr const char* kEyeAnim = "IMAGE_MAINMENU_EYE";
// Every resource id the first frame shows, returned by FirstFramePictures for decoding ahead by
// name.
constexpr const char* kFirstFrame[] = {kPictures[0],          kPictures[1],    kPictures[2],    kPictures[3],
                                       kPictures[4],          kEyeAnim,        kButtonAnims[1], kButtonAnims[2],
                                       kButtonAnims[3],       kButtonAnims[4], "IMAGE_MAINMENU_LOGO",
                                       "IMAGE_MAINMENU_LOGO_ROPE"};

// Every fade in this file goes through this guard; with no ScreenFade the updater still changes
// state, and UpdateHiding then counts the hide as finished at once.
void FadeInit(float alpha, float speed, float max) {
  if (ScreenFade) ScreenFade->Init(alpha, speed, max);
}

// Null when there is no player or it has no profile; SaveData adds the profile's data on top, so
// callers test only once.
Ref<TProfile> CurrentProfile() { return Player ? Player->Profile : nullptr; }

Ref<TGameData> SaveData() {
  const Ref<TProfile> p = CurrentProfile();
  return p ? p->data : nullptr;
}

}  // namespace

// ---- updater -------------------------------------------------------------

Ref<TMainMenuUpdater> TMainMenuUpdater::Create(TMainMenu* menu) {
  auto u = New<TMainMenuUpdater>();
  u->menu = menu;
  return u;
}

void TMainMenuUpdater::StartShow() {
  // Alpha starts at 1 with a negative speed, so the screen starts dark and clears; UpdateShowing
  // waits for alpha 0.
  FadeInit(1.0f, -0.05f, 1.0f);
  state = 1;
}

void TMainMenuUpdater::StartHiding() {
  // From clear toward dark; UpdateHiding waits for alpha 1 before it sets Death.
  FadeInit(0.0f, 0.1f, 1.0f);
  state = 2;
}

// Both states are tested, but state holds only one value, so a frame runs at most one of them.
void TMainMenuUpdater::Update(float dt) {
  if (state == 1) UpdateShowing(dt);
  if (state == 2) UpdateHiding(dt);
}

void TMainMenuUpdater::UpdateShowing(float) {
  // Once the fade reaches 0 it is paused; TMainMenu::Update reads that pause as the moment the
  // menu has arrived.
  if (ScreenFade && ScreenFade->alpha == 0.0f) {
    ScreenFade->pause = 1;
    ScreenFade->set = 0;
  }
}

void TMainMenuUpdater::UpdateHiding(float) {
  // With no fade at all the hide counts as done on its first update; Death is what
  // TMainMenu::Update waits on before it leaves.
  if (!ScreenFade || ScreenFade->alpha == 1.0f) {
    Death = 1;
    if (ScreenFade) {
      ScreenFade->pause = 1;
      ScreenFade->set = 0;
    }
  }
}

// ---- menu ------------------------------------------------------------------

TMainMenu::TMainMenu() : Physics(New<TPhysEngine>()) {}

int TMainMenu::AddedToManager() {
  // The link to the player selection; its presses come back to DePress as USER_LINK_ID.
  UserLink = CreateHyperLink(GameTexts[16], FontHi, USER_LINK_ID, Self());
  UserLink->Resize(CanvasOffsetX + 290, 560, 250, 40);
  WidgetManager->AddWidget(UserLink);
  // One pair of texts for the whole run, shown and hidden with the menu.
  auto text = [](int y) {
    auto t = New<THelpText>();
    t->MouseSensetive = 0;
    t->shadow = 1;
    t->font = FontHi;
    WidgetManager->AddWidget(t);
    t->Resize(CanvasOffsetX + kMenuTextLeft, y, kMenuTextWidth, 200);
    return t;
  };
  HelpText = text(468);
  UserText = text(500);
  SetPosition(0, 0);
  return 0;
}

std::span<const char* const> TMainMenu::FirstFramePictures() { return kFirstFrame; }

void TMainMenu::DecodeAhead() const {
  // By name, so that it works before the menu's first showing has bound them.
  std::vector<platform::ImageRef> pictures{LogoPortal};
  // Without ResManager only the button and eye strips, the logo portal and the logo are decoded.
  if (ResManager)
    for (const char* id : kPictures) pictures.push_back(ResManager->GetImage(id));
  for (const char* id : kButtonAnims)
    if (*id) pictures.push_back(TAnimImage::Load2(id, -1)->Image);
  pictures.push_back(TAnimImage::Load2(kEyeAnim, -1)->Image);
  if (Logo) pictures.push_back(Logo->Img);
  platform::DecodeAhead(pictures);
}

int TMainMenu::SetHided(int flag) {
  // The texts and the link are separate widgets in the manager, so each is hidden or shown by hand
  // alongside the menu.
  TWidget::SetHided(flag);
  for (const Ref<TWidget>& w : std::initializer_list<Ref<TWidget>>{HelpText, UserText, UserLink})
    if (w) w->SetHided(flag);
  // Hiding empties the scene; showing rebuilds it from the file through Load and starts the
  // fade-in.
  if (flag) {
    TPolyAnim::ClearPoly();
    Clear();
    return 0;
  }
  // The header again from the file: the level select and the map may have
  // moved the progress on since.
  if (const Ref<TProfile> p = CurrentProfile()) p->LoadHeader();
  if (Mouse) Mouse->Show();
  TPolyAnim::ClearPoly();
  Load();
  StartShow();
  // One update at dt 1 and one draw, so the freshly loaded scene has been stepped and painted
  // before the manager's next frame.
  Update(1.0f);
  Draw();
  PlayMusic("MUSIC_MENU", 1);
  WriteLog("Main Menu", LOG_DIVIDER, "message");
  return 0;
}

Ref<TPhysButton> TMainMenu::AddButton(const std::string& name, int id) {
  auto b = New<TPhysButton>();
  b->Group = TPhysEngine_Group::Find(name, Physics.get());
  // Load fails when Find returned no group or the group lacks its particles; such a button is not
  // added, so Buttons can hold fewer than four.
  if (!b->Load()) {
    WriteLog("Main menu: the scene has no group \"" + name + "\" with its five particles; that button is left out",
             LOG_ERROR);
    return nullptr;
  }
  b->ID = id;
  // Ids outside 1 to 4 get no strip, which also keeps kButtonAnims from being read past its end.
  if (id >= 1 && id <= 4) b->Anim = TAnimImage::Load2(kButtonAnims[id], -1);
  Buttons.push_back(b);
  return b;
}

void TMainMenu::Load() {
  // Load runs on each showing; Clear first drops the previous scene's buttons and force so they
  // are not doubled.
  Clear();
  // The map's clouds and effects stay behind in the effects list; the menu's
  // sky starts from its own.
  TVisuals::ClearVisuals();
  // The first extra cloud is due after two CloudGenSpeed periods, as Update compares GameTime with
  // CloudGenTime + CloudGenSpeed: with 3000 that is 6000 after now.
  CloudGenTime = GameTime + CloudGenSpeed;
  const int n = Rand(8, 12);
  // The loop runs n+1 times, so n from 8 to 12 gives 9 to 13 starting clouds, at x from -150 to
  // the virtual width.
  for (int i = 0; i <= n; ++i) TCloud::Create(static_cast<float>(Rand(-150, VirtualWidth)), 0.0f, 0, 0);

  const platform::StreamRef scene = OpenPakStream("data/world/menu.xml");
  // A failed load is only logged: the ropes, buttons and logo below are then looked up in the
  // cleared world and each is left out.
  if (!scene || !Physics->LoadWorld(scene)) WriteLog("Main menu: the scene \"data/world/menu.xml\" did not load", LOG_ERROR);
  LeftRope = TPhysEngine_Group::Find("left_rope", Physics.get());
  RightRope = TPhysEngine_Group::Find("right_rope", Physics.get());
  if (!LeftRope) WriteLog("Main menu: the scene has no \"left_rope\"; it is not drawn", LOG_WARNING);
  if (!RightRope) WriteLog("Main menu: the scene has no \"right_rope\"; it is not drawn", LOG_WARNING);
  AddButton("button_start", Button_START_ID);
  AddButton("button_options", Button_OPTIONS_ID);
  AddButton("button_scores", Button_SCORES_ID);
  AddButton("button_quit", Button_QUIT_ID);
  // The mouse force, moved to the pointer in each Update; Clear removes it from Physics, so one
  // showing never leaves a second one behind.
  Force = TForce::Create(0, 0, 25.0f, 100.0f, 0, Physics.get(), 1);

  Logo = New<TPhysLogo>();
  Logo->Group = TPhysEngine_Group::Find("logo", Physics.get());
  if (!Logo->Load()) WriteLog("Main menu: the scene has no \"logo\" group; the logo is drawn without it", LOG_WARNING);
  LogoPortal = platform::IsFile("data/logo.png") ? platform::LoadImage("data/logo.png", -1) : nullptr;

  if (ResManager) {
    Layer = ResManager->GetImage(kPictures[0]);
    Light = ResManager->GetImage(kPictures[1]);
    Rope = ResManager->GetImage(kPictures[2]);
    Sky = ResManager->GetImage(kPictures[3]);
    Bon = ResManager->GetImage(kPictures[4]);
  }
  TCloud::SetCloudsColor(ColorWhite);
  // A missing animation file is passed over without a log.
  if (const platform::StreamRef anim = OpenPakStream("data/img/gui/main_menu/main_menu_anim.xml")) TPolyAnim::Load(anim);

  if (HelpText) HelpText->SetText(" ");
  const Ref<TProfile> profile = CurrentProfile();
  SetGreeting(profile ? profile->name : std::string());

  Eye = TAnimImage::Load2(kEyeAnim, -1);
  if (Eye) {
    // The eye plays once per trigger and starts paused; UserInput unpauses it when the pointer
    // enters its box.
    Eye->OneShoot = 1;
    Eye->Paused = 1;
  }
  // The light starts at 0.1 and changes by 0.002 per unit of dt; Update bounces it between 0 and
  // 0.3, so one rise from 0 to 0.3 takes 150 units of dt.
  LightSpeed = 0.002f;
  LightAlpha = 0.1f;
  MenuCreatures.Start();
}

void TMainMenu::SetGreeting(const std::string& name) {
  if (!UserText) return;
  UserText->Flush();
  UserText->SetText(name.empty() ? " " : NameGreeting(name));
}

void TMainMenu::Clear() {
  // The selected-button pointers are raw pointers into Buttons, so they are dropped together with
  // it.
  SelectedButton = nullptr;
  SelectedButtonOld = nullptr;
  Buttons.clear();
  Logo = nullptr;
  LeftRope = RightRope = nullptr;
  // The mouse force goes with the scene: each show makes a new one.
  if (Force) Physics->Forces.Remove(Force);
  Force = nullptr;
  Physics->ClearWorld();
  Zeppelin = nullptr;
  MenuCreatures.Clear();
  TPolyAnim::ClearPoly();
}

void TMainMenu::StartShow() {
  platform::Cls();
  if (Mouse) Mouse->Flush();
  // A fresh updater each time, so the Death flag of an earlier hide cannot carry over into this
  // showing.
  MainMenuUpdater = TMainMenuUpdater::Create(this);
  MainMenuUpdater->StartShow();
  if (UserLink) UserLink->SetHided(0);
}

void TMainMenu::StartHiding() {
  MainMenuUpdater = TMainMenuUpdater::Create(this);
  MainMenuUpdater->StartHiding();
  if (UserLink) UserLink->SetHided(1);
}

// Only stored; Update opens the box once the fade-in has paused.
void TMainMenu::TellOnArrival(const std::string& text) { arrivalNotice_ = text; }

int TMainMenu::Update(float dt) {
  UpdateMusic(dt);
  if (MainMenuUpdater) MainMenuUpdater->Update(dt);
  // arrived holds on every frame while the shown fade stays paused, not only on the first, so the
  // checks below repeat while the menu is shown.
  const bool arrived = MainMenuUpdater && MainMenuUpdater->IsShowing() && ScreenFade && ScreenFade->pause;
  // The notice comes first and the frame ends, so the name box waits for a later frame after the
  // notice is closed.
  if (arrived && !arrivalNotice_.empty() && WidgetManager && ImageGuiMessageBox) {
    // Modal: the name box, or anything else the menu would open now, waits for its OK.
    ShowMessageBox(0, nullptr, arrivalNotice_, 1, "IMAGE_GUI_BT_OK", "", 0);
    arrivalNotice_.clear();
    return 0;
  }
  const Ref<TProfile> profile = CurrentProfile();
  // Without a player the buttons stop answering, though Escape still opens the quit box.
  if (!profile) UserInputEnabled = 0;
  if (arrived && !profile) {
    // The box is modal: the menu is not updated while it is open.
    ShowInputBox2(0);
    if (HelpText) HelpText->SetEnable(0);
    if (UserText) UserText->SetEnable(0);
    if (UserLink) UserLink->SetEnable(0);
  }
  // Only in DebugMode with a player: marks the game completed and saves the profile.
  if (DebugMode && profile && platform::KeyHit(kKeyC)) {
    WriteLog("Game complete cheat", LOG_MESSAGE);
    if (profile->data) profile->data->GameCompleted = 1;
    profile->Save();
  }

  // Acts only once the hide has reached full dark; PressedID, set by LeaveFor or DePress, says
  // where to go.
  if (MainMenuUpdater && MainMenuUpdater->IsHiding() && MainMenuUpdater->IsDeath()) {
    if (PressedID == kQuitConfirmed && ExitGameHook) {
      MainMenuUpdater = nullptr;  // the exit routine runs once
      ExitGameHook();
      return 0;
    }
    if (PressedID == Button_START_ID) {
      // Hiding the menu empties its scene before the next screen opens.
      SetHided(1);
      const Ref<TGameData> data = SaveData();
      // A new game starts its save over and is told by the comic, which
      // ends in the village; a game under way goes on from the island map.
      if (!data || data->Level <= 1) {
        if (data)
          data->EraseData();
        else if (VillageScreen)
          VillageScreen->Clear();
        ShowComics(1);
      } else if (MapScreen) {
        MapScreen->SetHided(0);
      }
      WriteLog("Player: " + (profile ? profile->name : std::string()), LOG_MESSAGE);
      return 0;
    }
    if (PressedID == Button_LEVEL_ID) {
      SetHided(1);
      ShowLevelSelect(1);
      return 0;
    }
  }

  // Buttons are stepped before UserInput reads and rebuilds their hover and press flags.
  for (const Ref<TPhysButton>& b : Buttons) b->Update(dt);
  UserInput();
  TVisuals::UpdateVisuals(dt);
  Physics->Update(dt);
  TPolyAnim::UpdateAnim(dt);
  if (Logo) Logo->Update(dt);
  if (Zeppelin) {
    Zeppelin->Update(dt);
    if (Zeppelin->death) Zeppelin = nullptr;
  }
  MenuCreatures.Update(dt);
  // Set after the physics step, so the force acts at this frame's pointer on the next step.
  if (Force && Mouse) {
    // The mouse is in screen space; subtracting CanvasOffsetX puts it in scene coordinates, the
    // same conversion UserInput uses for its hit tests.
    Force->x = Int(Mouse->x - static_cast<float>(CanvasOffsetX));
    Force->y = Int(Mouse->y);
  }
  // Every ZeppelinGenSpeed the menu rolls Rand(0, 10) and sends a zeppelin on a 10 if none is
  // flying; the timer restarts either way.
  if (GameTime > ZeppelinGenTime + ZeppelinGenSpeed) {
    if (Rand(0, 10) == 10 && !Zeppelin) Zeppelin = TMenuZeppelin::Create();
    ZeppelinGenTime = GameTime;
  }
  if (GameTime > CloudGenTime + CloudGenSpeed) {
    if (Rand(0, 10) == 10) TCloud::Create(-150.0f, 0.0f, 0, 0);
    // The cloud timer also sends a zeppelin whenever none is flying, with no roll, so after each
    // cloud period the sky has one again.
    if (!Zeppelin) Zeppelin = TMenuZeppelin::Create();
    CloudGenTime = GameTime;
  }
  LightAlpha += LightSpeed * dt;
  // Clamp and reverse: at 0.299 with speed 0.002 and dt 1 the light would reach 0.301, so it is
  // set to 0.3 and starts falling.
  if (LightAlpha > 0.3f) {
    LightAlpha = 0.3f;
    LightSpeed = -LightSpeed;
  }
  if (LightAlpha < 0.0f) {
    LightAlpha = 0.0f;
    LightSpeed = -LightSpeed;
  }
  return 0;
}

void TMainMenu::ShowQuitBox() {
  ShowMessageBox(1, Self(), GameTexts[23], 2, "IMAGE_GUI_BT_YES", "IMAGE_GUI_BT_NO", 0);
}

void TMainMenu::UserInput() {
  // Escape works even when the buttons are disabled.
  if (platform::KeyHit(platform::VK_ESCAPE)) ShowQuitBox();
  if (!UserInputEnabled || !Mouse) return;

  // wasOver remembers an earlier hover; isOver and isDown are rebuilt below from the pointer.
  for (const Ref<TPhysButton>& b : Buttons) {
    if (b->isOver) b->wasOver = 1;
    b->isOver = 0;
    b->isDown = 0;
  }
  SelectedButton = ButtonAt(Int(Mouse->x - static_cast<float>(CanvasOffsetX)), Int(Mouse->y));
  // Moving off a button cancels its half-made click, so pressing on one button and releasing on
  // another clicks neither.
  if (SelectedButtonOld && SelectedButtonOld != SelectedButton) SelectedButtonOld->Hit = 0;
  SelectedButtonOld = SelectedButton;
  if (SelectedButton) {
    TPhysButton& b = *SelectedButton;
    b.isOver = 1;
    if (HelpText) HelpText->SetText(GameTexts[10 + b.ID]);
    // Hit is 0 for none, 1 for pressed and 2 for held over this button.
    if (Mouse->Bt1Hit) b.Hit = 1;
    if (Mouse->Bt1Down && b.Hit != 0) {
      b.Hit = 2;
      b.isDown = 1;
    }
    // Hit still 1 here means the press and its release fell between two
    // frames (a quick tap): a click on this button all the same.
    if (Mouse->Bt1Up && b.Hit != 0) PressButton(b);
  } else {
    // Off every button: all pending clicks are cancelled.
    if (HelpText) HelpText->SetText(" ");
    for (const Ref<TPhysButton>& b : Buttons) b->Hit = 0;
    SelectedButtonOld = nullptr;
  }
  // The release is consumed so it cannot click again on the next frame.
  if (Mouse->Bt1Up) Mouse->Bt1Up = 0;

  if (Eye) {
    // The eye's hot box, 87 by 93 pixels from (685, 500) in scene coordinates.
    const bool inside = PointInRect(Int(Mouse->x - static_cast<float>(CanvasOffsetX)), Int(Mouse->y), 685, 500, 87, 93);
    // It plays once on entering; EyeShoot stays 1 until the pointer has left and the one-shot has
    // paused again, so staying inside never replays it.
    if (inside && Eye->Paused && !EyeShoot) {
      Eye->Paused = 0;
      EyeShoot = 1;
    } else if (!inside && EyeShoot && Eye->Paused) {
      EyeShoot = 0;
    }
  }
}

TPhysButton* TMainMenu::ButtonAt(int px, int py) {
  for (const Ref<TPhysButton>& b : Buttons)
    if (b->Contains(px, py)) return b.get();
  return nullptr;
}

void TMainMenu::PressButton(TPhysButton& button) {
  PlaySoundEffect("SOUND_BT_CLICK", 0.0f, 0);
  if (button.ID == Button_START_ID) {
    const Ref<TGameData> data = SaveData();
    // Start with a save past level 1 leaves at once for the game; otherwise the game-mode select
    // opens over the menu.
    if (data && data->Level > 1) {
      LeaveFor(Button_START_ID);
    } else {
      ShowGameSelect(1);
    }
  } else if (button.ID == Button_OPTIONS_ID) {
    ShowOptions(0);
  } else if (button.ID == Button_SCORES_ID) {
    ShowScores();
  } else if (button.ID == Button_QUIT_ID) {
    ShowQuitBox();
  }
}

void TMainMenu::LeaveFor(int id) {
  PressedID = id;
  for (const Ref<TWidget>& w : std::initializer_list<Ref<TWidget>>{HelpText, UserText, UserLink})
    if (w) w->SetHided(1);
  StartHiding();
}

int TMainMenu::DePress(int id) {
  // The link disables the texts and the link and stops the buttons, then opens the user options.
  if (id == USER_LINK_ID) {
    for (const Ref<TWidget>& w : std::initializer_list<Ref<TWidget>>{HelpText, UserText, UserLink})
      if (w) w->SetEnable(0);
    ShowUserOptions();
    UserInputEnabled = 0;
  } else if (id == kQuitConfirmed) {
    PressedID = kQuitConfirmed;
    if (HelpText) HelpText->SetHided(1);
    if (UserText) UserText->SetHided(1);
    StartHiding();
    UserInputEnabled = 0;
    // The music stops at once rather than fading out with the screen.
    if (MusicChannel) MusicChannel->Stop();
  } else if (id == Button_LEVEL_ID) {
    LeaveFor(Button_LEVEL_ID);
  } else if (id == kQuitDeclined) {
    if (Mouse) Mouse->Flush();
  }
  return 0;
}

int TMainMenu::Draw() {
  // Painted back to front: sky, a far zeppelin, polygon layers 0 and 1 and clouds, a near
  // zeppelin, the foreground with its light, ropes, buttons, logo, eye, creatures, effects, the
  // dimmed layers 2 and 3, then the portal, the version and the side bars.
  PushGraphicsState();
  SetGameViewport();
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(1.0f);
  platform::SetScale(1.0f, 1.0f);
  if (Sky) platform::TileImage(Sky, 0.0f, 0.0f);
  // A zeppelin not at full scale is drawn behind the clouds; at scale 1 it is drawn in front of
  // them, at the later check.
  if (Zeppelin && Zeppelin->scale != 1.0f) Zeppelin->Draw();
  TPolyAnim::DrawAnim(0);
  TVisuals::DrawVisuals_Under();
  TPolyAnim::DrawAnim(1);
  TCloud::DrawClouds(0);
  if (Zeppelin && Zeppelin->scale == 1.0f) Zeppelin->Draw();
  platform::SetColor(255, 255, 255);
  if (Layer) platform::DrawImage(Layer, 0.0f, 0.0f);
  if (Light) {
    PushGraphicsState();
    // The light is drawn additively at the pulsing LightAlpha, inside its own graphics state so
    // the blend does not leak.
    platform::SetBlend(platform::LIGHTBLEND);
    platform::SetAlpha(LightAlpha);
    platform::DrawImage(Light, 240.0f, 220.0f);
    PopGraphicsState();
  }
  if (LeftRope) DrawRope(LeftRope, Rope, Bon);
  if (RightRope) DrawRope(RightRope, Rope, Bon);
  for (const Ref<TPhysButton>& b : Buttons) b->Draw();
  platform::SetAlpha(1.0f);
  if (Logo) Logo->Draw();
  if (Eye) {
    // The eye is stepped in Draw rather than in Update, so it advances only when the menu is
    // drawn.
    Eye->Update();
    DrawAnimImage(Eye, 713.0f, 542.0f);
  }
  MenuCreatures.Draw();
  TVisuals::DrawVisuals();
  platform::SetColor(150, 150, 150);
  TPolyAnim::DrawAnim(2);
  TPolyAnim::DrawAnim(3);
  platform::SetColor(255, 255, 255);
  // Bottom-left, its lower edge at y 590 whatever its height.
  if (LogoPortal) platform::DrawImage(LogoPortal, 10.0f, static_cast<float>(590 - LogoPortal->Height()));
  if (FontHelp) {
    SetBMFont(FontHelp);
    platform::SetColor(240, 240, 240);
    // Right-aligned: a text 60 wide starts at 730 so that it ends at 790.
    DrawBMText(GameVersion, kVersionRight - static_cast<float>(BMTextWidth(GameVersion)), kVersionY);
    platform::SetColor(255, 255, 255);
  }
  DrawSideBars();
  TVisuals::DrawVisuals_Over();
  PopGraphicsState();
  return 0;
}

}  // namespace kelp
