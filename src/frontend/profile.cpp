#include "frontend/profile.h"

#include "framework/core/numbers.h"
#include "framework/core/path.h"
#include "framework/core/startup_settings.h"
#include "framework/files/log.h"
#include "frontend/profile_file.h"
#include "frontend/save_folder.h"
#include "frontend/save_notice.h"
#include "play/game.h"
#include "play/player.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "village/village.h"
#include "world/village_state.h"

namespace kelp {

ObjectList<TProfile> Profiles;
TVillageSaveLinks VillageSaveLinks;

namespace {

constexpr size_t kMaxUserDatSize = 256;  // one short string

void LoadVillageOf(int island) {
  if (VillageScreen) VillageScreen->Load(island);
}

// The live part of a new game.
void EraseLive() {
  if (VillageSaveLinks.Erase) VillageSaveLinks.Erase();
  if (Player) {
    Player->money = 0;
    Player->scores = 0;
  }
  if (GameScreen) {
    GameScreen->Level = 1;
    GameScreen->Stage = 1;
    GameScreen->CustomLevel = 0;
  }
  LoadVillageOf(1);
}

// The version mismatch line the log has always carried for such files.
std::string VersionLogLine(const ProfileFileContent& content) {
  return "Save file version(" + content.version + ") <> game version (" + GameVersion + ")";
}

// A damaged file goes aside and the player hears of it.
void RefuseDamaged(const std::string& path, const std::string& why) {
  RefuseUserFile(path, why, NOTICE_DAMAGED_SAVE);
}

bool KeepOtherVersionAside(const std::string& path, const ProfileFileContent& content) {
  WriteLog(VersionLogLine(content), LOG_MESSAGE);
  const std::string aside = PutAside(path, "other-version");
  if (aside.empty()) return false;
  WriteLog("It is kept as " + ForLog(aside) + "; the player starts a new game", LOG_MESSAGE);
  TellPlayer(NOTICE_OTHER_VERSION, FileName(aside));
  return true;
}

// The whole profile file, or false: a file that cannot be read whole is refused
// (moved aside), a missing one only logged.
bool ReadProfileBytes(const std::string& path, std::string& bytes) {
  std::string why;
  switch (ReadUserFile(path, MaxProfileFileSize, bytes, why)) {
    case UserFileRead::Read:
      return true;
    case UserFileRead::Missing:
      WriteLog("Save " + ForLog(path) + " is not there to read", LOG_WARNING);
      return false;
    case UserFileRead::Unreadable:
      break;
  }
  RefuseDamaged(path, why);
  return false;
}

void CannotSave(const std::string& what) {
  WriteLog(ForLog(what) + " could not be written; the old file is kept and the game goes on unsaved", LOG_ERROR);
  TellPlayer(NOTICE_NOT_SAVED, FolderOf(what));
}

}  // namespace

std::string UserDatPath() { return GetSaveFolder() + "user.dat"; }

// ---- TGameData ----

void TGameData::SaveData() {
  if (GameScreen) {
    GameMode = GameScreen->GameMode;
    Stage = GameScreen->Stage;
    Level = GameScreen->Level;
  }
  if (CurrentVillage == 1 || CurrentVillage == 2) Island = CurrentVillage;
  if (Player) {
    Scores = Player->scores;
    Money = Player->money;
  }
  if (VillageScreen && VillageScreen->DayTime >= 1 && VillageScreen->DayTime <= 6)
    DayTime = VillageScreen->DayTime == 1 ? 6 : VillageScreen->DayTime - 1;
  if (VillageSaveLinks.Save) VillageBlock = VillageSaveLinks.Save();
}

bool TGameData::LoadData() {
  if (Player) {
    Player->money = Money;
    Player->scores = Scores;
  }
  if (GameScreen) GameScreen->GameMode = GameMode;
  if (VillageScreen && DayTime >= 1 && DayTime <= 6) VillageScreen->DayTime = DayTime;
  if (!VillageSaveLinks.Load) return true;
  return VillageSaveLinks.Load(VillageBlock.empty() ? EmptyVillageBlock() : VillageBlock);
}

void TGameData::EraseRecord() {
  Stage = 0;
  Level = 0;
  Island = 1;
  Scores = 0;
  Money = 0;
  DayTime = 0;
  Time = 0;
  Skill = 0.0f;
  GameMode = 0;
  Skips = 3;
  VillageBlock.clear();
}

void TGameData::EraseData() {
  EraseLive();
  EraseRecord();
}

// ---- TProfile ----

Ref<TProfile> TProfile::Create(const std::string& name, int save) {
  if (!IsFileSafeName(name)) {
    WriteLog("\"" + ForLog(name) + "\" cannot be a player's name (it cannot be a file name)", LOG_WARNING);
    return nullptr;
  }
  auto p = New<TProfile>();
  p->name = name;
  p->path = GetProfileFolder() + name + ".dat";
  p->data = New<TGameData>();
  p->data->EraseData();
  Profiles.AddLast(p);
  if (save) p->Save();
  return p;
}

Ref<TProfile> TProfile::SearchByName(const std::string& name) {
  const std::string key = Lower(name);
  for (const Ref<TProfile>& p : Profiles)
    if (Lower(p->name) == key) return p;
  return nullptr;
}

int TProfile::LoadProfiles() {
  Profiles.Clear();
  if (Player) Player->Profile = nullptr;
  const std::string folder = GetProfileFolder();
  if (!platform::IsFolder(folder)) {
    WriteLog("The profile folder " + ForLog(folder) + " cannot be opened; no players are listed", LOG_ERROR);
    TellPlayer(NOTICE_NOT_SAVED, folder);
    ShowHeldSaveNotices();
    return 0;
  }
  for (const std::string& file : platform::ListFolder(folder)) {
    if (Extension(file) != "dat") continue;
    const std::string path = folder + file;
    const std::string stem = file.substr(0, file.size() - 4);
    if (!IsFileSafeName(stem)) {
      WriteLog("Save " + ForLog(path) + " is skipped: its name cannot be a player's name", LOG_WARNING);
      continue;
    }
    std::string bytes, why;
    if (!ReadProfileBytes(path, bytes)) continue;
    ProfileFileContent content;
    auto data = New<TGameData>();
    data->EraseRecord();
    const ProfileRead read = ReadProfileFile(bytes, GameVersion, content, *data, why);
    if (read == ProfileRead::Damaged) {
      RefuseDamaged(path, why);
      continue;
    }
    if (read == ProfileRead::OtherVersion && !KeepOtherVersionAside(path, content)) continue;
    auto p = New<TProfile>();
    // The file's own name is the one to trust: a stored name that differs
    // (other than in letter case) would make the player and the file disagree.
    p->name = read == ProfileRead::Ok && Lower(content.name) == Lower(stem) ? content.name : stem;
    if (read == ProfileRead::Ok && p->name != content.name)
      WriteLog("Save " + ForLog(path) + " names another player (\"" + ForLog(content.name) + "\"); it is listed as " +
                   stem,
               LOG_WARNING);
    if (SearchByName(p->name)) {
      WriteLog("Save " + ForLog(path) + " is skipped: a player of that name is listed already", LOG_WARNING);
      continue;
    }
    p->path = path;
    p->data = data;
    p->ownsFile = true;  // read whole, or moved aside so the name is free
    Profiles.AddLast(p);
  }

  Ref<TProfile> current;
  std::string bytes, why, stored;
  const std::string userDat = UserDatPath();
  switch (ReadUserFile(userDat, kMaxUserDatSize, bytes, why)) {
    case UserFileRead::Missing:
      break;
    case UserFileRead::Read:
      if (ReadUserDat(bytes, stored)) {
        NoteReadWhole(userDat);
        current = SearchByName(stored);
        break;
      }
      why = "it is not one player's name";
      [[fallthrough]];
    case UserFileRead::Unreadable:
      RefuseUserFile(userDat, why, NOTICE_DAMAGED_USER);
      break;
  }
  if (!current) current = Profiles.Last();
  // The screens stand now: what start-up could not tell before is told.
  ShowHeldSaveNotices();
  if (!current) return 1;
  if (Player) Player->Profile = current;
  // A new start: the live game is fresh until the village loads the save.
  EraseLive();
  if (current->data->Island == 0) current->data->Island = 1;
  LoadVillageOf(current->data->Island);
  return 1;
}

int TProfile::Remove() {
  const bool wasCurrent = Player && Player->Profile.get() == this;
  Profiles.Remove(this);
  // Only this profile's own file: a stored name never chooses what is deleted.
  if (ownsFile && platform::IsFile(path) && !platform::DeleteFile(path))
    WriteLog("Save " + ForLog(path) + " could not be deleted", LOG_ERROR);
  ownsFile = false;
  if (!wasCurrent) return 1;
  if (Player) Player->Profile = nullptr;
  if (const Ref<TProfile> last = Profiles.Last()) {
    if (Player) Player->Profile = last;
    last->SetUser();
  }
  return 1;
}

int TProfile::Save() {
  if (GameScreen && GameScreen->CustomLevel) return 1;  // a level-select game is never saved
  if (!data) data = New<TGameData>();
  data->SaveData();
  // A file of this name that this run did not read is someone's save: keep it.
  if (!ownsFile && platform::WhatStands(path) != platform::Standing::Nothing) {
    const std::string aside = PutAside(path, "old");
    if (aside.empty()) {
      CannotSave(path);
      return 0;
    }
    WriteLog("An earlier save " + ForLog(path) + " is kept as " + ForLog(aside), LOG_MESSAGE);
  }
  if (!platform::SaveFileAtomic(path, ProfileFileBytes(GameVersion, name, data.get()))) {
    CannotSave(path);
    return 0;
  }
  ownsFile = true;
  return 1;
}

int TProfile::SetUser() {
  if (!SaveUserFile(UserDatPath(), UserDatBytes(name))) CannotSave(UserDatPath());
  if (!data) data = New<TGameData>();
  data->EraseData();
  if (platform::WhatStands(path) != platform::Standing::Nothing) LoadHeader();
  if (data->Island == 0) data->Island = 1;
  LoadVillageOf(data->Island);
  return 1;
}

int TProfile::LoadHeader() {
  std::string bytes, why;
  if (!ReadProfileBytes(path, bytes)) {
    ownsFile = false;
    return 0;
  }
  ProfileFileContent content;
  auto read = New<TGameData>();
  *read = data ? *data : TGameData();
  switch (ReadProfileFile(bytes, GameVersion, content, *read, why)) {
    case ProfileRead::Ok:
      data = read;
      return 1;
    case ProfileRead::OtherVersion:
      WriteLog(VersionLogLine(content), LOG_MESSAGE);
      return 0;
    case ProfileRead::Damaged:
      break;
  }
  RefuseDamaged(path, why);
  ownsFile = false;
  return 0;
}

int TProfile::LoadData() {
  if (!LoadHeader()) return 0;
  if (data->LoadData()) return 1;
  // The village could not take its block: the file is kept as it was, and
  // the next save (a fresh village) does not replace it.
  if (ownsFile) RefuseUserFile(path, "its village holds what no village can be", NOTICE_DAMAGED_VILLAGE);
  ownsFile = false;
  return 0;
}

}  // namespace kelp
