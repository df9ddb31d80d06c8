// The village's screens drawn on the data set the build makes, at 800 x 600
// and on a wide screen (960 x 600 with the canvas 80 pixels in): every place
// the mouse hovers or clicks lies where its picture is drawn, every picture
// stays on the canvas (off the side bars), and the award frame leaves the
// story dialog it comes with uncovered.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "../../tools/village_view/village_view.h"
#include "app/links.h"
#include "draw_probe.h"
#include "framework/core/startup_settings.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/ui/mouse.h"
#include "framework/ui/widget.h"
#include "framework/ui/widget_updater.h"
#include "play/dialog_texts.h"
#include "play/game.h"
#include "play/player.h"
#include "play/tutorial.h"
#include "reset_rooms.h"
#include "village/dialog_village.h"
#include "village/info_scroll.h"
#include "world/effects/counters.h"
#include "world/effects/help_text.h"
#include "village/panel.h"
#include "village/snapshot.h"
#include "village/story_links.h"
#include "village/trophy.h"
#include "village/trophy_room.h"
#include "village/upgrade_dialog.h"
#include "world/player_state.h"

namespace kelp {
namespace {

using draw_probe::Box;

// The game's own level screen and player, as the game's links take them.
struct Level : TGame {
  int Start() override { return 1; }
};

struct Player : TPlayer {
  int Load() override { return 1; }
};

struct Layout {
  const char* name;
  int wide;
};

void PrintTo(const Layout& l, std::ostream* out) { *out << l.name; }

class VillageLayout : public testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    testsupport::ResetAppRooms();
    DesktopWidth = 1440;
    DesktopHeight = 900;
    FullScreen = 1;
    WideScreen = GetParam().wide;
    DetectScreenAspect();
    ASSERT_EQ(CanvasOffsetX, GetParam().wide ? 80 : 0);
    ASSERT_TRUE(village_view::Open(KELP_DATA_ROOT, true, VirtualWidth)) << "no data set in " << KELP_DATA_ROOT;
    LoadDialogs();
    InitWidgetManager();
    ScreenFade = TFade::Create(0.0f, 0.0f, 1.0f);
    ReleaseFromVisuals(ScreenFade);
    Mouse = New<TMouse>();
    TutorialHint = New<TTutorial>();
    LinkSubsystems();
    StartLevel = 1;
    GameState = New<Level>();
    GameState->Stage = 13;  // a stage without a story of its own
    PlayerState = New<Player>();
    PlayerState->money = 100000;
    VillageScreen = New<TVillageMode>();
    TrophyRoomScreen = New<TTrophyRoom>();
    for (const Ref<TWidget>& screen : {Ref<TWidget>(VillageScreen), Ref<TWidget>(TrophyRoomScreen)}) {
      screen->Resize(0, 0, 800, 600);  // as the game places its screens
      WidgetManager->AddWidget(screen);
    }
    VillageScreen->SetHided(1);
    VillageScreen->Load(TVillageMode::DESERT);
    village_view::BuildUpTo(12);
    VillageScreen->SetHided(0);
    ASSERT_TRUE(Until([] { return VillageScreen->Panel->Arrived && VillageScreen->UserInputEnable; }));
    ASSERT_TRUE(Until([] {
      const Ref<TWidgetUpdater>& u = VillageScreen->Panel->ScrollRightUpdater;
      return u && u->Accel && u->Accel->IsDeath();
    }));
  }
  void TearDown() override {
    village_view::Close();
    platform::CloseGraphics();
    testsupport::ResetAppRooms();
  }

