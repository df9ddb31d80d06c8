// A level that cannot be loaded, as a player meets it on a packed install
// whose level pack is spoiled: reached from the campaign (a saved game
// continued from the main menu's start, the island map's continue and the
// village's PLAY), the next round, a retry from the game-over screen and the
// level select. One box over the main menu names the file at fault in the
// words of the other data files, the log says it too, the menu answers once
// the box's OK is pressed, and the save is not touched.
#include "road_support.h"

#include "framework/media/fade.h"
#include "frontend/level_select.h"
#include "frontend/save_folder.h"
#include "pak_bytes.h"
#include "play/game_over.h"
#include "world/level.h"

namespace kelp::road {
namespace {

std::string Pack(int level) { return LevelPackPath(level); }
std::string World(int level) { return Pack(level).substr(0, Pack(level).size() - 4) + "_world.xml"; }

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The ways a level's pack is spoiled inside "data/data.pak".
enum class Spoil { DirectoryLies, PackMissing, WorldDamaged };

// The words the player is given for it.
std::string Said(int level, Spoil how) {
  switch (how) {
    case Spoil::DirectoryLies: return Pack(level) + " is damaged";
    case Spoil::PackMissing: return Pack(level) + " not found";
    case Spoil::WorldDamaged: return World(level) + " is damaged";
  }
  return "";
}

void SpoilPack(std::string& bytes, int level, Spoil how) {
  const pakbytes::Entry pack = pakbytes::Find(bytes, 0, Pack(level));
  if (how == Spoil::PackMissing) {
    pakbytes::Rename(bytes, pack, "data/levels/gone.lvl");
    return;
  }
  const pakbytes::Entry world = pakbytes::Find(bytes, pack.at, World(level));
  if (how == Spoil::DirectoryLies) {
    pakbytes::PointPastEnd(bytes, world, pack.size);
    return;
  }
  // Its head: the file no longer begins with its world tag.
  for (int64_t i = world.at; i < world.at + 16; ++i)
    bytes[static_cast<size_t>(i)] = static_cast<char>(~bytes[static_cast<size_t>(i)]);
}

// What a run showed of the box and of the save around it.
struct Seen {
  std::vector<std::string> texts;  // of every box met before the main menu's own
  bool menuUnder = false;          // the main menu alone stood under the box, faded in
  std::string saveAtBox;
  bool quit = false;  // after the box's OK the main menu's quit sign asked, and its Yes ended the game
  std::string log;
};

class LevelFault : public Road {
 protected:
  std::string ProfilePath() const { return GetProfileFolder() + "ann.dat"; }

  // The data set the build made, every file of "data/" packed into
  // "data/data.pak", in the folder `program`, which becomes the working
  // folder; the archive's bytes.
  std::string Install() {
    const fs::path built = KELP_DATA_ROOT;
    fs::copy_file(built / "res.xml", program.path() + "/res.xml");
    fs::copy(built / "screenbranding", program.path() + "/screenbranding", fs::copy_options::recursive);
    PackFiles.Clear();
    for (const auto& e : fs::recursive_directory_iterator(built / "data"))
      if (e.is_regular_file() && !TFile::AddFile(e.path().string(), fs::relative(e.path(), built).string()))
        ADD_FAILURE() << e.path();
    const std::string archive = program.path() + "/data/data.pak";
    if (!TFile::Pack(archive)) ADD_FAILURE() << "not packed";
    fs::current_path(program.path());
    return testenv::ReadFile(archive);
  }

