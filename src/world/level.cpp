/*
 * Counts the level packs, tells which stage and island each level belongs to, reads level
 * descriptions in line and XML form, and loads a level with its companion files into the world.
 * CountLevels must run first: it sets LevelCount, which every lookup is bounded by, and fills
 * LevelStageIsland, from which GetInfo answers without opening files. Load refuses a level at the
 * first required file it cannot use; it records the reason in Fault and unloads whatever it had
 * put into the world. SetLevel, NextStep, NextLevel and PrevLevel move GameState through the
 * levels by GetInfo's stages and reach the screens above only through LevelLinks.
 */
#include "world/level.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "framework/core/file_numbers.h"
#include "framework/core/numbers.h"
#include "framework/core/numeric.h"
#include "framework/core/startup_settings.h"
#include "framework/files/line_reader.h"
#include "framework/files/log.h"
#include "framework/files/pak.h"
#include "framework/files/xml.h"
#include "framework/media/fade.h"
#include "framework/media/particles.h"
#include "framework/media/poly_anim.h"
#include "framework/media/resources.h"
#include "world/effects/counters.h"
#include "world/game_state.h"
#include "world/game_interface.h"
#include "world/player_state.h"
#include "world/block.h"
#include "world/brick.h"
#include "world/floor.h"
#include "world/obstacle.h"
#include "world/resource_bindings.h"
#include "world/static_path.h"
#include "world/trolley.h"
#include "world/water.h"
#include "world/world.h"

