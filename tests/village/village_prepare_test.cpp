// A village prepared ahead of its showing (its walkability map, its backdrops
// taken apart, its lit copies and their textures made during the comic's
// closing fade) draws its first frame exactly as a village drawn cold, in
// whatever light it then comes up in; and the preparation fits that fade.
#include <chrono>
#include <thread>

#include "../../tools/village_view/village_view.h"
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
  };
  const Case cases[] = {
      {TVillageMode::DESERT, 1, TVillageMode::DAY, TVillageMode::NIGHT},
      {TVillageMode::DESERT, 10, TVillageMode::NIGHT, TVillageMode::NIGHT},
      {TVillageMode::SNOW, 20, TVillageMode::DAY, TVillageMode::EVENING2},
  };
  char* cwd = getcwd(nullptr, 0);
  const std::string old_cwd = cwd ? cwd : ".";
  std::free(cwd);
  for (const Case& c : cases) {
    const std::string what = "village " + std::to_string(c.village) + ", stage " + std::to_string(c.stage);
    ResetVillage();
    ASSERT_TRUE(village_view::Open(KELP_DATA_ROOT, true)) << "no data set in " << KELP_DATA_ROOT;
    ASSERT_TRUE(village_view::Start(c.village, c.stage, 12, 5));
    TVillageMode& v = *VillageScreen;
    v.TimeStop = 1;  // the phase's own light, held
    const auto light = [&v](int phase) {
      v.DayTime = phase - 1;
      v.NextDayTime();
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
    if (c.village == TVillageMode::DESERT) EXPECT_LE(steps, kFadeFrames) << what << ": the preparation outlasts the fade";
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
  EXPECT_EQ(chdir(old_cwd.c_str()), 0);
}

}  // namespace
}  // namespace kelp::village_test