  static void Frame() {
    GameTime += 18;
    if (ScreenFade) ScreenFade->Update(1.0f);
    WidgetManager->Update(1.0f);
  }
  static bool Until(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames && !done(); ++i) Frame();
    return done();
  }
  static platform::Pixmap Drawn(const std::function<void()>& draw) {
    platform::ResetDrawState();
    platform::Cls();
    draw();
    const platform::PixmapRef p = platform::GrabCanvas();
    return p ? *p : platform::Pixmap(1, 1);
  }
  static platform::Pixmap DrawnAlone(const Ref<TWidget>& w) {
    return Drawn([&] { WidgetManager->DrawWidget(w); });
  }
  // The box of the pixels that differ between two drawings.
  static Box Changed(const platform::Pixmap& a, const platform::Pixmap& b) {
    Box box{a.Width(), a.Height(), 0, 0};
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) {
        if (a.ReadPixel(x, y) == b.ReadPixel(x, y)) continue;
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x + 1);
        box.y1 = std::max(box.y1, y + 1);
      }
    return box;
  }
  // `margin` 1 for what must not be cut by the canvas's edge either.
  static void ExpectOnCanvas(const Box& b, const std::string& what, int margin = 0) {
    EXPECT_GE(b.x0, CanvasOffsetX + margin) << what << " reaches the left bar";
    EXPECT_LE(b.x1, CanvasOffsetX + 800 - margin) << what << " reaches the right bar";
  }
  // Where a picture shows most plainly between two drawings, with and
  // without it: the strongly changed pixel nearest the middle of the change.
  static std::pair<int, int> Spot(const platform::Pixmap& a, const platform::Pixmap& b) {
    const Box box = Changed(a, b);
    const int cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    std::pair<int, int> best{cx, cy};
    long long bestDistance = -1;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) {
        const uint32_t p = a.ReadPixel(x, y), q = b.ReadPixel(x, y);
        int change = 0;
        for (int shift : {0, 8, 16}) change += std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF));
        if (change < 150) continue;
        const long long d = (long long)(x - cx) * (x - cx) + (long long)(y - cy) * (y - cy);
        if (bestDistance < 0 || d < bestDistance) {
          bestDistance = d;
          best = {x, y};
        }
      }
    return best;
  }
  // The widget takes the mouse over the whole of its picture and nowhere else,
  // and its picture is on the canvas.
  static void ExpectHoveredWhereDrawn(const Ref<TWidget>& w, const std::string& what) {
    ASSERT_TRUE(w) << what;
    const Box lit = draw_probe::LitBox(DrawnAlone(w));
    ASSERT_LT(lit.x0, lit.x1) << what << " is not drawn";
    const int x = static_cast<int>(w->_x), y = static_cast<int>(w->_y);
    draw_probe::ExpectBox(lit, Box{x, y, x + w->_width, y + w->_height}, what + ": drawn where it is hovered", 4);
    EXPECT_EQ(WidgetManager->WidgetAt((lit.x0 + lit.x1) / 2, (lit.y0 + lit.y1) / 2), w) << what;
    ExpectOnCanvas(lit, what);
  }
};

TEST_P(VillageLayout, ThePanelsButtonsAndTheScrollArrows) {
  const TPanel& p = *VillageScreen->Panel;
  ExpectHoveredWhereDrawn(p.Button_BUILD, "BUILD");
  ExpectHoveredWhereDrawn(p.Button_TROPHY, "TROPHY");
  ExpectHoveredWhereDrawn(p.Button_MENU, "MENU");
  ExpectHoveredWhereDrawn(p.Button_PLAY, "PLAY");
  ExpectHoveredWhereDrawn(p.Button_SCROLL_LEFT, "the left scroll arrow");
  ExpectHoveredWhereDrawn(p.Button_SCROLL_RIGHT, "the right scroll arrow");
}

// The score and the coins stand on their plates, clear of the star and the
// coin before them and within the plate, at every count: a whole campaign's
// score runs to six figures, the debug key adds coins without end, and a save
// may hold any number.
TEST_P(VillageLayout, ThePanelsNumbersStayClearOfTheirIcons) {
  TPanel& p = *VillageScreen->Panel;
  struct Plate {
    const char* what;
    Ref<TCount>& counter;
    int middle = -1;  // the number's middle row at one figure
  };
  Plate plates[] = {{"the score", p.Points}, {"the coins", p.Money}};
  // The plates run from x 12 to 102 of the panel; the icons at their left end at 31.
  constexpr int kIconEnd = 31, kPlateEnd = 102;
  const int px = static_cast<int>(p._x);
  for (const int count : {0, 999, 9999, 20300, 99999, 419230, INT_MAX, INT_MIN}) {
    for (Plate& plate : plates) {
      SCOPED_TRACE(testing::Message() << plate.what << " at " << count);
      TCount& c = *plate.counter;
      c.Ammount = static_cast<float>(count);
      c.StartAmmount = c.TargetAmmount = count;
      const platform::Pixmap with = DrawnAlone(VillageScreen->Panel);
      const Ref<TCount> held = plate.counter;
      plate.counter = nullptr;
      const platform::Pixmap without = DrawnAlone(VillageScreen->Panel);
      plate.counter = held;
      const Box number = Changed(with, without);
      ASSERT_LT(number.x0, number.x1) << "drawn";
      EXPECT_GE(number.x0, px + kIconEnd) << "over the icon";
      EXPECT_LE(number.x1, px + kPlateEnd) << "past the plate";
      const int middle = (number.y0 + number.y1) / 2;
      if (plate.middle < 0) plate.middle = middle;
      EXPECT_NEAR(middle, plate.middle, 2) << "off its row";
    }
  }
}

