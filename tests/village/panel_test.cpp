// The village panel's buttons besides PLAY (BUILD, TROPHY, MENU and the
// Escape key) and what each refuses, and the camp fire: lit by the day's
// phase, out for the first stage's night, and gone with the village centre
// or the village.
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "app/links.h"
#include "framework/files/language.h"
#include "framework/ui/message_box.h"
#include "framework/ui/widget.h"
#include "framework/ui/widget_updater.h"
#include "framework/media/particles.h"
#include "platform/input.h"
#include "play/tutorial.h"
#include "village/panel.h"
#include "village/story_links.h"
#include "village/trophy_room.h"
#include "village/upgrade_dialog.h"
#include "village_fixture.h"
#include "world/effects/camp_fire.h"

namespace kelp::village_test {
namespace {

// One hut on offer for 100 coins, a tavern and a village centre to build.
const char* const kTree =
    "<upgrades>\n"
    "<upgrade path=\"pic/b.png\" name=\"hut\" type=\"hut\" cost=\"100\"/>\n"
    "<upgrade path=\"pic/b.png\" name=\"inn\" type=\"tavern\" cost=\"500\"/>\n"
    "<upgrade path=\"pic/b.png\" name=\"square\" type=\"center\" cost=\"900\"/>\n"
    "</upgrades>\n";

// The desert village at stage 6 with its panel, build dialog and trophy room
// in the widget manager, on the links the game installs.
class Panel : public VillageTest {
 protected:
  void SetUp() override {
    VillageTest::SetUp();
    GameState->Stage = 6;
    InitWidgetManager();
    platform::ResetInput();
    WritePicture(Here("pic/b.png"), 20, 10, 0xFF806040);
    std::filesystem::create_directories(Here("data/img/villages/desert"));
    testenv::WriteFile(Here("data/img/villages/desert/upgrades.xml"), kTree);
    CurrentVillage = TVillageMode::DESERT;
    ASSERT_EQ(TUpgrade::Load(), 1);
    PlayerState->money = 2000;
    TutorialHint = New<TTutorial>();
    AddPanelAndBuildDialog(panel_, dialog_);
    TrophyRoomScreen = New<TTrophyRoom>();
    WidgetManager->AddWidget(TrophyRoomScreen);
    TrophyRoomScreen->SetHided(1);
    dialog_->PrepareUpgrades();  // as the panel's slide-in does: BUILD unlocked
    ASSERT_TRUE(panel_->Button_BUILD && panel_->Button_TROPHY);
    ASSERT_FALSE(panel_->Button_BUILD->locked);
  }
  void TearDown() override {
    platform::ResetInput();
    VillageTest::TearDown();
  }

  void Frame() {
    GameTime += 18;
    WidgetManager->Update(1.0f);
  }
  // The quit question: message box 1 with its two buttons over the village.
  static Ref<TMessageBox> Question() {
    for (const Ref<TWidget>& w : WidgetManager->WidgetsList)
      if (const Ref<TMessageBox> box = As<TMessageBox>(w); box && box->ID == 1) return box;
    return nullptr;
  }

