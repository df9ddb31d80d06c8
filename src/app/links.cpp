/*
 * Wires the game's callbacks into the hooks and link structs of the lower layers. These cover the
 * frame loop, debug output, audio streams, the village story, level and game links, tutorial
 * hints, click sounds and village saving. Most callbacks read the current player's save through
 * CurrentSave or Player->Profile. Without a save, each of those either does nothing or returns
 * zero, false or an empty name.
 */
#include "app/links.h"

#include <cstdio>

#include "app/frame_loop.h"
#include "framework/core/debug_output.h"
#include "framework/core/startup_settings.h"
#include "framework/files/log.h"
#include "framework/media/sound.h"
#include "framework/ui/controls.h"
#include "framework/ui/mouse.h"
#include "framework/ui/widget.h"
#include "frontend/credits.h"
#include "frontend/help.h"
#include "frontend/level_record.h"
#include "frontend/main_menu.h"
#include "frontend/options_dialog.h"
#include "frontend/profile.h"
#include "frontend/profile_hooks.h"
#include "frontend/save_notice.h"
#include "frontend/scores.h"
#include "music/music_module.h"
#include "play/dialog_printer.h"
#include "play/game.h"
#include "play/play_hooks.h"
#include "play/player.h"
#include "play/tutorial.h"
#include "village/panel.h"
#include "village/story_links.h"
#include "village/upgrade_dialog.h"
#include "village/village.h"
#include "village/village_save.h"
#include "world/effects/effects_hooks.h"
#include "world/level.h"