TEST_P(VillageLayout, TheBuildDialogAndItsHint) {
  VillageScreen->Panel->DePress(TPanel::Button_BUILD_ID);
  const Ref<TUpgradeDialog> d = VillageScreen->UpgradeDialog;
  ASSERT_TRUE(d->Visible);
  ASSERT_TRUE(Until([&] { return d->Updater && d->Updater->Accel && d->Updater->Accel->IsDeath(); }));
  ExpectHoveredWhereDrawn(d->ArrowL, "the left arrow");
  ExpectHoveredWhereDrawn(d->ArrowR, "the right arrow");
  ExpectHoveredWhereDrawn(d->Cross, "the cross");
  ExpectHoveredWhereDrawn(d->Build, "Build");
  ExpectOnCanvas(draw_probe::LitBox(DrawnAlone(d)), "the build dialog");
  // Every hint the village gives, with its text, at rest.
  const struct {
    int id, x, y;
  } hints[] = {{1, 650, 520}, {3, 650, 355}, {4, 235, 475}, {5, 650, 404}};
  for (const auto& h : hints) {
    SCOPED_TRACE(h.id);
    TutorialHint->Create(h.id, h.x, h.y, 0);
    const Ref<TArrow> arrow = TutorialHint->Arrow;
    ASSERT_TRUE(Until([&] { return arrow->HelpText->state == 2 && arrow->Updater->Accel->IsDeath(); }));
    ExpectOnCanvas(draw_probe::LitBox(DrawnAlone(arrow->HelpText)), "the hint's text", 1);
    ExpectOnCanvas(draw_probe::LitBox(DrawnAlone(arrow)), "the hint's arrow");
  }
}

// The hint that follows the player into the build dialog (after hint 3 sent
// them to BUILD): its arrow and its text both stand in the dialog's open
// area, clear of its wooden frame, once the two have come to rest.
TEST_P(VillageLayout, TheBuildHintStandsInsideTheBuildDialog) {
  TutorialHint->Create(3, 650, 355, 0);
  VillageScreen->Panel->DePress(TPanel::Button_BUILD_ID);
  const Ref<TUpgradeDialog> d = VillageScreen->UpgradeDialog;
  ASSERT_TRUE(d->Visible);
  ASSERT_EQ(TutorialHint->id, 4);
  const Ref<TArrow> arrow = TutorialHint->Arrow;
  ASSERT_TRUE(Until([&] {
    return d->Updater && d->Updater->Accel && d->Updater->Accel->IsDeath() && arrow->HelpText->state == 2 &&
           arrow->Updater->Accel->IsDeath();
  }));
  constexpr int kFrame = 14;  // the wood around the dialog's cream
  const Box open{static_cast<int>(d->_x) + kFrame, static_cast<int>(d->_y) + kFrame,
                 static_cast<int>(d->_x) + d->_width - kFrame, static_cast<int>(d->_y) + d->_height - kFrame};
  for (const auto& [w, what] : {std::pair<Ref<TWidget>, std::string>{arrow->HelpText, "the hint's text"},
                                std::pair<Ref<TWidget>, std::string>{arrow, "the hint's arrow"}}) {
    const Box lit = draw_probe::LitBox(DrawnAlone(w));
    ASSERT_LT(lit.x0, lit.x1) << what << " is not drawn";
    EXPECT_GE(lit.x0, open.x0) << what << " runs over the dialog's left frame";
    EXPECT_LE(lit.x1, open.x1) << what << " runs over the dialog's right frame";
    EXPECT_GE(lit.y0, open.y0) << what;
    EXPECT_LE(lit.y1, open.y1) << what << " runs over the dialog's bottom frame";
  }
  // Nor over the button it points at.
  const Box text = draw_probe::LitBox(DrawnAlone(arrow->HelpText));
  const int bx0 = static_cast<int>(d->Build->_x), bx1 = bx0 + d->Build->_width;
  EXPECT_TRUE(text.x1 <= bx0 || text.x0 >= bx1) << "the hint's text lies on the Build button";
}

