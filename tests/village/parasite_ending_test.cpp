// Stage 16's parasites as a player meets them, headless on the authored
// village with its pictures: the pointer is moved and the button held
// through the game's mouse. The last parasite walks back into the cave and
// the story goes on, also when it stood at the cave's mouth under the pointer
// or rode a villager there; parasites cleared while a capture's news is still
// to come, or while the hurry sign shows, leave PLAY free; and over seeds and
// players' habits no visit of the stage waits for ever.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/media/canvas_placement.h"
#include "framework/media/visuals.h"
#include "framework/ui/controls.h"
#include "framework/ui/message_box.h"
#include "framework/ui/mouse.h"
#include "platform/input.h"
#include "platform/pointer_place.h"
#include "story_run.h"
#include "village/dialog_village.h"
#include "village/nodes.h"
#include "village/panel.h"
#include "village/snapshot.h"
#include "village/story_effects.h"
#include "village/upgrade.h"
#include "village/upgrade_dialog.h"
#include "village/villager.h"

namespace kelp::story_run {
namespace {

using C = TVillageCreature;

template <class T>
Ref<T> FindWidget(const std::function<bool(const T&)>& match) {
  for (const Ref<TWidget>& w : WidgetManager->WidgetsList)
    if (const auto t = std::dynamic_pointer_cast<T>(w); t && match(*t)) return t;
  return nullptr;
}

Ref<TDialogVillage> Dialog(int id) {
  return FindWidget<TDialogVillage>([id](const TDialogVillage& d) { return d.id == id; });
}

bool AnyDialog() {
  return FindWidget<TDialogVillage>([](const TDialogVillage&) { return true; }) != nullptr;
}

// A dialog on screen (one still to come is not seen).
bool DialogShown() {
  return FindWidget<TDialogVillage>([](const TDialogVillage& d) { return d.Visible != 0; }) != nullptr;
}

template <class T>
Ref<T> LiveVisual() {
  for (const Ref<TVisuals>& v : VisualsList)
    if (const auto t = std::dynamic_pointer_cast<T>(v); t && !t->Death) return t;
  return nullptr;
}

// The parasites out of the cave.
std::vector<Ref<C>> Parasites() {
  std::vector<Ref<C>> out;
  for (const Ref<C>& c : VillageCreatures)
    if (c->creature_color == C::PARAZITE && !c->hided) out.push_back(c);
  return out;
}

// The player has the village again: no parasites, no story dialog on screen
// or still to come, no scripted walk, the panel in place and input on.
bool StoryOver() {
  const TVillageMode& v = *VillageScreen;
  return !v.ParaziteMode && !AnyDialog() && !LiveVisual<TSkipMove>() && v.UserInputEnable && v.Panel &&
         v.Panel->Arrived;
}

class ParasiteEnding : public StoryRunTest {
 protected:
  bool Pictures() const override { return true; }
  void SetUp() override {
    StoryRunTest::SetUp();
    platform::ResetInput();
    Mouse = New<TMouse>();
    Point(400.0f, 300.0f);  // the pointer rests amid the village, away from the panel's scroll arrows
  }
  void TearDown() override {
    StoryRunTest::TearDown();
    platform::ResetInput();
  }

  // A frame as the game's loop runs it: the mouse reads the pointer, then
  // every screen updates. A press is let go after the frame that took it.
  void Tick() {
    Mouse->Update(1.0f);
    Frame();
    if (held_) {
      platform::InjectMouseButton(1, false);
      held_ = false;
    }
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  // Frames until `done`; how many it took, or -1 past `limit`.
  int RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i <= limit; ++i) {
      if (done()) return i;
      Tick();
    }
    return -1;
  }