namespace kelp {

Ref<TLevel> CurrentLevel;
std::vector<std::array<int, 2>> LevelStageIsland;
int LevelCount = 0;
TLevelLinks LevelLinks;

namespace {

constexpr int kSnowGateLevel = 32;  // counted on the desert island, whatever its pack says
constexpr int kZeppelinStage = 17;  // the last stage that opens in the desert village
// Far beyond any campaign; only bounds the count when packs come in thousands.
constexpr int kMostLevels = 9999;

// Both give 0 without a game state, so lookups still answer before a game starts.
int RunningStage() { return GameState ? GameState->Stage : 0; }
int CustomGame() { return GameState ? GameState->CustomLevel : 0; }

// "data/levels/level001.lvl" -> "data/levels/level001"
std::string PackBase(const std::string& pack) { return pack.substr(0, pack.size() - 4); }

// Makes the level's pack the current one; its entries are read again on the
// next lookup when it changed.
void UsePack(const std::string& pack) {
  if (pack != LevelPakPath) {
    LevelPakPath = pack;
    LevelPakReady = 0;
  }
}

// The pack is made current first so the description is looked up in it.
platform::StreamRef OpenDescription(int level) {
  const std::string pack = LevelPackPath(level);
  UsePack(pack);
  return TPak::PakSmall(PackBase(pack) + ".xml");
}

void LogMessage(const std::string& text) { WriteLog(text, LOG_MESSAGE); }

// The island a description's first "params" lines name, before any other tag.
int IslandOf(platform::Stream& s) {
  // Gives 0 when the first tag is not "level", or when a tag other than "params" comes before a
  // desert or snow tileset. A "params" line with another tileset moves on to the next line.
  if (GetLineTag(ReadTagLine(s)) != "level") return 0;
  for (std::string line = ReadTagLine(s); !line.empty(); line = ReadTagLine(s)) {
    if (GetLineTag(line) != "params") return 0;
    const std::string tileset = Lower(GetLineAttr(line, "tileset"));
    if (tileset == "desert") return 1;
    if (tileset == "snow") return 2;
  }
  return 0;
}

// Only the level's own look: switching the village here would undo the
// zeppelin's flight for the desert levels played after it, and lose the
// village's buildings with it.
void ApplyTileset(const std::string& tileset) {
  // Compared in lower case, so "Desert" gives island 1; any other tileset leaves the panels
  // unchanged.
  const std::string t = Lower(tileset);
  const int island = t == "desert" ? 1 : t == "snow" ? 2 : 0;
  if (island && LevelLinks.SetPanels) LevelLinks.SetPanels(island);
}

}  // namespace

// Pads to three digits: level 7 gives "data/levels/level007.lvl", level 1234 gives
// "data/levels/level1234.lvl".
std::string LevelPackPath(int level) {
  char name[48];
  std::snprintf(name, sizeof name, "data/levels/level%03d.lvl", level);
  return name;
}

// Stages 1 to 17 give 1, stage 18 and later give 2, and stage 0 or below gives 0.
int StageIsland(int stage) {
  if (stage <= 0) return 0;
  return stage <= kZeppelinStage ? 1 : 2;
}

// ---------------------------------------------------------------- the packs

int TLevel::CountLevels() {
  // The count is the number of packs, not the first missing number: a level
  // select or a campaign must never reach a level that has no pack.
  int n = 0;
  while (n < kMostLevels && OpenPakStream(LevelPackPath(n + 1))) ++n;
  // LevelCount is set before the loop because GetStage and GetIsland answer from fallbacks for
  // levels beyond it; with LevelCount still 0, every row would hold those fallbacks.
  LevelCount = n;
  // One row per level plus row 0: a count of 40 gives 41 rows, indexed by level number.
  LevelStageIsland.assign(static_cast<size_t>(n) + 1, {0, 0});
  for (int level = 1; level <= n; ++level) {
    LevelStageIsland[level][0] = GetStage(level);
    LevelStageIsland[level][1] = GetIsland(level);
  }
  return LevelCount;
}

int TLevel::GetIsland(int level) {
  // Level 32 gives 1 before any bounds check, even when no such pack was counted.
  if (level == kSnowGateLevel) return 1;
  if (level <= 0 || level > LevelCount) return 0;
  platform::StreamRef s = OpenDescription(level);
  return s ? IslandOf(*s) : 0;
}

int TLevel::GetStage(int level) {
  if (level <= 0) return -1;
  // Any level past the last pack looks like a new stage. A missing or malformed description gives
  // 0, and a "params" line missing in second place also gives 0.
  if (level > LevelCount) return RunningStage() + 1;
  platform::StreamRef s = OpenDescription(level);
  if (!s) {
    LogMessage("[GetStage ERROR] Failed to load the specified url!");
    return 0;
  }
  if (GetLineTag(ReadTagLine(*s)) != "level") {
    LogMessage("[Level ERROR] The file does not begin with a level tag!");
    return 0;
  }
  const std::string line = ReadTagLine(*s);
  if (GetLineTag(line) != "params") return 0;
  return ToInt(GetLineAttr(line, "stage"));
}

int TLevel::GetInfo(int level, int column) {
  // The size check keeps a LevelCount larger than the table from indexing past its end.
  const bool counted = level >= 1 && level <= LevelCount && static_cast<size_t>(level) < LevelStageIsland.size();
  if (column == 0) {
    if (level <= 0) return -1;
    // Gives the same answers as GetStage outside the packs (-1, or the running stage plus one)
    // without opening a file.
    if (level > LevelCount) return RunningStage() + 1;
    return counted ? LevelStageIsland[level][0] : 0;
  }
  if (column == 1) {
    // Same gate rule as GetIsland, ahead of the bounds check.
    if (level == kSnowGateLevel) return 1;
    return counted ? LevelStageIsland[level][1] : 0;
  }
  return 0;
}

// ------------------------------------------------------------- descriptions

namespace {

// An attribute's text from either form of the description ("" when absent).
using AttrText = std::function<std::string(const char*)>;

// Every field is overwritten, so a later "params" line replaces all settings of an earlier one.
void ReadParams(TLevel& l, const AttrText& a, bool relaxedGenTime) {
  auto i = [&a](const char* name) { return ToInt(a(name)); };
  l.num = i("num");
  l.stage = i("stage");
  l.time = i("time");
  l.GenTime = i("gentime");
  // Relaxed mode stretches the interval by half: 2000 ms becomes 3000.
  if (relaxedGenTime) l.GenTime = Int(static_cast<double>(l.GenTime) * 1.5);
  l.parazite = i("parazite");
  l.gametype = i("gametype");
  l.blocks = i("blocks");
  l.water = i("water");
  l.waterlevel = i("waterlevel");
  // The tileset keeps the description's case; ApplyTileset lowers it.
  l.tileset = a("tileset");
}

// Pictures of a level: a few dozen at most, none drawn beyond eight times its size.
constexpr int kMostImages = 512;
constexpr float kMostScale = 8.0f;

// Takes the count before the current image, so images 1 to 512 are placed and the 513th stops the
// reading.
bool TooManyImages(int placed) {
  if (placed < kMostImages) return false;
  LogMessage("[Level WARNING] More than " + std::to_string(kMostImages) + " images; the rest are left out");
  return true;
}

// An image whose picture cannot be created is skipped. Position is read as integers, and scale,
// alpha and angle as floats. Each is checked against its range, and reports carry the image's
// path.
void PlaceImage(const AttrText& a) {
  Ref<TWorldImage> w = TWorldImage::Create(a("path"), 0, 0);
  if (!w) return;
  w->layer = ToInt(a("layer"));
  w->moving_floor = ToInt(a("floor"));
  w->x = static_cast<float>(ToInt(a("x")));
  w->y = static_cast<float>(ToInt(a("y")));
  w->scale = ToFloat(a("scale"));
  w->alpha = ToFloat(a("alpha"));
  w->angle = ToFloat(a("angle"));
  const std::string where = "TLevel : LoadLevel", what = "image " + a("path");
  CheckFieldX(w->x, where, what + " x");
  CheckFieldY(w->y, where, what + " y");
  CheckFloat(w->scale, 0.0f, kMostScale, 0.0f, where, what + " scale");
  CheckFloat(w->alpha, 0.0f, 1.0f, 0.0f, where, what + " alpha");
  CheckFloat(w->angle, -360.0f, 360.0f, 0.0f, where, what + " angle");
  w->obstacle = ToInt(a("obstacle"));
  w->platform = ToInt(a("platform"));
}

}  // namespace

// A "params" line sets the settings and an "image" line places a picture. Any other tag, or the
// image limit, ends the loop, which has no other exit. Once the first tag was "level", the result
// is 1 however the reading ended.
int TLevel::LoadLevel(const platform::StreamRef& stream) {
  if (!stream) {
    LogMessage("[LoadLevel ERROR] Failed to load the specified url!");
    return 0;
  }
  if (GetLineTag(ReadTagLine(*stream)) != "level") {
    LogMessage("[Level ERROR] The file does not begin with a level tag!");
    return 0;
  }
  // Read once per load; LoadLevelNew never applies relaxed mode.
  const bool relaxed = GameState && GameState->GameMode == TGameState::RELAXED;
  int images = 0;
  for (std::string line = ReadTagLine(*stream);; line = ReadTagLine(*stream)) {
    const std::string tag = GetLineTag(line);
    const AttrText a = [&line](const char* name) { return GetLineAttr(line, name); };
    if (tag == "params") {
      ReadParams(*this, a, relaxed);
    } else if (tag == "image") {
      if (TooManyImages(images++)) break;
      PlaceImage(a);
    } else {
      break;
    }
  }
  return 1;
}

// Tags match in any case. Unlike LoadLevel, an unknown child is skipped instead of ending the
// reading, and only the image limit stops it early. Each child's tag is printed to standard
// output, which is flushed at the end.
int TLevel::LoadLevelNew(const platform::StreamRef& stream) {
  Ref<sdXMLnode> root = stream ? ParseXMLFile(stream) : nullptr;
  if (!root) {
    LogMessage("[LoadLevel ERROR] Failed to load the specified url!");
    return 0;
  }
  if (Lower(root->Tag) != "level") {
    LogMessage("[Level ERROR] The file does not begin with a level tag!");
    return 0;
  }
  int images = 0;
  for (sdXMLnode* e = root->firstchild; e; e = e->NextNode) {
    std::printf("loadlevel curline tag: %s\n", e->Tag.c_str());
    const std::string tag = Lower(e->Tag);
    const AttrText a = [e](const char* name) { return GetAttr(e, name); };
    if (tag == "params") {
      ReadParams(*this, a, false);
    } else if (tag == "image") {
      if (TooManyImages(images++)) break;
      PlaceImage(a);
    }
  }
  std::fflush(stdout);
  return 1;
}

// ------------------------------------------------------------------ loading

namespace {

constexpr int kMostTime = 3600000;     // an hour: beyond any round
constexpr int kMostGenTime = 600000;  // ten minutes between side-fed boxes

// Any type outside this list makes CheckSettings refuse the level.
bool KnownGameType(int type) {
  for (int t : {1, 2, 4, 6, 10, 20, 100, 200})
    if (type == t) return true;
  return false;
}

// Clamps a setting into [low, high] with a log line; 1 when it was inside.
int Clamp(int& value, int low, int high, const std::string& what, int level) {
  // A value below the range becomes low and one above becomes high: a time limit of 4000000
  // becomes 3600000.
  if (value >= low && value <= high) return 1;
  const int was = value;
  value = value < low ? low : high;
  LogMessage("[Level WARNING] Level " + std::to_string(level) + ": " + what + " " + std::to_string(was) +
             " is out of range; " + std::to_string(value) + " is used");
  return 0;
}

// The box every player's box is built from: a group file.
bool BoxFileReadable() {
  // Parsed afresh on every Load, and accepted only when its root tag is "group" in any case.
  Ref<sdXMLnode> root = ParseXMLFile(std::string("data/world/box.xml"));
  return root && Lower(root->Tag) == "group";
}

// Everything a level load puts into the world, taken out again.
void Unload() {
  TWorldImage::Clear();
  TBlock::ClearBlocks();
  TBrick::Clear();
  TObstacle::Clear();
  if (World) World->Clear();
  TPolyAnim::ClearPoly();
  if (LevelStaticPath) LevelStaticPath->Clear();
  // The release counters are zeroed because Load fills them from the block file.
  ReleasedBlockCount = 0;
  std::fill(std::begin(ReleasedClasses), std::end(ReleasedClasses), 0);
}

}  // namespace

// Only the game type can refuse; the clamps correct and log without refusing.
int TLevel::CheckSettings(int level) {
  if (!KnownGameType(gametype)) {
    LogMessage("[Level ERROR] Level " + std::to_string(level) + " has the unknown game type " +
               std::to_string(gametype));
    return 0;
  }
  Clamp(time, 0, kMostTime, "the time limit", level);
  Clamp(GenTime, 0, kMostGenTime, "the box generation time", level);
  Clamp(blocks, 0, 100000, "the number of boxes to release", level);
  Clamp(waterlevel, 0, 600, "the water level", level);
  return 1;
}

int TLevel::Load(int level) {
  Fault.clear();
  // Level 0 or below names its own pack. A level beyond the count names the next pack: with 40
  // counted, level 45 names "level041.lvl".
  if (level < 1 || level > LevelCount) {
    // The count stops at the first pack that is missing: that one is at fault.
    const std::string missing = LevelPackPath(level < 1 ? level : LevelCount + 1);
    Fault = missing + UnusableWords(missing);
    LogMessage("[Level ERROR] There is no level " + std::to_string(level) + ": the packs hold " +
               std::to_string(LevelCount) + "; " + Fault);
    return 0;
  }
  const std::string pack = LevelPackPath(level);
  const std::string base = PackBase(pack);
  // Set before TPak::Init so every later lookup of this level's files reaches this pack.
  LevelPakPath = pack;
  TPak::Init();

  // The previous level's images and boxes go before the description places new ones.
  TWorldImage::Clear();
  TBlock::ClearBlocks();
  // A level that cannot be played in full is not played at all: whatever
  // was read of it goes again, and the file at fault is logged.
  auto refuse = [&](const std::string& fault) {
    Fault = fault;
    LogMessage("[Level ERROR] Level " + std::to_string(level) + " cannot be played: " + Fault);
    Unload();
    return 0;
  };
  auto unusable = [](const std::string& file) { return file + UnusableWords(file); };
  // A file of the pack that is nowhere to be found: when the pack's
  // directory is damaged, the pack lost it.
  const PakArchiveState packState = LevelPackState();
  auto unusableOwn = [&](const std::string& file, bool found) {
    // A file the pack holds but cannot read is blamed on itself.
    return unusable(!found && packState == PakArchiveState::Damaged ? pack : file);
  };
  // An absent pack is refused before anything is read.
  if (packState == PakArchiveState::Absent) return refuse(unusable(pack));
  platform::StreamRef description = TPak::PakSmall(base + ".xml");
  // Checks run in order: description, its settings, the shared box file, then the world; the first
  // failure sets Fault.
  if (!description || !LoadLevel(description)) return refuse(unusableOwn(base + ".xml", description != nullptr));
  if (!CheckSettings(level)) return refuse(unusable(base + ".xml"));
  if (!BoxFileReadable()) return refuse(unusable("data/world/box.xml"));

  if (!World) return refuse("there is no world");
  platform::StreamRef worldFile = TPak::PakSmall(base + "_world.xml");
  if (!worldFile) return refuse(unusableOwn(base + "_world.xml", false));
  if (!World->LoadOld(worldFile))
    return refuse(unusable(World->ClawFault.empty() ? base + "_world.xml" : World->ClawFault));
  World->MovingFloor = TFloor::Load(TPak::PakSmall(base + "_floor.xml"));
  // Walls are cleared even when the level has none, so the previous level's walls do not stay.
  TBrick::Clear();
  // Walls and trolleys are optional: most levels have neither file.
  if (platform::StreamRef bricks = TPak::PakSmall(base + "_bricks.xml")) TBrick::Load(bricks);
  if (platform::StreamRef trolleys = TPak::PakSmall(base + "_trolley.xml")) TTrolley::LoadTrolley(trolleys);
  TObstacle::Load();
  TWorldImage::Init();
  platform::StreamRef blocksFile = TPak::PakSmall(base + "_blocks.xml");
  if (!blocksFile || !TBlock::LoadBlocks(blocksFile))
    return refuse(unusableOwn(base + "_blocks.xml", blocksFile != nullptr));
  // The panels change only after every required file loaded, so a refused level leaves the frame
  // as it was.
  ApplyTileset(tileset);

  ReleasedBlockCount = 0;
  std::fill(std::begin(ReleasedClasses), std::end(ReleasedClasses), 0);
  for (const auto& box : BlockList) {
    if (!box->Released) continue;
    ++ReleasedBlockCount;
    // Classes 1 to 8 set the flag at index class - 1; a released box of any other class is counted
    // but sets no flag.
    if (box->class_ >= 1 && box->class_ <= 8) ReleasedClasses[box->class_ - 1] = 1;
  }
  TTrolley::Reset();

  TPolyAnim::ClearPoly();
  TPolyAnim::Load("data/img/levels/desert/polyanim_ingame.xml");
  if (water) {
    World->Water = TWater::Create(TWater::WaterArray(156, 29, 16), waterlevel);
    TPolyAnim::Load("data/img/levels/desert/polyanim_water.xml");
    World->Water->Effect = TEmitter::Create(330, 600, EffectWaterBubble, 0);
    if (World->Water->Effect && World->Water->Effect->Config) {
      // A surface below the bottom of the screen would give negative lifetimes.
      World->Water->Effect->Config->Lifetime[0] = std::max(0, 12000 - 20 * waterlevel);
      // Lifetimes shrink as the water rises: level 100 gives 10000 and 12500, and the highest
      // allowed level, 600, gives 0 for both.
      World->Water->Effect->Config->Lifetime[1] = std::max(0, 15000 - 25 * waterlevel);
    }
  }
  if (LevelStaticPath) LevelStaticPath->Load(TPak::PakSmall(base + "_path.dat"));

  if (GameState) {
    GameState->GenTime = GenTime;
    GameState->parazite = parazite;
    GameState->GameType = gametype;
  }
  // The field-clearing types 1, 10 and 100 take one fewer than the boxes already released (12
  // gives 11); the other types take the description's count.
  const bool clearField = gametype == 1 || gametype == 10 || gametype == 100;
  World->CreaturesToRelease = static_cast<float>(clearField ? ReleasedBlockCount - 1 : blocks);
  return 1;
}

// ----------------------------------------------------------------- campaign

const char* BackgroundId(int level) {
  // Levels up to 20, including 0 and below, use IMAGE_BACK; 21 to 31 the evil backdrop; 32 to 65
  // the two snow backdrops; 66 on the evil snow one.
  return level <= 20   ? "IMAGE_BACK"
         : level <= 31 ? "IMAGE_BACK_EVIL"
         : level <= 46 ? "IMAGE_SNOW_BACK"
         : level <= 65 ? "IMAGE_SNOW_BACK2"
                       : "IMAGE_SNOW_BACK_EVIL";
}

// The round counts same-stage predecessors: a different stage one level back gives 1, two back
// gives 2, three back gives 3. With three same-stage predecessors, Round keeps its value. Level 1
// always gets round 1 because level 0 reports stage -1. The result is always 0.
int TLevel::SetLevel(int level) {
  const int stageOf = GetInfo(level, 0);
  if (GameState) {
    GameState->Level = level;
    GameState->Stage = stageOf;
    if (GetInfo(level - 1, 0) != stageOf)
      GameState->Round = 1;
    else if (GetInfo(level - 2, 0) != stageOf)
      GameState->Round = 2;
    else if (GetInfo(level - 3, 0) != stageOf)
      GameState->Round = 3;
  }
  if (LevelLinks.SetBackground && ResManager) LevelLinks.SetBackground(ResManager->GetImage(BackgroundId(level)));
  // The village loads only for a start beyond level 1 or a level-select game, and only for a stage
  // that has an island.
  if (StartLevel > 1 || CustomGame()) {
    const int island = StageIsland(stageOf);
    if (island != 0 && LevelLinks.LoadVillage) LevelLinks.LoadVillage(island);
  }
  return 0;
}

TLevel::TNextStep TLevel::NextStep() {
  if (!GameState) return TNextStep::LEVEL;
  const int level = GameState->Level + 1;
  if (GameState->CustomLevel) {
    int completed = 0, saved = 0;
    if (LevelLinks.ProfileProgress) LevelLinks.ProfileProgress(completed, saved);
    // A level-select game ends past the last pack once the game was completed, or otherwise on
    // reaching the saved level: with saved level 10, it ends after level 9.
    if ((completed && level > LevelCount) || (!completed && level >= saved)) return TNextStep::LEVEL_SELECT_END;
  }
  if (level > LevelCount) return TNextStep::VILLAGE;
  // A campaign goes to the village when the next level's stage is higher than the current one's.
  if (!GameState->CustomLevel && level - 1 >= 1 && GetInfo(level, 0) > GetInfo(level - 1, 0)) return TNextStep::VILLAGE;
  return TNextStep::LEVEL;
}

int TLevel::NextLevel() {
  if (!GameState) return 0;
  // The step is decided before SetLevel advances GameState->Level, which NextStep reads.
  const TNextStep step = NextStep();
  // The level advances even when the step leads to the village or ends the game.
  SetLevel(GameState->Level + 1);
  if (step == TNextStep::LEVEL_SELECT_END) {
    if (LevelLinks.EndLevelSelect) LevelLinks.EndLevelSelect();
    return 0;
  }
  if (step == TNextStep::VILLAGE) {
    if (ScreenFade) ScreenFade->pause = 1;
    GameState->SetHided(1);
    if (LevelLinks.ShowVillage) LevelLinks.ShowVillage();
    return 0;
  }
  // A level-select game starts each level with score, money, points and time at zero.
  if (GameState->CustomLevel) {
    if (PlayerState) {
      PlayerState->scores = 0;
      PlayerState->money = 0;
    }
    if (GameInterface && GameInterface->Points) GameInterface->Points->Ammount = 0;
    GameState->PlayTime = 0;
    GameState->PausedTime = 0;
  }
  GameState->Start();
  return 0;
}

int TLevel::PrevLevel() {
  // Without a game state the answer is 1, and a level-select game retries its own level.
  if (!GameState) return 1;
  int level = GameState->Level;
  if (GameState->CustomLevel) return level;
  while (level > 1 && GetInfo(level, 0) == GetInfo(level - 1, 0)) --level;
  return level;
}

}  // namespace kelp
