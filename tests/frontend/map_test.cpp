// The island map: the level markers of a save, and the day cycle.
#include "frontend/map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "framework/core/frame_clock.h"
#include "platform/image.h"
#include "linked_game.h"
#include "reset_rooms.h"
#include "world/level.h"

namespace kelp {
namespace {

// Each case gives a save's level and completed flag, then the expected states of markers 1, 2 and
// 5; a save at level 0 reads the same as one at level 1, and a completed campaign shows every
// checked marker as done.
TEST(MapMarkers, StatesForASave) {
  using S = MarkerState;
  // Markers below the saved level are done, the saved one is current and those above it are
  // locked; for example, a save at 2 gives level 1 done, level 2 current and level 5 locked.
  const struct {
    const char* what;
    int saved, completed;
    S level1, level2, level5;
  } cases[] = {
      {"a fresh save at level 0 plays level 1 next", 0, 0, S::CURRENT, S::LOCKED, S::LOCKED},
      {"a fresh save at level 1", 1, 0, S::CURRENT, S::LOCKED, S::LOCKED},
      {"level 1 won", 2, 0, S::DONE, S::CURRENT, S::LOCKED},
      {"saved at level 5", 5, 0, S::DONE, S::DONE, S::CURRENT},
      {"campaign complete", 68, 1, S::DONE, S::DONE, S::DONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LevelMarkerState(1, c.saved, c.completed), c.level1);
    EXPECT_EQ(LevelMarkerState(2, c.saved, c.completed), c.level2);
    EXPECT_EQ(LevelMarkerState(5, c.saved, c.completed), c.level5);
  }
}

// Each island's markers, as many as its levels in the bundled packs, stand
// apart (no two hit areas or pictures overlap) and inside the sky between the
// island's name scroll and the panel's continue button.
TEST(MapMarkers, EveryIslandsMarkersStandApartOnScreen) {
  // Reset at both ends, so the test starts from and leaves the frontend state reset.
  testsupport::ResetFrontendRooms();
  const std::filesystem::path here = std::filesystem::current_path();
  // Levels are counted from the bundled data, and the working directory is put back at once so
  // later relative paths still resolve where they did.
  std::filesystem::current_path(KELP_DATA_ROOT);
  TLevel::CountLevels();
  std::filesystem::current_path(here);
  std::map<int, int> perIsland;
  // The second argument of GetInfo here yields each level's island number, so perIsland maps an
  // island to how many levels it holds.
  for (int level = 1; level <= LevelCount; ++level) ++perIsland[TLevel::GetInfo(level, 1)];
  ASSERT_GE(perIsland[1], 30) << "the desert island's levels";
  ASSERT_GE(perIsland[2], 30) << "the snow island's levels";

  const struct {
    int island;
    float cx, cy;  // the island's centre
  } islands[] = {{1, 200.0f, 300.0f}, {2, 590.0f, 310.0f}};
  // Each marker is padded by a drift of 5 on every side; kContinueTop works out to 444.
  constexpr float kDrift = 5.0f, kContinueTop = 494.0f - 50.0f;
  for (const auto& isl : islands) {
    const int n = perIsland[isl.island];
    SCOPED_TRACE("island " + std::to_string(isl.island) + ", " + std::to_string(n) + " levels");
    const std::vector<MarkerPlace> places = MarkerPlaces(n);
    // For island 1, with centre y 300, this gives 300 - 175 + 36 = 161.
    const float labelBottom = isl.cy - 175.0f + 36.0f;  // the name scroll, 72 high, centred there
    ASSERT_EQ(places.size(), static_cast<size_t>(n));
    for (size_t i = 0; i < places.size(); ++i) {
      // A marker's reach is half its size plus the drift, so these bounds hold wherever the marker
      // sways.
      const float x = isl.cx + places[i].x, y = isl.cy + places[i].y, r = kMarkerSize / 2.0f + kDrift;
      EXPECT_TRUE(x - r >= 0.0f && x + r <= 800.0f) << "level marker " << i + 1 << " at x " << x;
      EXPECT_TRUE(y - r >= labelBottom && y + r <= kContinueTop) << "level marker " << i + 1 << " at y " << y;
      for (size_t j = i + 1; j < places.size(); ++j) {
        // Both markers share the island's centre, so their offsets alone give the distance between
        // them.
        const float d = std::hypot(places[i].x - places[j].x, places[i].y - places[j].y);
        // Two limits are checked: hit circles must not touch, and pictures must not overlap.
        EXPECT_GE(d, 2.0f * kMarkerHitRadius) << "markers " << i + 1 << " and " << j + 1 << " share clicks";
        EXPECT_GE(d, kMarkerSize) << "markers " << i + 1 << " and " << j + 1 << " overlap";
      }
    }
  }
  testsupport::ResetFrontendRooms();
}

// The panel's buttons stand on the panel, inside its rim, not over its edge.
TEST(MapPanel, ItsButtonsStandOnThePanel) {
  const std::string data = KELP_DATA_ROOT;
  const platform::PixmapRef panel = platform::LoadPixmap(data + "/data/img/gui/map/panel.png");
  ASSERT_TRUE(panel);
  const struct {
    const char* button;
    PanelPlace place;
  } cases[] = {{"map_main_menu", kMainMenuPlace}, {"map_new_game", kNewGamePlace}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const platform::PixmapRef strip = platform::LoadPixmap(data + "/data/img/gui/buttons/" + c.button + ".png");
    ASSERT_TRUE(strip);
    // The strip holds three frames side by side, so one button is a third of its width.
    const int w = strip->Width() / 3, h = strip->Height();  // three frames side by side
    ASSERT_TRUE(c.place.x >= 0 && c.place.y >= 0 && c.place.x + w <= panel->Width() && c.place.y + h <= panel->Height())
        << "the button reaches past the panel's picture";
    // Each pixel under the button whose top byte is below 250 counts as off the panel's opaque
    // area.
    int off = 0;
    for (int y = c.place.y; y < c.place.y + h; ++y)
      for (int x = c.place.x; x < c.place.x + w; ++x)
        if ((panel->ReadPixel(x, y) >> 24) < 250) ++off;
    EXPECT_EQ(off, 0) << "pixels of the button off the panel";
  }
}

// The game is reset and linked before each test and the app rooms reset after, so one day-cycle
// test leaves nothing for the next.
class MapDay : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetAndLinkTheGame(); }
  void TearDown() override { testsupport::ResetAppRooms(); }
};