TEST_P(VillageLayout, TheStoryDialogAndTheAwardItHandsOver) {
  GameState->Stage = 4;  // the dialog that hands the key over
  const Ref<TDialogVillage> d = TDialogVillage::Create(1014, 0, 0);
  ASSERT_TRUE(Until([&] { return d->Trophy && d->Trophy->Updater && d->Trophy->Updater->Accel->IsDeath(); }));
  ExpectHoveredWhereDrawn(d->ButtonSkip, "the dialog's skip button");
  ExpectHoveredWhereDrawn(d->ButtonClose, "the dialog's close button");
  const platform::Pixmap window = DrawnAlone(d), award = DrawnAlone(d->Trophy);
  ExpectOnCanvas(draw_probe::LitBox(window), "the dialog");
  ExpectOnCanvas(draw_probe::LitBox(award), "the award frame");
  int covered = 0;
  for (int y = 0; y < window.Height(); ++y)
    for (int x = 0; x < window.Width(); ++x)
      covered += draw_probe::Lit(window, x, y) && draw_probe::Lit(award, x, y) ? 1 : 0;
  EXPECT_EQ(covered, 0) << "pixels of the dialog under the award frame";
}

TEST_P(VillageLayout, TheTrophyRoomShowsEachTrophyWhereItIsHovered) {
  for (const char* n : {"clover", "message", "stone_01", "zep_drawing", "engine_stone", "retort", "ring", "ray", "armor"})
    TTrophy::Enable(n);
  VillageScreen->Panel->DePress(TPanel::Button_TROPHY_ID);
  ASSERT_TRUE(TrophyRoomScreen->Visible);
  ASSERT_TRUE(Until([] { return TrophyRoomScreen->Updater->Accel->IsDeath(); }));
  ExpectHoveredWhereDrawn(TrophyRoomScreen->Back, "the room's back button");
  const auto room = [] { return Drawn([] { WidgetManager->DrawWidget(TrophyRoomScreen); }); };
  room();  // the day's colours as they are shown
  int shown = 0;
  for (const Ref<TTrophy>& t : Snapshot(Trophies)) {
    if (t->hide) continue;
    SCOPED_TRACE(t->name);
    t->hide = 1;
    const platform::Pixmap without = room();
    t->hide = 0;
    const platform::Pixmap with = room();
    const Box drawn = Changed(without, with);
    ASSERT_LT(drawn.x0, drawn.x1) << "not drawn";
    ExpectOnCanvas(drawn, t->name);
    const auto [x, y] = Spot(without, with);
    Mouse->x = static_cast<float>(x);
    Mouse->y = static_cast<float>(y);
    TTrophy::Update(1.0f);
    EXPECT_EQ(HoverTrophy, t) << "hovered at the middle of its picture";
    ++shown;
  }
  EXPECT_EQ(shown, 10);
}

// At the furthest scroll the desert's tavern stands half under the panel;
// hovered on its part in sight, its information scroll (hung from the
// building's middle) shows left of the panel, not under it.
TEST_P(VillageLayout, ABuildingsScrollStaysClearOfThePanel) {
  Ref<TUpgrade> tavern;
  for (const Ref<TUpgrade>& u : Snapshot(Upgrades))
    if (u->class_ == "tavern" && u->built && !u->Hide) tavern = u;
  ASSERT_TRUE(tavern) << "the tavern is built by stage 12";
  VillageScreen->Scroll_x = VillageScreen->min_scroll_x;
  VillageScreen->Scroll_dx = 0.0f;
  const auto village = [] { return Drawn([] { WidgetManager->DrawWidget(VillageScreen); }); };
  village();  // the day's colours as they are shown
  tavern->Hide = 1;
  const platform::Pixmap without = village();
  tavern->Hide = 0;
  const Box drawn = Changed(without, village());
  const int panel = static_cast<int>(VillageScreen->Panel->_x);
  ASSERT_LT(drawn.x0, panel) << "the tavern is out of sight";
  ASSERT_GT(drawn.x1, panel) << "the tavern is clear of the panel: nothing to check";
  Mouse->x = static_cast<float>(drawn.x0 + 20);
  Mouse->y = static_cast<float>((drawn.y0 + 2 * drawn.y1) / 3);
  ASSERT_TRUE(Until([&] { return tavern->scroll && tavern->scroll->state == 2; }));
  const Box lit = draw_probe::LitBox(Drawn([&] { tavern->scroll->Draw(); }));
  ASSERT_LT(lit.x0, lit.x1) << "the scroll is not drawn";
  EXPECT_LE(lit.x1, panel) << "the scroll is under the panel";
  ExpectOnCanvas(lit, "the scroll");
}

