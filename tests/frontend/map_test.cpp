// The island map: its panel, and the day cycle.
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

// The panel's buttons stand on the panel's picture, not over its edge.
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
    const int w = strip->Width() / 3, h = strip->Height();  // three frames side by side
    ASSERT_TRUE(c.place.x >= 0 && c.place.y >= 0 && c.place.x + w <= panel->Width() && c.place.y + h <= panel->Height())
        << "the button reaches past the panel's picture";
    int off = 0;
    for (int y = c.place.y; y < c.place.y + h; ++y)
      for (int x = c.place.x; x < c.place.x + w; ++x)
        if ((panel->ReadPixel(x, y) >> 24) < 250) ++off;
    EXPECT_EQ(off, 0) << "pixels of the button off the panel";
  }
}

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
  map.DayTime = TMapMode::MORNING2;
  map.NextDayTime();
  EXPECT_EQ(map.DayTime, TMapMode::DAY) << "every visit starts by day";
  for (int phase : {TMapMode::EVENING1, TMapMode::EVENING2, TMapMode::NIGHT, TMapMode::MORNING1}) {
    map.NextDayTime();
    EXPECT_EQ(map.DayTime, phase);
  }
  map.DayTime = TMapMode::EVENING2;
  map.NextDayTime();
  EXPECT_EQ(map.DayColor->r, 70) << "the night starts from its own colour";
  EXPECT_EQ(map.VillageColor->b, 240);
  map.DayTime = 9;
  map.NextDayTime();
  EXPECT_EQ(map.DayTime, 9) << "an unknown phase stays as it is";
}

TEST_F(MapDay, TheNightSkyFadesInAtEveningAndHoldsWhileTimeStops) {
  TMapMode map;
  GameTime = 100000;
  map.DayTime = TMapMode::DAY;
  map.NextDayTime();  // evening: the stars start now
  EXPECT_FLOAT_EQ(map.NightAlpha(), 0.0f);
  GameTime += 15000;
  EXPECT_FLOAT_EQ(map.NightAlpha(), 0.5f);
  GameTime += 60000;
  EXPECT_FLOAT_EQ(map.NightAlpha(), 1.0f);
  map.TimeStop = 1;
  EXPECT_FLOAT_EQ(map.NightAlpha(), 1.0f);
  map.DayTime = TMapMode::DAY;
  EXPECT_FLOAT_EQ(map.NightAlpha(), 0.0f);
}

}  // namespace
}  // namespace kelp
