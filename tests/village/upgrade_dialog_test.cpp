// The build dialog: what it offers and in which order, the carousel's
// arrows, the Build button's state and the badge, and a purchase through the
// panel's BUILD, the arrows and Build, which charges the chosen offer's price
// and builds what was chosen.
#include <algorithm>
#include <string>
#include <vector>

#include "case_name.h"
#include "app/links.h"
#include "framework/ui/widget.h"
#include "framework/ui/widget_updater.h"
#include "framework/media/bmfont.h"
#include "world/effects/help_text.h"
#include "play/tutorial.h"
#include "test_resources.h"
#include "village/panel.h"
#include "village/upgrade_dialog.h"
#include "village_fixture.h"

namespace kelp::village_test {
namespace {

// A desert at stage 6 whose huts A and C stand with their roads: on offer a
// third hut, hut A's upgrade, the paving of both roads and the inn, and the
// square (a later stage's) shown locked.
const char* const kTree =
    "<upgrades>\n"
    "<upgrade path=\"pic/b.png\" name=\"hutA\" type=\"hut\" cost=\"100\"/>\n"
    "<upgrade path=\"pic/b.png\" name=\"pathA\" type=\"road\" parent=\"hutA\" connected=\"1\"/>\n"
    "<upgrade path=\"pic/b.png\" name=\"pavedA\" type=\"road2\" parent=\"pathA\" cost=\"400\"/>\n"
    "<upgrade path=\"pic/b.png\" name=\"hutC\" type=\"hut\" cost=\"120\"/>\n"
    "<upgrade path=\"pic/b.png\" name=\"pathC\" type=\"road\" parent=\"hutC\" connected=\"1\"/>\n"
    "<upgrade path=\"pic/b.png\" name=\"pavedC\" type=\"road2\" parent=\"pathC\" cost=\"400\"/>\n"
    "<upgrade path=\"pic/b.png\" name=\"hutA2\" type=\"hut2\" parent=\"hutA\" level=\"2\" cost=\"300\"/>\n"
    "<upgrade path=\"pic/b.png\" name=\"inn\" type=\"tavern\" level=\"4\" cost=\"500\"/>\n"
    "<upgrade path=\"pic/b.png\" name=\"square\" type=\"center\" level=\"20\" cost=\"900\"/>\n"
    "<upgrade path=\"pic/b.png\" name=\"hutB\" type=\"hut\" level=\"1\" cost=\"150\"/>\n"
    "</upgrades>\n";

// The village with its panel and build dialog in the widget manager, on the
// links the game installs.
class BuildDialog : public VillageTest {
 protected:
  void SetUp() override {
    VillageTest::SetUp();
    testsupport::ResetAppRooms();
    VillageScreen = New<TVillageMode>();
    GameState = New<StageOnly>();
    GameState->Stage = 6;
    PlayerState = New<TestPlayer>();
    LinkSubsystems();
    InitWidgetManager();
    WritePicture(Here("pic/b.png"), 20, 10, 0xFF806040);
    std::filesystem::create_directories(Here("data/img/villages/desert"));
    testenv::WriteFile(Here("data/img/villages/desert/upgrades.xml"), kTree);
    CurrentVillage = TVillageMode::DESERT;
    ASSERT_EQ(TUpgrade::Load(), 1);
    for (const char* n : {"hutA", "hutC"}) {
      U(n)->built = 1;
      U(n)->Hide = 0;
    }
    TUpgrade::FindParents();  // their roads stand with them
    PlayerState->money = 2000;
    AddPanelAndBuildDialog(panel_, dialog_);
  }
  void TearDown() override {
    testsupport::ResetAppRooms();
    VillageTest::TearDown();
  }

  static Ref<TUpgrade> U(const char* n) { return TUpgrade::FindUpgrade(n); }
  static std::vector<std::string> Building() {
    std::vector<std::string> names;
    for (const Ref<TUpgrade>& u : Upgrades)
      if (u->building) names.push_back(u->upgrade_name);
    return names;
  }
  std::vector<std::string> Offer() const {
    std::vector<std::string> names;
    for (const Ref<TUpgrade>& u : dialog_->AvailUpgrades) names.push_back(u->upgrade_name + (u->locked ? "*" : ""));
    return names;
  }
  static std::string Name(const Ref<TUpgrade>& u) { return u ? u->upgrade_name : "-"; }