TEST_F(MapDay, PhasesCycleWithTheirLengthsAndColours) {
  TMapMode map;
  EXPECT_EQ(map.PhaseLength(TMapMode::MORNING1), 15000);
  EXPECT_EQ(map.PhaseLength(TMapMode::DAY), 75000);
  EXPECT_EQ(map.PhaseLength(TMapMode::NIGHT), 45000);
  // Leaving MORNING2 always lands on DAY; from there the loop walks the rest of the cycle in
  // order.
  map.DayTime = TMapMode::MORNING2;
  map.NextDayTime();
  EXPECT_EQ(map.DayTime, TMapMode::DAY) << "every visit starts by day";
  for (int phase : {TMapMode::EVENING1, TMapMode::EVENING2, TMapMode::NIGHT, TMapMode::MORNING1}) {
    map.NextDayTime();
    EXPECT_EQ(map.DayTime, phase);
  }
  // Stepping from EVENING2 into night sets the night's colours.
  map.DayTime = TMapMode::EVENING2;
  map.NextDayTime();
  EXPECT_EQ(map.DayColor->r, 70) << "the night starts from its own colour";
  EXPECT_EQ(map.VillageColor->b, 240);
  // 9 is outside the known phases and is left untouched.
  map.DayTime = 9;
  map.NextDayTime();
  EXPECT_EQ(map.DayTime, 9) << "an unknown phase stays as it is";
}

TEST_F(MapDay, TheNightSkyFadesInAtEveningAndHoldsWhileTimeStops) {
  TMapMode map;
  // A fixed base time makes each later step of GameTime an exact elapsed time since the evening
  // began.
  GameTime = 100000;
  map.DayTime = TMapMode::DAY;
  map.NextDayTime();  // evening: the stars start now
  EXPECT_FLOAT_EQ(map.NightAlpha(), 0.0f);
  GameTime += 15000;
  // Half of the stars show 15000 after the evening starts, all of them 75000 after it.
  EXPECT_FLOAT_EQ(map.NightAlpha(), 0.5f);
  GameTime += 60000;
  EXPECT_FLOAT_EQ(map.NightAlpha(), 1.0f);
  // With time stopped the alpha holds its last value, and by day it drops back to zero.
  map.TimeStop = 1;
  EXPECT_FLOAT_EQ(map.NightAlpha(), 1.0f);
  map.DayTime = TMapMode::DAY;
  EXPECT_FLOAT_EQ(map.NightAlpha(), 0.0f);
}

}  // namespace
}  // namespace kelp