namespace kelp {
namespace {

// The current player's save; null without one.
Ref<TGameData> CurrentSave() { return Player && Player->Profile ? Player->Profile->data : nullptr; }

// Loaders report damaged files through the debug output: every start keeps
// their lines in the log, and a debug start shows them on stderr as well.
void ReceiveDebugOutput(const std::string& message) {
  // Any message containing "WARNING" is logged as a warning; every other message is logged as an
  // error.
  const bool warning = message.find("WARNING") != std::string::npos;
  // The line goes to stderr here only in a debug start with the log open; without a log,
  // WriteLog's own stderr output stands alone, so the line is never printed twice.
  if (LogIsOpen() && DebugMode) std::fprintf(stderr, "%s\n", message.c_str());
  WriteLog(message, warning ? LOG_WARNING : LOG_ERROR);  // stderr too while no log is open
}

// The button a tutorial hint makes blink: the village panel's play (1) and
// build (3) buttons, the upgrade dialog's build button (4).
Ref<TButtonWidget> HintButton(int hintId) {
  // Hint 2 and any other id give no button.
  if (!VillageScreen) return nullptr;
  const Ref<TPanel> panel = VillageScreen->Panel;
  switch (hintId) {
    case 1: return panel ? panel->Button_PLAY : nullptr;
    case 3: return panel ? panel->Button_BUILD : nullptr;
    case 4: return VillageScreen->UpgradeDialog ? VillageScreen->UpgradeDialog->Build : nullptr;
    default: return nullptr;
  }
}

}  // namespace

namespace {

void ShowVillage() {
  if (VillageScreen) VillageScreen->SetHided(0);
}

}  // namespace

void LinkSubsystems() {
  // Each loop pass runs OnFocusChange first, then OnFrame.
  LoopHook = OnFrame;
  LoopStartHook = OnFocusChange;
  CloseHook = ExitGame;
  SetDebugOutputHook(ReceiveDebugOutput);
  AudioStreamFactory = CreateAudioStream;
  InitVillageStory();
  // Stage 0 when there is no save.
  VillageStory.SavedStage = [] {
    const Ref<TGameData> data = CurrentSave();
    return data ? data->Stage : 0;
  };
  // A continued game: the running game takes the saved level (and its
  // stage) first, then the whole save comes back into the live village.
  VillageStory.RestoreSaved = [] {
    const Ref<TProfile> profile = Player ? Player->Profile : nullptr;
    if (!profile || !profile->data) return 0;
    // A saved level below 1 leaves the current level as it is; the stage is copied either way, and
    // the result of LoadData is returned.
    if (profile->data->Level >= 1) TLevel::SetLevel(profile->data->Level);
    if (GameScreen) GameScreen->Stage = profile->data->Stage;
    return profile->LoadData();
  };
  VillageStory.SetGameCompleted = [] {
    if (Player && Player->Profile && Player->Profile->data) Player->Profile->data->GameCompleted = 1;
  };
  VillageStory.SaveProfile = [] {
    // Custom levels never write the profile.
    if (Player && Player->Profile && GameScreen && !GameScreen->CustomLevel) Player->Profile->Save();
  };
  LevelLinks.LoadVillage = [](int island) {
    if (VillageScreen) VillageScreen->Load(island);
  };
  // Without a save, both outputs are 0.
  LevelLinks.ProfileProgress = [](int& completed, int& saved) {
    const Ref<TGameData> data = CurrentSave();
    completed = data ? data->GameCompleted : 0;
    saved = data ? data->Level : 0;
  };
  LevelLinks.ShowVillage = ShowVillage;
  // Returning from level select reloads the village on the saved island, hides the level screen
  // and clears its custom flag, then shows the menu and the mouse.
  LevelLinks.EndLevelSelect = [] {
    const Ref<TGameData> data = CurrentSave();
    if (data && VillageScreen) VillageScreen->Load(data->Island);
    if (GameScreen) {
      GameScreen->SetHided(1);
      GameScreen->CustomLevel = 0;
    }
    if (MainMenuScreen) MainMenuScreen->SetHided(0);
    if (Mouse) Mouse->Show();
  };
  GameLinks.GetSkill = [](float& skill) {
    const Ref<TGameData> data = CurrentSave();
    if (!data) return false;
    skill = data->Skill;
    return true;
  };
  GameLinks.SetSkill = [](float skill) {
    if (Player && Player->Profile && Player->Profile->data) Player->Profile->data->Skill = skill;
  };
  GameLinks.ShowMainMenu = [] {
    if (MainMenuScreen) MainMenuScreen->SetHided(0);
  };
  GameLinks.ShowMainMenuWithNotice = [](const std::string& text) {
    if (!MainMenuScreen) return;
    MainMenuScreen->SetHided(0);
    MainMenuScreen->TellOnArrival(text);
  };
  GameLinks.ShowVillage = ShowVillage;
  GameLinks.DecodeVillageAhead = [] {
    if (VillageScreen) VillageScreen->DecodeAhead();
  };
  GameLinks.PrepareVillageAhead = [] {
    // PrepareBuildingsAhead runs only when PrepareAhead returns false.
    return VillageScreen && (VillageScreen->PrepareAhead() || VillageScreen->PrepareBuildingsAhead());
  };
  GameLinks.LetGoVillageAhead = [] {
    // The village's first frame is let go only while the village is hidden.
    if (VillageScreen && VillageScreen->Hidden) VillageScreen->LetGoFirstFrame();
  };
  GameLinks.ReloadProfile = [] {
    const Ref<TGameData> data = CurrentSave();
    if (data && VillageScreen) VillageScreen->Load(data->Island);
  };
  GameLinks.AddScore = AddScore;
  GameLinks.ShowOptions = [] { ShowOptions(1); };
  // The record is written at once, under an empty name when there is no profile.
  GameLinks.RecordLevel = [](int level, int gameMode, int score) {
    const std::string name = Player && Player->Profile ? Player->Profile->name : std::string();
    TLevelRecord::SetRecord(level, gameMode, name, score);
    TLevelRecord::Save();
  };
  // The save is erased except for GameCompleted, which survives the restart; Save runs even when
  // there is no data.
  GameLinks.RestartSave = [] {
    if (!Player || !Player->Profile) return;
    if (const Ref<TGameData> data = Player->Profile->data) {
      const int completed = data->GameCompleted;
      data->EraseData();
      data->GameCompleted = completed;
    }
    Player->Profile->Save();
  };
  GameLinks.ShowCredits = [] { ShowCredits(); };
  GameLinks.ShowHelp = [] { ShowHelp(); };
  GameLinks.SkipsLeft = [] {
    const Ref<TGameData> data = CurrentSave();
    return data ? static_cast<int>(data->Skips) : 0;
  };
  GameLinks.UseSkip = [] {
    // Skips never drops below zero through this path.
    if (const Ref<TGameData> data = CurrentSave(); data && data->Skips > 0) --data->Skips;
  };
  TutorialButton = HintButton;
  CurrentPlayerName = [] { return Player && Player->Profile ? Player->Profile->name : std::string(); };
  ClickSoundHook = [](const std::string& sound, float volume, int repeat) {
    return PlaySoundEffect(sound, volume, repeat);
  };
  // The same UpdateFrame and ExitGame that the frame loop uses.
  UpdateFrameHook = UpdateFrame;
  ExitGameHook = ExitGame;
  InitEffectsHooks();
  InitPlayHooks();
  InstallProfileHooks();
  WatchFailedSaves();
  // Village blocks are saved, loaded and erased through these three functions.
  VillageSaveLinks.Save = SaveVillageBlock;
  VillageSaveLinks.Load = LoadVillageBlock;
  VillageSaveLinks.Erase = EraseVillage;
}

}  // namespace kelp