  // A run of the game started with `arguments`: `approach` moves the hand
  // (once a frame while it is idle) until a box comes; then the box's OK is
  // pressed, and the main menu's quit sign and its Yes.
  Seen RunToTheBox(std::vector<std::string> arguments, Hand& hand, const std::function<void()>& approach) {
    Fresh(8000);
    exit_codes.clear();
    fs::remove(GetSaveFolder() + "log.xml");
    AppArguments = std::move(arguments);
    enum Step { APPROACH, BOX, MENU, QUIT, GONE };
    RoadSteps<Step> road;
    road.Go(APPROACH);
    Seen seen;
    std::vector<Ref<TMessageBox>> boxes;
    DriveRoad(road, hand, [&] {
      const Ref<TMessageBox> box = Find<TMessageBox>();
      if (road.at <= BOX && box && std::find(boxes.begin(), boxes.end(), box) == boxes.end()) {
        boxes.push_back(box);
        seen.texts.push_back(box->Text);
      }
      if (road.at == APPROACH && box) {
        road.Go(BOX);
      } else if (road.at == APPROACH) {
        approach();
      } else if (road.at == BOX && road.since > 60 && box && box->Button_1) {
        seen.menuUnder = MainMenuScreen->Visible && !GameScreen->Visible && !VillageScreen->Visible &&
                         !MapScreen->Visible && !Find<TLevelSelect>() && ScreenFade && ScreenFade->alpha == 0.0f;
        seen.saveAtBox = testenv::ReadFile(ProfilePath());
        hand.ClickOn(*box->Button_1);
        road.Go(MENU);
      } else if (road.at == MENU && !box && MainMenuScreen->UserInputEnabled && road.since > 60) {
        const TPhysButton& quit = *MainMenuScreen->Buttons.back();
        hand.Click(X(quit.Center->x), quit.Center->y);
        road.Go(QUIT);
      } else if (road.at == QUIT && road.since > 60 && box && box->Button_1 && box->ButtonsCount == 2) {
        hand.ClickOn(*box->Button_1);
        road.Go(GONE);
      }
    });
    GameMain();
    Close();
    seen.quit = road.at == GONE && exit_codes == std::vector<int>{0};
    seen.log = testenv::ReadFile(GetSaveFolder() + "log.xml");
    return seen;
  }

  // A first start that names the player "ann" and closes at the main menu.
  void NewPlayer() { ASSERT_TRUE(MakeNewPlayer()) << "the new player's main menu never came"; }

  // The player's save moved to `level` by a debug start of it, closed once it plays.
  void SaveAt(int level) {
    Fresh(3000);
    AppArguments = {"kelp", "debug", std::to_string(level)};
    FrameProbe = [](int) {
      if (GameScreen->Visible) platform::InjectAppEvent(platform::AppEvent::CloseRequest);
    };
    GameMain();
    Close();
  }

  // The box came once, over the main menu alone, naming `said`; the log says
  // it once; the menu answered; the save stayed `save`.
  void ExpectToldOnce(const Seen& seen, int level, const std::string& said, const std::string& save) {
    ASSERT_EQ(seen.texts.size(), 1u) << "boxes before the main menu's own";
    EXPECT_EQ(Count(seen.texts[0], said), 1u) << seen.texts[0];
    EXPECT_TRUE(seen.menuUnder);
    EXPECT_TRUE(seen.quit) << "the main menu did not answer, or the game did not end with code 0";
    EXPECT_EQ(Count(seen.log, "Level " + std::to_string(level) + " could not be loaded: " + said + ";"), 1u)
        << seen.log;
    EXPECT_EQ(seen.saveAtBox, save) << "the save as the box came";
    EXPECT_EQ(testenv::ReadFile(ProfilePath()), save) << "the save at the end";
  }