  // The pointer of an absolute device (as xdotool moves it): its motion and
  // its place, both.
  void Point(float x, float y) {
    platform::InjectMouseMotion(x - pointer_x_, y - pointer_y_);
    platform::InjectPointerPlace(x, y);
    pointer_x_ = x;
    pointer_y_ = y;
  }
  // On a villager whatever the height of its hop.
  void PointAt(const C& c) { Point(c.x + VillageScreen->Scroll_x, c.y - 21.0f); }
  void PointAt(const TWidget& w) {
    Point(w._x + static_cast<float>(w._width) / 2.0f, w._y + static_cast<float>(w._height) / 2.0f);
  }
  void Press() {
    platform::InjectMouseButton(1, true);
    held_ = true;
  }
  // Three presses on a parasite, following it, `pace` frames apart.
  void ClickOff(const Ref<C>& p, int pace) {
    for (int i = 0; i < 3; ++i) {
      PointAt(*p);
      Press();
      Ticks(pace);
    }
  }

  // The village as a player reaches stage 16: the buildings of the stages
  // before it, and its folk in their huts.
  void ArriveAtStage16(uint32_t seed) {
    SeedRnd(seed);
    level_->Stage = 16;
    VillageScreen->Load(TVillageMode::DESERT);
    village_view::BuildUpTo(15);
    for (int i = 0; i < 14; ++i) C::CreateRandom(0, "");
    TUpgrade::SettleAllCreatures();
    TVisuals::ClearVisuals();  // the construction markers of buildings put up at once
    VillageScreen->SetHided(0);
  }
  // ... and on until its parasites have all come out of the cave.
  void ToParasites(uint32_t seed) {
    ArriveAtStage16(seed);
    ASSERT_GE(RunUntil([] { return VillageScreen->ParaziteMode != 0; }, 6000), 0) << "no parasites came";
    ASSERT_GE(RunUntil([] { return Parasites().size() == static_cast<size_t>(C::ParaziteCount()); }, 400), 0);
  }
  // Every parasite but `keep` goes, as one clicked off goes.
  static void AllBut(const Ref<C>& keep) {
    for (const Ref<C>& p : Snapshot(VillageCreatures))
      if (p->creature_color == C::PARAZITE && p != keep) VillageScreen->ParaziteModeEnd(p);
  }

