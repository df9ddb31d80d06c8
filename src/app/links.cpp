#include "app/links.h"

#include "app/frame_loop.h"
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
#include "frontend/scores.h"
#include "play/dialog_printer.h"
#include "play/game.h"
#include "play/play_hooks.h"
#include "play/player.h"
#include "village/story_links.h"
#include "village/village.h"
#include "village/village_save.h"
#include "world/effects/effects_hooks.h"
#include "world/level.h"

namespace kelp {

namespace {

void ShowVillage() {
  if (VillageScreen) VillageScreen->SetHided(0);
}

}  // namespace

void LinkSubsystems() {
  InitVillageStory();
  VillageStory.SavedStage = [] {
    const Ref<TGameData> data = Player && Player->Profile ? Player->Profile->data : nullptr;
    return data ? data->Stage : 0;
  };
  // A continued game: the running game takes the saved level (and its
  // stage) first, then the whole save comes back into the live village.
  VillageStory.RestoreSaved = [] {
    const Ref<TProfile> profile = Player ? Player->Profile : nullptr;
    if (!profile || !profile->data) return 0;
    if (profile->data->Level >= 1) TLevel::SetLevel(profile->data->Level);
    if (GameScreen) GameScreen->Stage = profile->data->Stage;
    return profile->LoadData();
  };
  VillageStory.SetGameCompleted = [] {
    if (Player && Player->Profile && Player->Profile->data) Player->Profile->data->GameCompleted = 1;
  };
  VillageStory.SaveProfile = [] {
    if (Player && Player->Profile && GameScreen && !GameScreen->CustomLevel) Player->Profile->Save();
  };
  LevelLinks.LoadVillage = [](int island) {
    if (VillageScreen) VillageScreen->Load(island);
  };
  LevelLinks.ProfileProgress = [](int& completed, int& saved) {
    const Ref<TGameData> data = Player && Player->Profile ? Player->Profile->data : nullptr;
    completed = data ? data->GameCompleted : 0;
    saved = data ? data->Level : 0;
  };
  LevelLinks.ShowVillage = ShowVillage;
  LevelLinks.EndLevelSelect = [] {
    const Ref<TGameData> data = Player && Player->Profile ? Player->Profile->data : nullptr;
    if (data && VillageScreen) VillageScreen->Load(data->Island);
    if (GameScreen) {
      GameScreen->SetHided(1);
      GameScreen->CustomLevel = 0;
    }
    if (MainMenuScreen) MainMenuScreen->SetHided(0);
    if (Mouse) Mouse->Show();
  };
  GameLinks.GetSkill = [](float& skill) {
    const Ref<TGameData> data = Player && Player->Profile ? Player->Profile->data : nullptr;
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
  GameLinks.ShowVillage = ShowVillage;
  GameLinks.ReloadProfile = [] {
    const Ref<TGameData> data = Player && Player->Profile ? Player->Profile->data : nullptr;
    if (data && VillageScreen) VillageScreen->Load(data->Island);
  };
  GameLinks.AddScore = AddScore;
  GameLinks.ShowOptions = [] { ShowOptions(1); };
  GameLinks.RecordLevel = [](int level, int gameMode, int score) {
    const std::string name = Player && Player->Profile ? Player->Profile->name : std::string();
    TLevelRecord::SetRecord(level, gameMode, name, score);
    TLevelRecord::Save();
  };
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
  CurrentPlayerName = [] { return Player && Player->Profile ? Player->Profile->name : std::string(); };
  ClickSoundHook = [](const std::string& sound, float volume, int repeat) {
    return PlaySoundEffect(sound, volume, repeat);
  };
  UpdateFrameHook = UpdateFrame;
  ExitGameHook = ExitGame;
  InitEffectsHooks();
  InitPlayHooks();
  InstallProfileHooks();
  VillageSaveLinks.Save = SaveVillageBlock;
  VillageSaveLinks.Load = LoadVillageBlock;
  VillageSaveLinks.Erase = EraseVillage;
}

}  // namespace kelp