  testenv::TempDir program;
};

TEST_F(LevelFault, ASavedGameWhoseNextLevelCannotBeLoadedIsToldOverTheMainMenu) {
  const std::string whole = Install();
  ASSERT_FALSE(HasFailure());
  // A new player whose village has just arrived at stage 2 (stage 1 won) and
  // saved it, level 3 next; closed once the village has settled.
  Fresh(4000);
  Hand hand;
  enum Step { NAME, MENU, VILLAGE, GONE };
  RoadSteps<Step> setup;
  setup.Go(NAME);
  DriveRoad(setup, hand, [&] {
    if (setup.at == NAME && Find<TInputBox2>() && setup.since > 120) {
      TypeName(hand);
      setup.Go(MENU);
    } else if (setup.at == MENU && !Find<TInputBox2>() && Player->Profile && MainMenuScreen->UserInputEnabled) {
      MainMenuScreen->SetHided(1);
      TLevel::SetLevel(3);
      VillageScreen->SetHided(0);
      setup.Go(VILLAGE);
    } else if (setup.at == VILLAGE && setup.since > 300 && VillageScreen->Panel && VillageScreen->Panel->Arrived) {
      platform::InjectAppEvent(platform::AppEvent::CloseRequest);
      setup.Go(GONE);
    }
  });
  GameMain();
  Close();
  ASSERT_EQ(setup.at, GONE) << "the village of stage 2 never settled";
  const std::string saved = testenv::ReadFile(ProfilePath());
  ASSERT_FALSE(saved.empty());

  const struct {
    Spoil how;
    const char* what;
  } cases[] = {
      {Spoil::DirectoryLies, "the pack's directory puts its world past its end"},
      {Spoil::PackMissing, "the pack missing from the archive"},
      {Spoil::WorldDamaged, "the pack's world damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = whole;
    SpoilPack(bytes, 3, c.how);
    testenv::WriteFile("data/data.pak", bytes);
    // Continued from the main menu's start and the map's continue; PLAY in the village.
    Hand h;
    ContinueRoad road(h);
    VillageHand villageHand(h);
    int level = 0;
    const Seen seen = RunToTheBox({"kelp"}, h, [&] {
      if (!road.Look()) return;
      level = GameScreen->Level;
      villageHand.Act();
    });
    EXPECT_EQ(level, 3) << "the saved game continues at level 3";
    ExpectToldOnce(seen, 3, Said(3, c.how), saved);
  }
}

// The other roads into a level: the next round of a stage, a retry from the
// game-over screen (back to the stage's first round) and the level select
// reached from the island map.
TEST_F(LevelFault, TheNextRoundARetryAndTheLevelSelectTellItAlike) {
  enum class Way { NextRound, Retry, LevelSelect };
  const struct {
    Way way;
    int savedAt;  // the debug start that makes the save
    int spoiled;
    const char* what;
  } cases[] = {
      {Way::NextRound, 3, 4, "level 3 won, round 2 next"},
      {Way::Retry, 4, 3, "round 2 lost, retried from round 1"},
      {Way::LevelSelect, 4, 3, "level 3 chosen from the map's level select"},
  };
  const std::string whole = Install();
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(NewPlayer());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testenv::WriteFile("data/data.pak", whole);
    SaveAt(c.savedAt);
    const std::string saved = testenv::ReadFile(ProfilePath());
    ASSERT_FALSE(saved.empty());
    std::string bytes = whole;
    SpoilPack(bytes, c.spoiled, Spoil::DirectoryLies);
    testenv::WriteFile("data/data.pak", bytes);

    Hand h;
    int since = 0, step = 0;
    const auto inLevel = [&](int key) {
      const auto& d = GameScreen->Dialog;
      if (d && d->Dialog && !d->Dialog->Death) {
        if (d->Dialog->Phrase && d->Dialog->PhrasePrinter && d->Dialog->PhrasePrinter->done && since % 10 == 0)
          h.Key(platform::VK_SPACE);
      } else if (!GameScreen->Complete && !GameScreen->Over && since % 60 == 30) {
        h.Key(key);
      }
    };
    const auto approach = [&] {
      ++since;
      switch (c.way) {
        case Way::NextRound:
          if (GameScreen->Visible) inLevel('W');
          break;
        case Way::Retry:
          if (const Ref<TGameOver> over = Find<TGameOver>()) {
            if (since % 120 == 60) h.ClickOn(*over->BUTTON_RETRY);
          } else if (GameScreen->Visible) {
            inLevel('L');
          }
          break;
        case Way::LevelSelect:
          if (step == 0 && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && since > 120) {
            const TPhysButton& start = *MainMenuScreen->Buttons.front();
            h.Click(X(start.Center->x), start.Center->y);
            step = 1, since = 0;
          } else if (step == 1 && MapScreen->Visible && since > 200) {
            h.ClickOn(*MapScreen->Button_NEWGAME);
            step = 2, since = 0;
          } else if (const Ref<TGameSelect> mode = Find<TGameSelect>(); step == 2 && mode && since > 60) {
            h.ClickOn(*mode->BUTTON_LEVEL);
            step = 3, since = 0;
          } else if (const Ref<TLevelSelect> select = Find<TLevelSelect>(); step == 3 && select && since > 240) {
            for (const Ref<TLevelIcon>& icon : select->Icon)
              if (icon && icon->id == c.spoiled) h.ClickOn(*icon);
            h.Wait(20);
            h.ClickOn(*select->BUTTON_PLAY);
            step = 4;
          }
          break;
      }
    };
    std::vector<std::string> arguments = {"kelp"};
    if (c.way != Way::LevelSelect) arguments = {"kelp", "debug", std::to_string(c.savedAt)};
    const Seen seen = RunToTheBox(arguments, h, approach);
    ExpectToldOnce(seen, c.spoiled, Said(c.spoiled, Spoil::DirectoryLies), saved);
  }
}

}  // namespace
}  // namespace kelp::road