// A building going up is scrolled into view, but never past where the player
// can scroll: beyond that the backdrop ends in bare sky. The furthest
// building of each village (the desert's tavern, the snow's last) is the case.
TEST_P(VillageLayout, ABuildingGoingUpIsShownWithinTheVillagesScroll) {
  for (const int village : {TVillageMode::DESERT, TVillageMode::SNOW}) {
    SCOPED_TRACE(village == TVillageMode::DESERT ? "desert" : "snow");
    if (village == TVillageMode::SNOW) {
      VillageScreen->Load(TVillageMode::SNOW);
      VillageScreen->LoadSnow();  // its scroll limits
    }
    Ref<TUpgrade> furthest;
    for (const Ref<TUpgrade>& u : Snapshot(Upgrades))
      if (u->class_ != "road" && u->class_ != "road2" && u->class_ != "bridge" && (!furthest || u->x > furthest->x))
        furthest = u;
    ASSERT_TRUE(furthest);
    SCOPED_TRACE(furthest->upgrade_name);
    VillageScreen->Scroll_x = static_cast<float>(CanvasOffsetX);
    VillageScreen->Scroll_dx = 0.0f;
    furthest->BuildStart();
    ASSERT_TRUE(Until([] { return !VillageScreen->new_scroll; }));
    EXPECT_GE(VillageScreen->Scroll_x, VillageScreen->min_scroll_x - 1.0f);
    EXPECT_LE(VillageScreen->Scroll_x, VillageScreen->max_scroll_x + 1.0f);
    furthest->BuildFinish();
  }
}

TEST_P(VillageLayout, BuildingsAndVillagersAreHoveredWhereTheyAreDrawn) {
  ASSERT_TRUE(Until([] {
    int out = 0;
    for (const Ref<TVillageCreature>& c : VillageCreatures) out += !c->hided && !c->in_da_house;
    return out >= 3;
  }));
  VillageScreen->Scroll_dx = 0.0f;
  const auto village = [] { return Drawn([] { WidgetManager->DrawWidget(VillageScreen); }); };
  village();  // the day's colours as they are shown
  const Box canvas{CanvasOffsetX + 10, 10, CanvasOffsetX + 690, 590};  // left of the panel
  const auto inside = [&](const Box& b) {
    return b.x0 < b.x1 && b.x0 >= canvas.x0 && b.x1 <= canvas.x1 && b.y0 >= canvas.y0 && b.y1 <= canvas.y1;
  };
  int buildings = 0;
  for (const Ref<TUpgrade>& u : Snapshot(Upgrades)) {
    if (u->Hide || !u->built || u->class_ == "road" || u->class_ == "road2" || u->class_ == "center" ||
        u->class_ == "bridge")
      continue;
    u->Hide = 1;
    const platform::Pixmap without = village();
    u->Hide = 0;
    const platform::Pixmap with = village();
    if (!inside(Changed(without, with))) continue;
    SCOPED_TRACE(u->upgrade_name);
    HoveredUpgrade = nullptr;
    HoverCreature = nullptr;
    const auto [x, y] = Spot(without, with);
    Mouse->x = static_cast<float>(x);
    Mouse->y = static_cast<float>(y);
    TUpgrade::UpdateUpgrades(0.0f);
    EXPECT_EQ(HoveredUpgrade, u);
    ++buildings;
  }
  EXPECT_GE(buildings, 2);
  int villagers = 0;
  for (const Ref<TVillageCreature>& c : Snapshot(VillageCreatures)) {
    if (c->hided || c->in_da_house) continue;
    bool alone = true;
    for (const Ref<TVillageCreature>& o : VillageCreatures)
      alone = alone && (o == c || o->hided || o->in_da_house || std::abs(o->x - c->x) > 40 || std::abs(o->y - c->y) > 50);
    if (!alone) continue;
    const float bubble = c->Emotion_alpha;
    c->Emotion_alpha = 0.0f;  // the body, not the wish over it
    c->hided = 1;
    const platform::Pixmap without = village();
    c->hided = 0;
    const platform::Pixmap with = village();
    c->Emotion_alpha = bubble;
    if (!inside(Changed(without, with))) continue;
    SCOPED_TRACE(c->name);
    HoverCreature = nullptr;
    const auto [x, y] = Spot(without, with);
    Mouse->x = static_cast<float>(x);
    Mouse->y = static_cast<float>(y);
    TVillageCreature::UserInput();
    EXPECT_EQ(HoverCreature, c);
    ++villagers;
  }
  EXPECT_GE(villagers, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, VillageLayout, testing::Values(Layout{"Narrow", 0}, Layout{"Wide", 1}),
                         [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp
