// A village prepared ahead of its showing (its walkability map, its backdrops
// taken apart, its lit copies and their textures made during the comic's
// closing fade, then its buildings' lit copies where a stage's results give
// the time) draws its first frame exactly as a village drawn cold, in
// whatever light it then comes up in, a day phase that ran out while it was
// away included; the light it prepares in is the one its next frame shows;
// and the preparation before the buildings fits that fade.
#include <chrono>
#include <thread>

#include "../../tools/village_view/village_view.h"
#include "keep_working_folder.h"
#include "framework/media/canvas_placement.h"
#include "village_fixture.h"

namespace kelp::village_test {
namespace {

// The comic's closing fade, which leads to the desert village: 13 frames
// (0.04 a frame unit, stepped twice a frame).
constexpr int kFadeFrames = 13;

void WaitForDecoding(const TVillageMode& v) {
  for (const platform::ImageRef& p : {v.Back[0], v.Back[1], v.Back[2], v.Sky, v.Night_Sky})
    for (int i = 0; p && !p->Ready() && i < 5000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(VillagePrepared, FirstFrameIsTheColdVillagesPictureAndFitsTheFade) {
  struct Case {
    int village, stage;
    int preparedIn, shownIn;  // day phases: the light while preparing, and at the first frame
    bool ranOut;              // the phase shown ran out while the village was away
    bool buildings;           // the buildings' copies are made ahead (a light not white)
  };
  const Case cases[] = {
      {TVillageMode::DESERT, 1, TVillageMode::DAY, TVillageMode::NIGHT, false, false},
      {TVillageMode::DESERT, 10, TVillageMode::NIGHT, TVillageMode::NIGHT, false, true},
      {TVillageMode::SNOW, 20, TVillageMode::DAY, TVillageMode::EVENING2, false, false},
      {TVillageMode::DESERT, 10, TVillageMode::EVENING1, TVillageMode::EVENING1, true, true},
      {TVillageMode::SNOW, 20, TVillageMode::EVENING2, TVillageMode::EVENING2, true, true},
  };
  const KeepWorkingFolder keep;
  for (const Case& c : cases) {
    const std::string what = "village " + std::to_string(c.village) + ", stage " + std::to_string(c.stage);
    ResetVillage();
    ASSERT_TRUE(village_view::Open(KELP_DATA_ROOT, true)) << "no data set in " << KELP_DATA_ROOT;
    ASSERT_TRUE(village_view::Start(c.village, c.stage, 12, 5));
    TVillageMode& v = *VillageScreen;
    const auto light = [&v, &c](int phase) {
      v.TimeStop = c.ranOut ? 0 : 1;
      v.DayTime = phase - 1;
      v.NextDayTime();
      // Away longer than the phase: the first frame moves on to the next.
      if (c.ranOut) v.StartTime = GameTime - 10 * v.DayLength;
    };
    // Hidden as between visits: the copies and the large pictures let go.
    const auto hide = [&v] {
      v.SetHided(1);
      v.Scroll_x = static_cast<float>(CanvasOffsetX - 100);
    };
    hide();
    light(c.shownIn);
    v.Draw();
    const platform::PixmapRef cold = platform::GrabCanvas();

    hide();
    light(c.preparedIn);
    v.DecodeAhead();
    WaitForDecoding(v);
    int steps = 0;
    while (v.PrepareAhead() && steps <= 100) ++steps;
    EXPECT_LT(steps, 100) << what << ": the preparation never ends";
    if (c.village == TVillageMode::DESERT) {
      EXPECT_LE(steps, kFadeFrames) << what << ": the preparation outlasts the fade";
    }
    int buildingSteps = 0;
    while (v.PrepareBuildingsAhead() && buildingSteps <= 200) ++buildingSteps;
    EXPECT_LT(buildingSteps, 200) << what << ": the buildings' preparation never ends";
    EXPECT_EQ(buildingSteps > 0, c.buildings) << what << ": " << buildingSteps << " steps of the buildings' copies";
    light(c.shownIn);
    v.Draw();
    const platform::PixmapRef warm = platform::GrabCanvas();
    ASSERT_TRUE(cold && warm);
    int differ = 0;
    for (int y = 0; y < cold->Height(); ++y)
      for (int x = 0; x < cold->Width(); ++x) differ += cold->ReadPixel(x, y) != warm->ReadPixel(x, y);
    EXPECT_EQ(differ, 0) << what << ": pixels of the prepared village's first frame unlike the cold one's";
    village_view::Close();
  }
  ResetVillage();
}

TEST(VillagePrepared, TheLightAheadIsTheLightTheNextFrameShows) {
  struct Case {
    const char* what;
    int village, phase;
    int into;       // ms into the phase when the frame is drawn
    int timeStop;   // the day held
  };
  const Case cases[] = {
      {"desert mid-evening", TVillageMode::DESERT, TVillageMode::EVENING1, 5000, 0},
      {"desert night run out into the morning", TVillageMode::DESERT, TVillageMode::NIGHT, 10'000'000, 0},
      {"snow dusk run out into the night", TVillageMode::SNOW, TVillageMode::EVENING2, 10'000'000, 0},
      {"snow day run out into the evening", TVillageMode::SNOW, TVillageMode::DAY, 10'000'000, 0},
      {"desert morning held", TVillageMode::DESERT, TVillageMode::MORNING1, 10'000'000, 1},
  };
  const KeepWorkingFolder keep;
  for (const Case& c : cases) {
    ResetVillage();
    ASSERT_TRUE(village_view::Open(KELP_DATA_ROOT, true)) << "no data set in " << KELP_DATA_ROOT;
    ASSERT_TRUE(village_view::Start(c.village, 10, 12, 5));
    TVillageMode& v = *VillageScreen;
    v.TimeStop = c.timeStop;
    v.DayTime = c.phase - 1;
    v.NextDayTime();
    v.Draw();  // the light as shown, held from here
    v.StartTime = GameTime - c.into;
    const TVillageMode::Light ahead = v.LightNow();
    const int phase = v.DayTime;
    v.Draw();
    EXPECT_EQ(phase, c.phase) << c.what << ": working out the light moved the day on";
    const int day[3] = {v.DayColor->r, v.DayColor->g, v.DayColor->b};
    const int village[3] = {v.VillageColor->r, v.VillageColor->g, v.VillageColor->b};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(ahead.day[k], day[k]) << c.what << ": sky channel " << k;
      EXPECT_EQ(ahead.village[k], village[k]) << c.what << ": village channel " << k;
    }
    EXPECT_EQ(ahead.stars, v.ShownStarAlpha()) << c.what << ": stars";
    village_view::Close();
  }
  ResetVillage();
}

}  // namespace
}  // namespace kelp::village_test