  bool held_ = false;
  float pointer_x_ = 0.0f, pointer_y_ = 0.0f;
};

// ---- the last parasite at the cave's mouth

struct LastOne {
  const char* name;
  bool rides;  // on a villager standing there; else the pointer rests on it
};

void PrintTo(const LastOne& c, std::ostream* os) { *os << c.name; }

class LastParasite : public ParasiteEnding, public testing::WithParamInterface<LastOne> {};

TEST_P(LastParasite, WalksIntoTheCaveAndTheStoryGoesOn) {
  ToParasites(7);
  // The node at the cave's mouth, nearest to the cave's own spot as well.
  const Ref<TNode> mouth = TNode::Find(275, 128);
  ASSERT_TRUE(mouth);
  ASSERT_EQ(TNode::Find(255, 116), mouth);
  const Ref<C> last = Parasites().front();
  AllBut(last);
  const auto standAtMouth = [&](const Ref<C>& c) {
    c->StopMoving();
    c->x = 275.0f;
    c->y = 128.0f;
    c->CurrentNode = mouth;
  };
  standAtMouth(last);
  LastInfectionTime = GameTime;  // no villager is chosen meanwhile
  if (GetParam().rides) {
    Ref<C> victim;
    for (const Ref<C>& c : VillageCreatures)
      if (c->creature_color != C::PARAZITE && c->ID < 1000 && !c->hided && !c->in_da_house) {
        victim = c;
        break;
      }
    ASSERT_TRUE(victim);
    standAtMouth(victim);
    victim->AddParazite(last);
    Ticks(3);
    ASSERT_EQ(victim->ParaziteOnBoard.lock(), last) << "it rides its victim";
  }
  PointAt(*last);
  Ticks(3);
  if (!GetParam().rides) ASSERT_EQ(HoverCreature, last) << "the pointer rests on it";
  ClickOff(last, 3);
  ASSERT_EQ(VillageScreen->ParaziteMode, 0) << "the presses ended the parasites";
  ASSERT_TRUE(Dialog(1043));
  ASSERT_GE(RunUntil([] { return !Dialog(1043); }, 3000), 0) << "dialog 1043 never ended";
  const int frames = RunUntil([] { return Dialog(1044) != nullptr; }, 1000);
  EXPECT_GE(frames, 0) << "the parasite never went in: no dialog 1044";
  EXPECT_LE(frames, 300);
  EXPECT_FALSE(VillageCreatures.Contains(last.get()));
  EXPECT_GE(RunUntil(StoryOver, 3000), 0) << "the player never had the village back";
  EXPECT_EQ(VillageScreen->Panel->Button_PLAY->locked, 0);
}

INSTANTIATE_TEST_SUITE_P(Stage16, LastParasite,
                         testing::Values(LastOne{"UnderThePointer", false}, LastOne{"RidingAVillager", true}),
                         [](const testing::TestParamInfo<LastOne>& info) { return std::string(info.param.name); });

// ---- the parasites gone before a step of the mode has come

struct EarlyEnd {
  const char* name;
  bool hurry;  // the hurry sign shows; else a capture's news is still to come
  uint32_t seed;
};

void PrintTo(const EarlyEnd& c, std::ostream* os) { *os << c.name; }

class EndBeforeItsSteps : public ParasiteEnding, public testing::WithParamInterface<EarlyEnd> {};

TEST_P(EndBeforeItsSteps, PlayIsFreeOnceTheStoryEnds) {
  ToParasites(GetParam().seed);
  const Ref<C> last = Parasites().front();
  AllBut(last);
  if (GetParam().hurry) {
    // The sign of the mode's start still stands: the player has not pressed yet.
    const Ref<THurry> sign = LiveVisual<THurry>();
    ASSERT_TRUE(sign);
    ClickOff(last, 2);
    ASSERT_EQ(VillageScreen->ParaziteMode, 0);
    ASSERT_FALSE(sign->Death) << "the parasites went while the sign showed";
  } else {
    ASSERT_GE(RunUntil([] { return CaptureDialogShown != 0; }, 3000), 0) << "no villager was caught";
    const Ref<TDialogVillage> news = Dialog(1042);
    ASSERT_TRUE(news);
    for (const Ref<C>& p : Parasites()) ClickOff(p, 2);
    ASSERT_EQ(VillageScreen->ParaziteMode, 0);
    ASSERT_LT(GameTime, news->birthtime) << "the parasites went while the news was still to come";
  }
  ASSERT_GE(RunUntil(StoryOver, 6000), 0) << "the player never had the village back";
  EXPECT_EQ(VillageScreen->Panel->Button_PLAY->locked, 0);
  EXPECT_EQ(VillageScreen->Panel->Button_TROPHY->locked, 0);
}

INSTANTIATE_TEST_SUITE_P(Stage16, EndBeforeItsSteps,
                         testing::Values(EarlyEnd{"ACapturesNewsToCome", false, 1}, EarlyEnd{"TheHurrySign", true, 11}),
                         [](const testing::TestParamInfo<EarlyEnd>& info) { return std::string(info.param.name); });

// ---- whole visits

struct Habit {
  const char* name;
  uint32_t seed;
  int pace;          // frames between presses on a parasite
  bool rests;        // the pointer stays where it pressed; else it goes up to the sky
  bool waitsForNews;  // leaves the last two parasites until one catches a villager, then clears them
  bool skips;        // presses to send the skip sign and the hurry sign away
  bool nearest;      // takes the parasite nearest the pointer next; else the first it sees
};

void PrintTo(const Habit& h, std::ostream* os) { *os << h.name << ", seed " << h.seed; }

class Visits : public ParasiteEnding, public testing::WithParamInterface<Habit> {
 protected:
  // Plays stage 16 from its arrival to its level as a player of the habit
  // does; the frames it took, or -1 when the level had not started after `limit`.
  int Play(const Habit& h, int limit) {
    ArriveAtStage16(h.seed);
    const int before = level_->started;
    Ref<C> target;
    int wait = 0, waitedForNews = 0;
    for (int i = 0; i < limit; ++i) {
      if (level_->started > before) return i;
      Tick();
      sawParasites_ = sawParasites_ || VillageScreen->ParaziteMode;
      sawWayOut_ = sawWayOut_ || Dialog(1044);
      if (--wait > 0) continue;
      wait = 1;
      TVillageMode& v = *VillageScreen;
      if (const Ref<TMessageBox> box = FindWidget<TMessageBox>([](const TMessageBox&) { return true; })) {
        if (box->Button_1) PointAt(*box->Button_1), Press();  // the late message's OK
        wait = 20;
        continue;
      }
      if (DialogShown()) continue;  // read to its end
      if (LiveVisual<TSkipMove>() || (LiveVisual<THurry>() && !v.UserInputEnable)) {
        if (h.skips) Point(400.0f, 40.0f), Press();  // the sky
        wait = 10;
        continue;
      }
      if (v.ParaziteMode && v.UserInputEnable) {
        const std::vector<Ref<C>> out = Parasites();
        if (h.waitsForNews && !CaptureDialogShown && out.size() <= 2 && ++waitedForNews < 1500) continue;
        const auto onCanvas = [&v](const C& c) {
          const float x = c.x + v.Scroll_x;
          return x > 20.0f && x < static_cast<float>(CanvasOffsetX) + 672.0f && c.y > 40.0f;
        };
        if (!target || !VillageCreatures.Contains(target.get()) || target->creature_color != C::PARAZITE ||
            !onCanvas(*target)) {
          target = nullptr;
          float best = 1e9f;
          for (const Ref<C>& p : out) {
            const float d = std::hypot(p->x + v.Scroll_x - pointer_x_, p->y - pointer_y_);
            if (onCanvas(*p) && (!target || (h.nearest && d < best))) target = p, best = d;
          }
        }
        if (target) {
          PointAt(*target);
          Press();
          wait = h.pace;
          if (!h.rests) {
            Tick();
            Point(400.0f, 40.0f);
          }
        } else if (!out.empty() && v.Panel) {
          // All out of sight: the village is scrolled towards the first.
          const bool right = out.front()->x + v.Scroll_x > 20.0f;
          if (const Ref<TButtonWidget> arrow = right ? v.Panel->Button_SCROLL_RIGHT : v.Panel->Button_SCROLL_LEFT) {
            PointAt(*arrow);
            wait = 30;
          }
        }
        continue;
      }
      if (StoryOver() && v.Panel->Button_PLAY && !v.Panel->Button_PLAY->locked) {
        PointAt(*v.Panel->Button_PLAY);
        Press();
        wait = 60;
      }
    }
    return level_->started > before ? limit : -1;
  }
  bool sawParasites_ = false, sawWayOut_ = false;  // the mode, and the dialog after the last one's way out
};

TEST_P(Visits, ReachesItsLevel) {
  EXPECT_GE(Play(GetParam(), 30000), 0) << "the visit waited for ever";
  EXPECT_TRUE(sawParasites_);
  EXPECT_TRUE(sawWayOut_) << "the last parasite never went in";
}

INSTANTIATE_TEST_SUITE_P(Stage16, Visits,
                         testing::Values(
                             // name, seed, pace, rests, waits for news, skips, nearest
                             Habit{"QuickResting", 1, 3, true, false, true, false},
                             Habit{"SlowPointerLeaves", 2, 8, false, false, false, false},
                             Habit{"NearestPointerLeaves", 3, 4, false, false, true, true},
                             // the last one clicked as it stands at the cave's mouth
                             Habit{"NearestResting", 5, 6, true, false, true, true},
                             Habit{"NearestResting", 21, 6, true, false, true, true},
                             Habit{"NearestQuickNoSkip", 160, 2, true, false, false, true},
                             // the last two cleared right after a capture
                             Habit{"WaitsForNews", 1, 3, true, true, true, false},
                             Habit{"WaitsForNewsPointerLeaves", 9, 2, false, true, false, false},
                             Habit{"WaitsForNewsNearest", 14, 4, true, true, true, true}),
                         [](const testing::TestParamInfo<Habit>& info) {
                           return std::string(info.param.name) + "_seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace kelp::story_run
