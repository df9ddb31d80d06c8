// A screen left behind lets its pictures go: after the village (a debug start
// before stage 14) and a while on the main menu, the pictures the game holds
// decoded are back to what the menu needs, and a second visit leaves no more
// than the first did. Counted in the game's own pictures, not the process's
// memory.
#include "road_support.h"

#include "platform/image.h"

namespace kelp::road {
namespace {

constexpr int kVisit = 300;  // frames in the village each time
constexpr int kAway = static_cast<int>(platform::IdlePictureFrames) + 100;  // then on the menu

TEST_F(Road, LeavingTheVillageTwiceHoldsNoMorePicturesThanLeavingItOnce) {
  Fresh(2 * (kVisit + kAway) + 50);
  AppArguments = {"kelp", "debug", "village", "14"};
  struct Reading {
    size_t pictures = 0, bytes = 0;
  };
  Reading inVillage, afterFirst, afterSecond;
  int frame = 0;
  const auto leave = [] {
    VillageScreen->SetHided(1);
    MainMenuScreen->SetHided(0);
  };
  FrameProbe = [&](int) {
    ++frame;
    if (frame == kVisit - 1) inVillage = {platform::DecodedPictureCount(), platform::DecodedPictureBytes()};
    if (frame == kVisit) {
      ASSERT_TRUE(VillageScreen->Visible);
      leave();
    }
    if (frame == kVisit + kAway) {
      afterFirst = {platform::DecodedPictureCount(), platform::DecodedPictureBytes()};
      MainMenuScreen->SetHided(1);
      VillageScreen->SetHided(0);
    }
    if (frame == 2 * kVisit + kAway) leave();
    if (frame == 2 * (kVisit + kAway)) {
      afterSecond = {platform::DecodedPictureCount(), platform::DecodedPictureBytes()};
      platform::InjectAppEvent(platform::AppEvent::CloseRequest);
    }
  };
  GameMain();
  ASSERT_GE(frame, 2 * (kVisit + kAway));
  EXPECT_GT(inVillage.bytes, afterFirst.bytes) << "the village's pictures went when it was left";
  EXPECT_LT(afterFirst.pictures, inVillage.pictures);
  EXPECT_LE(afterSecond.pictures, afterFirst.pictures);
  EXPECT_LE(afterSecond.bytes, afterFirst.bytes);
}

}  // namespace
}  // namespace kelp::road