  Ref<TPanel> panel_;
  Ref<TUpgradeDialog> dialog_;
};

struct Press {
  const char* what;
  int id;  // a panel button, or 27 for the Escape key
  std::function<void(Panel&)> before;
  bool room, dialog, leaves, asks;  // trophy room shown, build dialog shown, panel slides out, quit question
};

void PrintTo(const Press& p, std::ostream* out) { *out << p.what; }

class PanelPress : public Panel, public testing::WithParamInterface<Press> {
 public:
  Ref<TPanel> P() const { return panel_; }
  Ref<TUpgradeDialog> D() const { return dialog_; }
};

TEST_P(PanelPress, DoesWhatItsButtonDoesOrNothing) {
  const Press& p = GetParam();
  if (p.before) p.before(*this);
  if (p.id == 27) {
    platform::InjectKey(27, true);
    platform::InjectKey(27, false);
    Frame();
  } else {
    panel_->DePress(p.id);
  }
  EXPECT_EQ(TrophyRoomScreen->Visible != 0, p.room);
  EXPECT_EQ(dialog_->Visible != 0, p.dialog);
  EXPECT_EQ(panel_->Updater && panel_->Updater->IsHiding(), p.leaves);
  const Ref<TMessageBox> box = Question();
  EXPECT_EQ(box != nullptr, p.asks);
  EXPECT_EQ(VillageScreen->Paused, p.asks ? 1 : 0) << "the question pauses the village";
  if (box) {
    EXPECT_EQ(box->Text, GameTexts[56]);
    EXPECT_EQ(box->ButtonsCount, 2);
    EXPECT_EQ(box->Listener.lock(), panel_);
    panel_->DePress(TMessageBox::Button_2_ID);
    EXPECT_EQ(VillageScreen->Paused, 0) << "no: the village goes on";
  }
  if (p.room) {
    EXPECT_FALSE(panel_->Button_TROPHY->blink) << "the trophy button stops blinking";
    EXPECT_FALSE(panel_->Visible) << "the room hides the panel";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PanelPress,
    testing::Values(
        Press{"trophy opens the room", TPanel::Button_TROPHY_ID,
              [](Panel& t) { static_cast<PanelPress&>(t).P()->Button_TROPHY->blink = 1; }, true, false, false, false},
        Press{"trophy locked", TPanel::Button_TROPHY_ID,
              [](Panel& t) { static_cast<PanelPress&>(t).P()->Button_TROPHY->locked = 1; }, false, false, false,
              false},
        Press{"trophy during a story dialog", TPanel::Button_TROPHY_ID, [](Panel&) { VillageDialogActive = 1; },
              false, false, false, false},
        Press{"trophy during an award", TPanel::Button_TROPHY_ID, [](Panel&) { TrophyImageShown = 1; }, false,
              false, false, false},
        Press{"build opens the dialog", TPanel::Button_BUILD_ID, nullptr, false, true, true, false},
        Press{"build locked", TPanel::Button_BUILD_ID,
              [](Panel& t) { static_cast<PanelPress&>(t).P()->Button_BUILD->locked = 1; }, false, false, false, false},
        Press{"build with nothing to pay for", TPanel::Button_BUILD_ID, [](Panel&) { PlayerState->money = 50; },
              false, false, false, false},
        Press{"build with the dialog open", TPanel::Button_BUILD_ID,
              [](Panel& t) { static_cast<PanelPress&>(t).D()->SetHided(0); }, false, true, false, false},
        Press{"menu asks to leave", TPanel::Button_MENU_ID, nullptr, false, false, false, true},
        Press{"escape asks to leave", 27, nullptr, false, false, false, true},
        Press{"escape with the build dialog open", 27,
              [](Panel& t) { static_cast<PanelPress&>(t).P()->DePress(TPanel::Button_BUILD_ID); }, false, true, true,
              true}),
    [](const testing::TestParamInfo<Press>& info) { return testing_support::CaseName(info.param.what); });

// The tutorial's build hints: BUILD takes the "press BUILD" hint (3) away and
// shows the next one (4); the last one (5) only goes.
TEST_F(Panel, BuildMovesTheTutorialOn) {
  struct Case {
    int hint, then;
  };
  for (const Case c : {Case{3, 4}, Case{5, 5}, Case{0, 0}}) {
    SCOPED_TRACE(c.hint);
    dialog_->SetHided(1);
    TutorialHint = New<TTutorial>();
    if (c.hint) TutorialHint->Create(c.hint, 100, 100, 0);
    panel_->DePress(TPanel::Button_BUILD_ID);
    ASSERT_TRUE(dialog_->Visible);
    EXPECT_EQ(TutorialHint->id, c.then);
    if (c.hint == 5) {
      EXPECT_EQ(TutorialHint->state, 2) << "the last hint goes";
    }
  }
}

// ------------------------------------------------------------------ camp fire

// Which of the fire's emitters run: flames, sparks and smoke while it burns,
// the low smoke alone while it smoulders, none while it is out.
std::string Burning(const TCampFire& f) {
  std::string s;
  for (const Ref<TEmitter>& e : {f.Body, f.Body2, f.Smoke, f.Sparks, f.Sparks2, f.Smoke2})
    s += e && !e->Pause ? '1' : '0';
  return s;
}

TEST_F(Panel, TheCampFireBurnsByThePhaseOfTheDayAndIsOutOnTheFirstNight) {
  struct Case {
    int stage, before;  // the phase NextDayTime leaves
    int state;
    const char* running;
  };
  using V = TVillageMode;
  const Case cases[] = {
      {6, V::NIGHT, TCampFire::BURNING, "111110"},  {6, V::MORNING1, TCampFire::SMOULDERING, "000001"},
      {6, V::MORNING2, TCampFire::OUT, "000000"},   {6, V::DAY, TCampFire::OUT, "000000"},
      {6, V::EVENING1, TCampFire::BURNING, "111110"}, {6, V::EVENING2, TCampFire::BURNING, "111110"},
      {1, V::EVENING2, TCampFire::OUT, "000000"},     {1, V::MORNING1, TCampFire::OUT, "000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " after phase " << c.before);
    GameState->Stage = c.stage;
    VillageScreen->CampFire = TCampFire::Create();
    VillageScreen->DayTime = c.before;
    VillageScreen->NextDayTime();
    const Ref<TCampFire> fire = VillageScreen->CampFire;
    EXPECT_EQ(fire->state, c.state);
    fire->Update(1.0f);
    EXPECT_EQ(Burning(*fire), c.running);
  }
}

// The fire burns while no village centre stands: the village makes one when
// it loads without a centre, and the centre's completion or the village's
// hiding puts it out for good (every emitter of it dies).
TEST_F(Panel, TheCampFireGoesWithTheVillageCentreAndWithTheVillage) {
  const auto dead = [](const TCampFire& f) {
    for (const Ref<TEmitter>& e : {f.Body, f.Body2, f.Smoke, f.Smoke2, f.Sparks, f.Sparks2})
      if (!e || !e->Death) return false;
    return true;
  };
  struct Case {
    const char* what;
    std::function<void(TVillageMode&)> end;
  };
  const Case cases[] = {
      {"the centre built", [](TVillageMode&) { TUpgrade::FindUpgrade("square")->BuildFinish(); }},
      {"the village hidden", [](TVillageMode& v) { v.SetHided(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVillageMode& v = *VillageScreen;
    v.Buildings[TVillageMode::CENTER] = 0;
    v.CampFire = nullptr;
    v.LoadVillage();
    const Ref<TCampFire> fire = v.CampFire;
    ASSERT_TRUE(fire) << "a village without a centre has a fire";
    c.end(v);
    EXPECT_FALSE(v.CampFire);
    EXPECT_TRUE(fire->Death);
    EXPECT_TRUE(dead(*fire));
  }
  TVillageMode& v = *VillageScreen;
  v.CampFire = nullptr;
  v.Buildings[TVillageMode::CENTER] = 1;
  v.LoadVillage();
  EXPECT_FALSE(v.CampFire) << "none where the centre stands";
}

}  // namespace
}  // namespace kelp::village_test