  void Frame() {
    GameTime += 18;
    WidgetManager->Update(1.0f);
  }
  template <typename F>
  bool Until(F done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // BUILD on the panel, and the dialog slid in.
  void Open() {
    panel_->DePress(TPanel::Button_BUILD_ID);
    ASSERT_TRUE(dialog_->Visible) << "BUILD opens the dialog";
    ASSERT_TRUE(Until([&] { return dialog_->Updater && dialog_->Updater->Accel && dialog_->Updater->Accel->Stopped; }));
  }
  // An arrow of the dialog (-1 the left one, 1 the right one), and its step run out.
  void Arrow(int side) {
    dialog_->DePress(side < 0 ? TUpgradeDialog::ArrowL_ID : TUpgradeDialog::ArrowR_ID);
    ASSERT_TRUE(Until([&] { return dialog_->Scrolling == 0; }));
  }
  // Build in the dialog, and whatever follows its slide-out.
  void PressBuild() {
    dialog_->DePress(TUpgradeDialog::Build_ID);
    Until([&] { return !dialog_->Visible; });
  }

  Ref<TPanel> panel_;
  Ref<TUpgradeDialog> dialog_;
};

// ------------------------------------------------------------------ the offer

TEST_F(BuildDialog, OffersTheNextOfEachClassInRankOrderWithTheLastOpenOneCurrent) {
  dialog_->PrepareUpgrades();
  EXPECT_EQ(Offer(), (std::vector<std::string>{"hutB", "hutA2", "pavedA", "square*", "inn"}))
      << "per class the first buildable in file order; a later stage's shown locked";
  EXPECT_EQ(Name(dialog_->CurrentUpgrade), "inn");
  EXPECT_EQ(Name(dialog_->PrevUpgrade), "square");
  EXPECT_EQ(Name(dialog_->NextUpgrade), "hutB") << "past the last, the first";
  EXPECT_EQ(panel_->Button_BUILD->locked, 0);
  EXPECT_EQ(panel_->Button_BUILD->blink, 1);

  // Paving is offered only until it has been bought; a hut's upgrade only
  // once the hut stands; a stage too early shows the class locked.
  VillageScreen->Buildings[TVillageMode::ROADS] = 1;
  U("hutA")->built = 0;
  GameState->Stage = 2;
  dialog_->PrepareUpgrades();
  EXPECT_EQ(Offer(), (std::vector<std::string>{"hutA", "hutA2*", "square*", "inn*"}));

  // Nothing the coins cover: BUILD is locked and still, and the places stay empty.
  PlayerState->money = 0;
  dialog_->PrepareUpgrades();
  EXPECT_EQ(panel_->Button_BUILD->locked, 1);
  EXPECT_EQ(panel_->Button_BUILD->blink, 0);
  EXPECT_FALSE(dialog_->CurrentUpgrade);
  EXPECT_FALSE(dialog_->PrevUpgrade);
}

TEST_F(BuildDialog, ClassesRankHutsFirstAndTheRestKeepTheirOrder) {
  const std::vector<std::string> ranked = {"hut",    "hut2",   "hut3",   "road2", "center", "telescope",
                                           "school", "tavern", "market", "bridge", "tower"};
  std::vector<Ref<TUpgrade>> list;
  for (auto it = ranked.rbegin(); it != ranked.rend(); ++it) {
    list.push_back(New<TUpgrade>());
    list.back()->class_ = *it;
  }
  std::stable_sort(list.begin(), list.end(), [](const Ref<TUpgrade>& a, const Ref<TUpgrade>& b) {
    return TUpgradeDialog::SortUpgrades(b, a) == 1;
  });
  std::vector<std::string> got;
  for (const Ref<TUpgrade>& u : list) got.push_back(u->class_);
  EXPECT_EQ(got, (std::vector<std::string>{"hut", "hut2", "hut3", "road2", "center", "telescope", "school", "tavern",
                                           "market", "tower", "bridge"}))
      << "unranked classes last, in the order they came";
}

TEST_F(BuildDialog, TheArrowsTurnTheCarouselRoundAndDoNothingWithOneOffer) {
  Open();
  const auto places = [&] {
    return Name(dialog_->PrevUpgrade) + " " + Name(dialog_->CurrentUpgrade) + " " + Name(dialog_->NextUpgrade);
  };
  EXPECT_EQ(places(), "square inn hutB");
  Arrow(-1);
  EXPECT_EQ(places(), "pavedA square inn");
  Arrow(1);
  Arrow(1);
  EXPECT_EQ(places(), "inn hutB hutA2");
  for (int i = 0; i < 4; ++i) Arrow(1);
  EXPECT_EQ(places(), "square inn hutB") << "round once, back where it opened";

  // One offer: both arrows leave it be.
  for (const Ref<TUpgrade>& u : Upgrades)
    if (u->upgrade_name != "hutB") u->built = 1;
  dialog_->PrepareUpgrades();
  ASSERT_EQ(Offer(), (std::vector<std::string>{"hutB"}));
  for (const int side : {-1, 1}) {
    dialog_->DePress(side < 0 ? TUpgradeDialog::ArrowL_ID : TUpgradeDialog::ArrowR_ID);
    EXPECT_EQ(dialog_->Scrolling, 0);
    EXPECT_EQ(Name(dialog_->CurrentUpgrade), "hutB");
  }
}

// The Build button names why it is locked; the tutorial's "start building"
// hint steps aside while a locked offer shows and comes back with an open one.
TEST_F(BuildDialog, TheBuildButtonFollowsTheCurrentOfferAndTheHint) {
  ResManager = New<TResManager>();
  const platform::ImageRef locked = testsupport::AddImage("IMAGE_GUI_BT_BUILD_LOCKED");
  const platform::ImageRef funds = testsupport::AddImage("IMAGE_GUI_BT_BUILD_FUNDS");
  struct Case {
    const char* what;
    int offerLocked, money, buttonLocked;
    const platform::ImageRef* image;
  };
  const Case cases[] = {{"open and paid for", 0, 500, 0, nullptr},
                        {"open, one coin short", 0, 499, 1, &funds},
                        {"locked, whatever the coins", 1, 5000, 1, &locked}};
  const Ref<TUpgrade> inn = U("inn");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inn->locked = c.offerLocked;
    PlayerState->money = c.money;
    dialog_->Build->LockedImage = nullptr;
    dialog_->CheckBtn(inn);
    EXPECT_EQ(dialog_->Build->locked, c.buttonLocked);
    if (c.image) {
      EXPECT_EQ(dialog_->Build->LockedImage, *c.image);
    }
  }
  TutorialHint = New<TTutorial>();
  TutorialHint->Create(4, 235, 475, 0);
  dialog_->Build->blink = 1;
  inn->locked = 1;
  dialog_->CheckBtn(inn);
  EXPECT_EQ(TutorialHint->id, 400);
  EXPECT_EQ(dialog_->Build->blink, 0);
  inn->locked = 0;
  dialog_->CheckBtn(inn);
  EXPECT_EQ(TutorialHint->id, 4) << "the hint comes back";
  dialog_->CheckBtn(nullptr);
  EXPECT_EQ(dialog_->Build->locked, 1) << "nothing on offer cannot be built";
}

// The count of a class's built copies shows on the current offer from 2 to 9.
// The offer's title stands a line above its description wherever the dialog
// slides: moved 23 apart, the title's letters touched the description's.
TEST_F(BuildDialog, TheTitleStandsALineAboveTheDescription) {
  panel_->DePress(TPanel::Button_BUILD_ID);
  for (int i = 0; i < 200; ++i) Frame();
  const Ref<THelpText> title = dialog_->HelpText2, text = dialog_->HelpText;
  ASSERT_TRUE(title && text);
  const int line = title->font ? title->font->Height : 24;  // the title font's line
  EXPECT_EQ(title->_x, text->_x);
  EXPECT_GE(text->_y - title->_y, line + 4) << "the title's line runs into the description";
  EXPECT_LE(text->_y - title->_y, 2 * line) << "the title strays from its description";
}

TEST_F(BuildDialog, TheBadgeShowsTwoToNineCopies) {
  ASSERT_TRUE(platform::OpenGraphics(800, 600, 0, 60, true));
  ResManager = New<TResManager>();
  testsupport::AddImage("IMAGE_GUI_U03", draw_probe::Solid(20, 20, 0xFF101010u));
  for (int n = 2; n <= 9; ++n)
    testsupport::AddImage("IMAGE_GUI_N" + std::to_string(n), draw_probe::Solid(4, 4, 0xFF000000u | uint32_t(n * 20)));
  WidgetManager->RemoveWidget(dialog_);
  dialog_ = New<TUpgradeDialog>();
  WidgetManager->AddWidget(dialog_);
  dialog_->PrepareUpgrades();
  ASSERT_EQ(Name(dialog_->CurrentUpgrade), "inn");
  for (const int count : {0, 1, 2, 5, 9, 10}) {
    SCOPED_TRACE(count);
    dialog_->CurrentUpgrade->upgrade_count = count;
    platform::ResetDrawState();
    platform::Cls();
    dialog_->DrawUpgrades();
    const platform::PixmapRef canvas = platform::GrabCanvas();
    ASSERT_TRUE(canvas);
    const int x = static_cast<int>(dialog_->ocx) + 111, y = static_cast<int>(dialog_->ocy) + 1;
    EXPECT_EQ(draw_probe::RGB(*canvas, x, y), count >= 2 && count <= 9 ? uint32_t(count * 20) : 0u);
  }
  platform::CloseGraphics();
}

// ------------------------------------------------------------------ buying

struct Purchase {
  const char* what;
  int money;
  std::vector<int> arrows;  // -1 the left arrow, 1 the right one
  std::vector<std::string> building;
  int paid;
};

void PrintTo(const Purchase& p, std::ostream* out) { *out << p.what; }

class Buying : public BuildDialog, public testing::WithParamInterface<Purchase> {};

TEST_P(Buying, TheChosenOfferIsBuiltAndPaidForAtItsPrice) {
  const Purchase& p = GetParam();
  PlayerState->money = p.money;
  Open();
  for (const int side : p.arrows) Arrow(side);
  const std::string chosen = Name(dialog_->CurrentUpgrade);
  PressBuild();
  EXPECT_EQ(Building(), p.building) << "chosen: " << chosen;
  EXPECT_EQ(PlayerState->money, p.money - p.paid);
  if (p.paid) {
    EXPECT_FALSE(dialog_->Visible);
    EXPECT_EQ(panel_->Money->TargetAmmount, PlayerState->money) << "the coin counter follows";
  } else {
    EXPECT_TRUE(dialog_->Visible) << "refused: the dialog stays open";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Offers, Buying,
    testing::Values(Purchase{"the last offer as it opens", 2000, {}, {"inn"}, 500},
                    Purchase{"one back: the locked square", 2000, {-1}, {}, 0},
                    Purchase{"the paving, paid once for both roads", 2000, {-1, -1}, {"pavedA", "pavedC"}, 400},
                    Purchase{"a hut's upgrade", 2000, {-1, -1, -1}, {"hutA2"}, 300},
                    Purchase{"the first offer", 2000, {-1, -1, -1, -1}, {"hutB"}, 150},
                    Purchase{"past the last, the first", 2000, {1}, {"hutB"}, 150},
                    Purchase{"round the other way to the paving", 2000, {1, 1, 1}, {"pavedA", "pavedC"}, 400},
                    Purchase{"a hut paid for while the last offer is too dear", 200, {-1, -1, -1, -1}, {"hutB"}, 150},
                    Purchase{"the last offer, too dear", 200, {}, {}, 0},
                    Purchase{"the paving, too dear", 350, {-1, -1}, {}, 0}),
    [](const testing::TestParamInfo<Purchase>& info) { return testing_support::CaseName(info.param.what); });

// The coins gone while the dialog slides out: nothing is bought, and the
// panel comes back instead of leaving the village without input.
TEST_F(BuildDialog, WhenNothingCanBeBoughtAfterAllThePanelComesBack) {
  Open();
  for (int i = 0; i < 4; ++i) Arrow(-1);
  ASSERT_EQ(Name(dialog_->CurrentUpgrade), "hutB");
  dialog_->DePress(TUpgradeDialog::Build_ID);
  PlayerState->money = 0;
  Until([&] { return !dialog_->Visible; });
  EXPECT_TRUE(Building().empty());
  EXPECT_EQ(PlayerState->money, 0);
  EXPECT_TRUE(panel_->Visible);
  ASSERT_TRUE(panel_->Updater);
  EXPECT_TRUE(panel_->Updater->IsShowing());
}

}  // namespace
}  // namespace kelp::village_test
