// The campaign's bookkeeping over the level packs: counting them, the stage
// and island of each level, rounds within a stage, the background, moving on
// after a won level and back for a retry, and the level description.
#include <map>

#include "framework/core/startup_settings.h"
#include "framework/files/log.h"
#include "world/brick.h"
#include "framework/media/fade.h"
#include "framework/media/resources.h"
#include "frontend/profile.h"
#include "level_scene.h"
#include "play/in_game_interface.h"

namespace level_test {
namespace {

// Each test builds level packs under Here() through MakeLevels, then drives TLevel and the level
// globals over them.
class Campaign : public LevelScene {
 public:
  // Packs 1..n as empty archives with their descriptions, a floor for a world
  // and no boxes beside them.
  void MakeLevels(const std::vector<std::pair<int, std::string>>& stageAndTileset) {
    fs::create_directories(Here("data/levels"));
    int n = 0;
    for (const auto& [stage, tileset] : stageAndTileset) {
      ++n;
      // LevelPackPath ends in .lvl, so cutting four characters leaves the stem that the
      // description, world and block files share: level 1 gives data/levels/level001.
      const std::string base = LevelPackPath(n).substr(0, LevelPackPath(n).size() - 4);
      // The pack is four zero bytes; CountLevels goes by which packs exist, as the removal check
      // below shows.
      testenv::WriteFile(Here(LevelPackPath(n)), std::string(4, '\0'));
      // Every description has the level tag, time 90000, game type 2 and 10 boxes; only the stage
      // and tileset vary.
      testenv::WriteFile(Here(base + ".xml"), "<level>\n<params num=\"" + std::to_string(n) + "\" stage=\"" +
                                                  std::to_string(stage) + "\" time=\"90000\" gametype=\"2\" "
                                                  "blocks=\"10\" tileset=\"" + tileset + "\"/>\n");
      // The world holds one static line at y 560; with it Load succeeds, as
      // AWorldThatDoesNotLoadFailsTheLevel shows.
      testenv::WriteFile(Here(base + "_world.xml"),
                         "<world gravity=\"100\">\n<static x1=\"190\" y1=\"560\" x2=\"570\" y2=\"560\"/>\n");
      testenv::WriteFile(Here(base + "_blocks.xml"), "<blocks>\n");
    }
  }
};

// Tilesets match without regard to case: desert gives island 1, snow gives island 2, anything else
// gives 0. Levels 0 and below give stage -1, and a level past the last pack gives
// GameScreen->Stage + 1, here 8.
TEST_F(Campaign, CountsThePacksAndNotesEachLevelsStageAndIsland) {
  MakeLevels({{1, "desert"}, {1, "Desert"}, {2, "snow"}, {2, "SNOW"}, {2, "elsewhere"}, {3, "desert"}});
  GameScreen->Stage = 7;
  EXPECT_EQ(TLevel::CountLevels(), 6);
  EXPECT_EQ(LevelCount, 6);
  struct Case {
    int level, stage, island;
  };
  const Case cases[] = {{0, -1, 0}, {-3, -1, 0}, {1, 1, 1}, {2, 1, 1}, {3, 2, 2}, {4, 2, 2},
                        {5, 2, 0},  {6, 3, 1},   {7, 8, 0}, {32, 8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(TLevel::GetInfo(c.level, 0), c.stage);
    EXPECT_EQ(TLevel::GetInfo(c.level, 1), c.island);
    EXPECT_EQ(TLevel::GetStage(c.level), c.stage);
    EXPECT_EQ(TLevel::GetIsland(c.level), c.island);
  }
  // The count ends at the first missing pack.
  fs::remove(Here(LevelPackPath(4)));
  EXPECT_EQ(TLevel::CountLevels(), 3);
  EXPECT_EQ(TLevel::GetInfo(4, 0), 8);
}

// Numbers are zero-padded to three digits; 1000 keeps its four.
TEST_F(Campaign, PacksAreNamedWithThreeDigitsAtLeast) {
  const std::pair<int, const char*> cases[] = {{1, "data/levels/level001.lvl"},
                                               {10, "data/levels/level010.lvl"},
                                               {67, "data/levels/level067.lvl"},
                                               {100, "data/levels/level100.lvl"},
                                               {1000, "data/levels/level1000.lvl"}};
  for (const auto& [level, path] : cases) EXPECT_EQ(LevelPackPath(level), path);
}

TEST_F(Campaign, MoreThanAHundredPacksKeepTheirStagesAndIslands) {
  std::vector<std::pair<int, std::string>> levels;
  // Stage (n + 2) / 3 puts three levels in each stage: levels 67 and 68 are both stage 23, and 105
  // is stage 35. Odd levels are desert and even levels snow.
  for (int n = 1; n <= 105; ++n) levels.push_back({(n + 2) / 3, n % 2 ? "desert" : "snow"});
  MakeLevels(levels);
  GameScreen->Stage = 40;
  ASSERT_EQ(TLevel::CountLevels(), 105);
  for (int n : {1, 67, 68, 99, 100, 104, 105}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(TLevel::GetInfo(n, 0), (n + 2) / 3);
    EXPECT_EQ(TLevel::GetInfo(n, 1), n % 2 ? 1 : 2);
  }
  // With Stage 40, level 106 reads stage 41 and island 0.
  EXPECT_EQ(TLevel::GetInfo(106, 0), 41) << "past the last pack: the next stage";
  EXPECT_EQ(TLevel::GetInfo(106, 1), 0);
}

// Level 2's description lacks the level tag and level 3's is gone. Both packs still count, and
// each reads stage 0 and island 0, with an error line in the log.
TEST_F(Campaign, BrokenDescriptionsGiveStageAndIslandNothing) {
  MakeLevels({{1, "desert"}, {1, "desert"}, {1, "desert"}});
  testenv::WriteFile(Here("data/levels/level002.xml"), "<params stage=\"4\" tileset=\"snow\">\n");
  fs::remove(Here("data/levels/level003.xml"));
  fs::create_directories(Here("log"));
  // The log is open while CountLevels runs and is closed before log.xml is read, so the two error
  // lines are found there.
  ASSERT_TRUE(OpenLog(Here("log/")));
  EXPECT_EQ(TLevel::CountLevels(), 3);
  CloseLog();
  const std::string logged = testenv::ReadFile(Here("log/log.xml"));
  EXPECT_EQ(TLevel::GetInfo(2, 0), 0);
  EXPECT_EQ(TLevel::GetInfo(2, 1), 0);
  EXPECT_EQ(TLevel::GetInfo(3, 0), 0);
  EXPECT_EQ(TLevel::GetInfo(3, 1), 0);
  EXPECT_NE(logged.find("[Level ERROR] The file does not begin with a level tag!"), std::string::npos);
  EXPECT_NE(logged.find("[GetStage ERROR] Failed to load the specified url!"), std::string::npos);
}

// Rounds count the levels of a stage from 1 and stop at 3: stage 2 runs levels 3 to 6 as rounds 1,
// 2, 3, 3.
TEST_F(Campaign, SetLevelNumbersTheRoundsOfAStage) {
  MakeLevels({{1, "desert"}, {1, "desert"}, {2, "desert"}, {2, "desert"}, {2, "desert"}, {2, "desert"}});
  TLevel::CountLevels();
  struct Case {
    int level, stage, round;
  };
  // Level 6 is the fourth of its stage: it keeps the third round.
  for (const Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{3, 2, 1}, Case{4, 2, 2}, Case{5, 2, 3}, Case{6, 2, 3}}) {
    SCOPED_TRACE(c.level);
    TLevel::SetLevel(c.level);
    EXPECT_EQ(GameScreen->Level, c.level);
    EXPECT_EQ(GameScreen->Stage, c.stage);
    EXPECT_EQ(GameScreen->Round, c.round);
  }
}

// With no packs made here, the expected background changes with the level number alone: 1 to 20
// IMAGE_BACK, 21 to 31 IMAGE_BACK_EVIL, 32 to 46 IMAGE_SNOW_BACK, 47 to 65 IMAGE_SNOW_BACK2, and
// 66 IMAGE_SNOW_BACK_EVIL.
TEST_F(Campaign, SetLevelChoosesTheLandscapeBehindTheLevel) {
  ResManager = New<TResManager>();
  InGameInterface = New<TInGameInterface>();
  std::map<std::string, platform::ImageRef> images;
  for (const char* id : {"IMAGE_BACK", "IMAGE_BACK_EVIL", "IMAGE_SNOW_BACK", "IMAGE_SNOW_BACK2", "IMAGE_SNOW_BACK_EVIL"}) {
    auto res = New<TResImage>();
    images[id] = platform::CreateImage(2, 2);
    res->Data = images[id];
    // Each image is registered under its id in the init group, and the check compares the very
    // image object that ends up as InGameInterface->Back.
    ResManager->ResAddData(std::string(id) + ".png", id, res, "init");
  }
  const std::pair<int, const char*> cases[] = {{1, "IMAGE_BACK"},        {20, "IMAGE_BACK"},
                                               {21, "IMAGE_BACK_EVIL"},  {31, "IMAGE_BACK_EVIL"},
                                               {32, "IMAGE_SNOW_BACK"},  {46, "IMAGE_SNOW_BACK"},
                                               {47, "IMAGE_SNOW_BACK2"}, {65, "IMAGE_SNOW_BACK2"},
                                               {66, "IMAGE_SNOW_BACK_EVIL"}};
  for (const auto& [level, id] : cases) {
    SCOPED_TRACE(level);
    TLevel::SetLevel(level);
    EXPECT_EQ(InGameInterface->Back, images[id]);
  }
  // Both globals are cleared so later tests do not see this resource manager.
  ResManager = nullptr;
  InGameInterface = nullptr;
}

// The village a stage is played from is the stage's, whatever was loaded
// last: the desert levels played after the zeppelin's flight keep the snow
// village; a level only dresses its own frame in its tileset's look. A debug
// start or a level-select game takes its stage's village at once.
TEST_F(Campaign, TheVillageFollowsTheStageAndTheLevelFrameItsTileset) {
  // Stages 1 to 17 are island 1, from 18 on island 2, and stage 0 is 0.
  for (const auto& [stage, island] : std::vector<std::pair<int, int>>{
           {0, 0}, {1, 1}, {16, 1}, {17, 1}, {18, 2}, {19, 2}, {36, 2}})
    EXPECT_EQ(StageIsland(stage), island) << "stage " << stage;

  CopyClaw();
  // Level n's stage and tileset, as the campaign has them around the flight.
  MakeLevels({{16, "desert"}, {17, "desert"}, {18, "desert"}, {19, "snow"}, {19, "desert"}});
  TLevel::CountLevels();
  int village = 0, panels = 0;
  // LoadVillage keeps only a nonzero island, so a call with 0 leaves the village as it was.
  // SetPanels records whatever it is given, which the cases expect to follow the level's tileset:
  // 1 for desert, 2 for snow.
  LevelLinks.LoadVillage = [&village](int island) {
    if (island) village = island;
  };
  LevelLinks.SetPanels = [&panels](int island) { panels = island; };
  enum How { PLAYED, DEBUG_START, LEVEL_SELECT };
  struct Case {
    const char* what;
    How how;
    int level, villageBefore, village, panels;
  };
  // Every played case keeps villageBefore, so stage 17 stays on 1 or 2 as it was. A debug start or
  // a level-select game replaces it with the stage's island: stage 16 or 17 gives 1, stage 18
  // gives 2.
  const Case cases[] = {
      {"stage 16 in the desert", PLAYED, 1, 1, 1, 1},
      {"stage 17 before the flight", PLAYED, 2, 1, 1, 1},
      {"stage 17 after the flight", PLAYED, 2, 2, 2, 1},
      {"stage 18's desert level", PLAYED, 3, 2, 2, 1},
      {"stage 19's snow level", PLAYED, 4, 2, 2, 2},
      {"a desert level of stage 19", PLAYED, 5, 2, 2, 1},
      {"a debug start in stage 17", DEBUG_START, 2, 2, 1, 1},
      {"a debug start in stage 18", DEBUG_START, 3, 1, 2, 1},
      {"a level-select game in stage 18", LEVEL_SELECT, 3, 1, 2, 1},
      {"a level-select game in stage 16", LEVEL_SELECT, 1, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Debug starts set StartLevel to the level being played, and the other cases set it to 1;
    // CustomLevel marks a level-select game.
    StartLevel = c.how == DEBUG_START ? c.level : 1;
    GameScreen->CustomLevel = c.how == LEVEL_SELECT;
    village = c.villageBefore;
    panels = 0;
    TLevel::SetLevel(c.level);
    ASSERT_EQ(CurrentLevel->Load(c.level), 1);
    EXPECT_EQ(village, c.village);
    EXPECT_EQ(panels, c.panels);
  }
  // StartLevel is put back to 1 for the tests that follow.
  StartLevel = 1;
}

// PrevLevel gives the first level of the current stage: stage 2 starts at level 3, so levels 3 and
// 5 both give 3.
TEST_F(Campaign, PrevLevelIsTheFirstOfTheStage) {
  MakeLevels({{1, "desert"}, {1, "desert"}, {2, "desert"}, {2, "desert"}, {2, "desert"}});
  TLevel::CountLevels();
  for (const auto& [level, first] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 3}, {5, 3}}) {
    SCOPED_TRACE(level);
    GameScreen->Level = level;
    EXPECT_EQ(TLevel::PrevLevel(), first);
  }
  GameScreen->CustomLevel = 1;
  GameScreen->Level = 5;
  EXPECT_EQ(TLevel::PrevLevel(), 5) << "a level-select game retries its own level";
}

// Level 1 to 2 stays in stage 1 and starts at once. Level 2 to 3 opens stage 2, and 3 to 4 goes
// past the packs; both of these show the village, hide the game screen and pause the fade.
TEST_F(Campaign, NextLevelGoesOnWithinAStageAndToTheVillageBetweenStages) {
  CopyClaw();
  MakeLevels({{1, "desert"}, {1, "desert"}, {2, "desert"}});
  TLevel::CountLevels();
  ScreenFade = New<TFade>();
  int villages = 0, endings = 0;
  LevelLinks.ShowVillage = [&villages] { ++villages; };
  LevelLinks.EndLevelSelect = [&endings] { ++endings; };

  struct Case {
    const char* what;
    int from;
    bool starts;  // the next round starts at once; else the village
  };
  const Case cases[] = {
      {"the next round of the stage", 1, true},
      {"a new stage", 2, false},
      {"past the last level", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts shown, not started and with the fade running, so the checks read only what
    // NextLevel changed.
    GameScreen->SetHided(0);
    GameScreen->started = 0;
    ScreenFade->pause = 0;
    villages = 0;
    TLevel::SetLevel(c.from);
    TLevel::NextLevel();
    EXPECT_EQ(GameScreen->Level, c.from + 1);
    EXPECT_EQ(GameScreen->started, c.starts ? 1 : 0);
    EXPECT_EQ(villages, c.starts ? 0 : 1);
    EXPECT_EQ(GameScreen->Visible, c.starts ? 1 : 0);
    EXPECT_EQ(ScreenFade->pause, c.starts ? 0 : 1);
  }

  // A level-select game goes on while the player has reached the next level.
  Player->Profile = TProfile::Create("Tester", 0);
  const Ref<TGameData> save = Player->Profile->data;
  save->Level = 3;
  GameScreen->CustomLevel = 1;
  Player->scores = 500;
  GameScreen->SetHided(0);
  TLevel::SetLevel(1);
  TLevel::NextLevel();
  EXPECT_EQ(GameScreen->started, 1);
  EXPECT_EQ(Player->scores, 0) << "each level of a level-select game counts on its own";
  EXPECT_EQ(endings, 0);
  TLevel::NextLevel();  // level 3 has not been reached
  EXPECT_EQ(endings, 1);
  // A finished game may select any level, up to the last.
  save->GameCompleted = 1;
  save->Level = 1;
  TLevel::SetLevel(2);
  TLevel::NextLevel();
  EXPECT_EQ(endings, 1);
  TLevel::NextLevel();
  EXPECT_EQ(endings, 2) << "past the last level";
  ScreenFade = nullptr;
}

// LoadLevel reads each params attribute into its field and each image line into WorldImages,
// taking the file name without its folder and numbering images from 1.
TEST_F(Campaign, DescriptionSetsEverySettingAndPlacesImages) {
  fs::create_directories(Here("data/img"));
  auto pix = std::make_shared<platform::Pixmap>(4, 4);
  ASSERT_TRUE(platform::SavePixmapPNG(*pix, Here("data/img/rock.png")));
  TLevel& l = *CurrentLevel;
  ASSERT_EQ(l.LoadLevel(platform::OpenMemory(
                "<level>\n<params num=\"3\" stage=\"2\" time=\"80000\" gentime=\"1001\" gametype=\"20\" blocks=\"15\" "
                "water=\"1\" waterlevel=\"300\" parazite=\"4\" tileset=\"snow\"/>\n"
                "<image path=\"data/img/rock.png\" layer=\"2\" x=\"120\" y=\"340\" alpha=\"0.5\" angle=\"30\" "
                "floor=\"1\"/>\n<image path=\"data/img/missing.png\" layer=\"1\"/>\n")),
            1);
  EXPECT_EQ(l.num, 3);
  EXPECT_EQ(l.stage, 2);
  EXPECT_EQ(l.time, 80000);
  EXPECT_EQ(l.GenTime, 1001);
  EXPECT_EQ(l.gametype, 20);
  EXPECT_EQ(l.blocks, 15);
  EXPECT_EQ(l.water, 1);
  EXPECT_EQ(l.waterlevel, 300);
  EXPECT_EQ(l.parazite, 4);
  EXPECT_EQ(l.tileset, "snow");
  ASSERT_EQ(WorldImages.Count(), 1u) << "a picture that does not load is left out";
  const Ref<TWorldImage> w = WorldImages.First();
  EXPECT_EQ(w->name, "rock.png");
  EXPECT_EQ(w->ID, 1);
  EXPECT_EQ(w->layer, 2);
  EXPECT_FLOAT_EQ(w->x, 120);
  EXPECT_FLOAT_EQ(w->alpha, 0.5f);
  EXPECT_FLOAT_EQ(w->angle, 30);
  EXPECT_FLOAT_EQ(w->scale, 0) << "no scale: drawn at scale 0";
  EXPECT_EQ(w->moving_floor, 1);

  // Every params line sets all ten; a relaxed game makes boxes half as often again.
  GameScreen->GameMode = TGame::RELAXED;
  ASSERT_EQ(l.LoadLevel(platform::OpenMemory("<level>\n<params gentime=\"1001\"/>\n")), 1);
  EXPECT_EQ(l.GenTime, 1501);
  EXPECT_EQ(l.time, 0);
  EXPECT_EQ(l.tileset, "");

  // The XML form holds the same, and takes the interval as written.
  ASSERT_EQ(l.LoadLevelNew(platform::OpenMemory("<level><params gentime=\"1001\" stage=\"5\" tileset=\"Desert\"/></level>")), 1);
  EXPECT_EQ(l.GenTime, 1001);
  EXPECT_EQ(l.stage, 5);
  EXPECT_EQ(l.tileset, "Desert");

  // Without the level tag LoadLevel returns 0 and leaves stage at 5; a null stream also returns 0.
  EXPECT_EQ(l.LoadLevel(platform::OpenMemory("<params stage=\"9\"/>\n")), 0);
  EXPECT_EQ(l.stage, 5) << "a description without its level tag changes nothing";
  EXPECT_EQ(l.LoadLevel(nullptr), 0);
}

// The static made up front and stage 42 act as markers: a refused Load has to leave both as they
// are and add no pushers.
TEST_F(Campaign, LoadRefusesALevelThatIsNotAmongThePacks) {
  MakeLevels({{1, "desert"}, {1, "desert"}});
  TLevel::CountLevels();
  TPhysEngine_Static::Create(0, 0, 10, 10, 1, 1, 1, World->Physics.get());
  CurrentLevel->stage = 42;
  for (int level : {0, -1, 3, 1000}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(CurrentLevel->Load(level), 0);
    // With two packs, any positive level that is not among them names level003.lvl, the first
    // missing pack, even for level 1000.
    if (level > 0) EXPECT_EQ(CurrentLevel->Fault, "data/levels/level003.lvl not found") << "the first pack missing";
    EXPECT_EQ(World->Physics->Statics.Count(), 1u);
    EXPECT_EQ(CurrentLevel->stage, 42);
    EXPECT_TRUE(Pushers.IsEmpty());
  }
}

// The world file lacks its world tag, so Load returns 0 after reading the description:
// CriticalLine stays 0, and no pushers or claw are made.
TEST_F(Campaign, AWorldThatDoesNotLoadFailsTheLevel) {
  CopyClaw();
  MakeLevels({{1, "desert"}});
  testenv::WriteFile(Here("data/levels/level001_world.xml"), "<static x1=\"0\" y1=\"0\" x2=\"9\" y2=\"9\"/>\n");
  TLevel::CountLevels();
  EXPECT_EQ(CurrentLevel->Load(1), 0);
  EXPECT_EQ(World->CriticalLine, 0);
  EXPECT_TRUE(Pushers.IsEmpty());
  EXPECT_FALSE(Player->Handle) << "no claw without a world";
  EXPECT_EQ(CurrentLevel->num, 1) << "the description was read all the same";

  // The same level with its world loads whole.
  testenv::WriteFile(Here("data/levels/level001_world.xml"),
                     "<world gravity=\"100\">\n<static x1=\"190\" y1=\"560\" x2=\"570\" y2=\"560\"/>\n");
  EXPECT_EQ(CurrentLevel->Load(1), 1);
  EXPECT_EQ(World->CriticalLine, 200);
  EXPECT_EQ(Pushers.Count(), 1u);
  EXPECT_TRUE(Player->Handle);
  EXPECT_EQ(ChainLightsList.Count(), 17u) << "two chains of lamps along the frame";
  EXPECT_FLOAT_EQ(World->CreaturesToRelease, 10) << "reach the box count of the description";
}

TEST_F(Campaign, WorldClearEmptiesTheLevelWithOrWithoutAFloor) {
  CopyClaw();
  MakeLevels({{1, "desert"}});
  testenv::WriteFile(Here("data/levels/level001_world.xml"),
                     "<world gravity=\"100\">\n<static x1=\"190\" y1=\"560\" x2=\"570\" y2=\"560\"/>\n");
  TLevel::CountLevels();
  // The floor file is empty text in the first pass and one element line in the second; only the
  // second gives a moving floor.
  for (bool floor : {false, true}) {
    SCOPED_TRACE(floor);
    testenv::WriteFile(Here("data/levels/level001_floor.xml"),
                       floor ? "<floor dy=\"-0.1\">\n<element x1=\"190\" y1=\"560\" x2=\"570\" y2=\"560\"/>\n" : "");
    ASSERT_EQ(CurrentLevel->Load(1), 1);
    ASSERT_EQ(World->MovingFloor != nullptr, floor);
    // A reference to the floor is kept so its static list can be checked after Clear drops the
    // floor from the world.
    const Ref<TFloor> f = World->MovingFloor;
    World->Clear();
    EXPECT_FALSE(World->MovingFloor);
    EXPECT_FALSE(World->Water);
    if (f) {
      EXPECT_TRUE(f->Static.IsEmpty());
    }
    EXPECT_TRUE(Pushers.IsEmpty());
    EXPECT_TRUE(World->Physics->Statics.IsEmpty());
    EXPECT_TRUE(World->Physics->Groups.IsEmpty());
  }
}

// A pack that cannot be played in full refuses to load, says why in the log
// and leaves nothing of itself in the world; its Fault names the file in the
// player's words.
TEST_F(Campaign, ALevelThatCannotBePlayedInFullLeavesNothingBehind) {
  // Every case builds a playable pack with one block and a brick file and then breaks one file, so
  // each failure has to undo whatever the load had already built; the unknown game type 3 counts
  // as damage.
  const std::string base = "data/levels/level001";
  struct Case {
    const char* what;
    std::string file;  // written with `bytes`, or removed when bytes is null
    const char* bytes;
    const char* said;  // after the file's name
  };
  const Case cases[] = {
      {"no description", base + ".xml", nullptr, " not found"},
      {"a broken description", base + ".xml", "<lev", " is damaged"},
      {"an unknown game type", base + ".xml", "<level>\n<params stage=\"1\" time=\"9000\" gametype=\"3\"/>\n",
       " is damaged"},
      {"no world", base + "_world.xml", nullptr, " not found"},
      {"a broken world", base + "_world.xml", "<static x1=\"0\"/>\n", " is damaged"},
      {"no claw", "data/world/handle.xml", nullptr, " not found"},
      {"a claw without its tips", "data/world/handle.xml", "<group name=\"handle\">\n</group>\n", " is damaged"},
      {"a broken box file", "data/world/box.xml", "<box", " is damaged"},
      {"no block file", base + "_blocks.xml", nullptr, " not found"},
      {"a broken block file", base + "_blocks.xml", "<block class=\"1\"/>\n", " is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CopyClaw();
    MakeLevels({{1, "desert"}});
    testenv::WriteFile(Here(base + "_blocks.xml"),
                       "<blocks>\n<block class=\"1\">\n<Center x=\"250\" y=\"500\" static=\"0\"/>\n");
    testenv::WriteFile(Here(base + "_bricks.xml"), "<bricks columns=\"2\" rows=\"1\">\n<brick x=\"0\" y=\"0\"/>\n");
    if (c.bytes)
      testenv::WriteFile(Here(c.file), c.bytes);
    else
      fs::remove(Here(c.file));
    TLevel::CountLevels();
    ResetPakState();
    // A fresh log folder for each case, so the search matches only this case's line.
    fs::remove_all(Here("log"));
    fs::create_directories(Here("log"));
    ASSERT_TRUE(OpenLog(Here("log/")));
    EXPECT_EQ(CurrentLevel->Load(1), 0);
    CloseLog();
    EXPECT_EQ(CurrentLevel->Fault, c.file + c.said);
    EXPECT_NE(testenv::ReadFile(Here("log/log.xml")).find("Level 1 cannot be played: " + c.file + c.said),
              std::string::npos);
    EXPECT_TRUE(BlockList.IsEmpty());
    EXPECT_TRUE(World->Physics->Groups.IsEmpty());
    EXPECT_TRUE(World->Physics->Statics.IsEmpty());
    EXPECT_TRUE(Pushers.IsEmpty());
    EXPECT_TRUE(WorldImages.IsEmpty());
    EXPECT_TRUE(BrickGrid.empty());
    EXPECT_EQ(ReleasedBlockCount, 0);
  }
}

// Settings out of range are clamped with a log line; 0 is a time limit of none.
TEST_F(Campaign, SettingsOutOfRangeAreClamped) {
  struct Case {
    const char* params;
    int time, gentime, blocks;
    bool logged;
  };
  const Case cases[] = {
      {"time=\"90000\" gentime=\"4000\" blocks=\"10\"", 90000, 4000, 10, false},
      {"time=\"0\" gentime=\"0\" blocks=\"0\"", 0, 0, 0, false},
      {"time=\"-5\" gentime=\"-1\" blocks=\"-3\"", 0, 0, 0, true},
      {"time=\"999999999\" gentime=\"999999999\" blocks=\"10\"", 3600000, 600000, 10, true},
  };
  CopyClaw();
  MakeLevels({{1, "desert"}});
  // Negative values clamp to 0, and over-large ones to 3600000 for time and 600000 for the
  // interval, each with an "is out of range" line; 0 and values in range pass with no such line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    testenv::WriteFile(Here("data/levels/level001.xml"),
                       std::string("<level>\n<params stage=\"1\" gametype=\"2\" ") + c.params + "/>\n");
    TLevel::CountLevels();
    ResetPakState();
    fs::remove_all(Here("log"));
    fs::create_directories(Here("log"));
    ASSERT_TRUE(OpenLog(Here("log/")));
    ASSERT_EQ(CurrentLevel->Load(1), 1);
    CloseLog();
    EXPECT_EQ(CurrentLevel->time, c.time);
    EXPECT_EQ(CurrentLevel->GenTime, c.gentime);
    EXPECT_EQ(CurrentLevel->blocks, c.blocks);
    EXPECT_EQ(testenv::ReadFile(Here("log/log.xml")).find("is out of range") != std::string::npos, c.logged);
  }
}

}  // namespace
}  // namespace level_test
