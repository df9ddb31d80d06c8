// The first start on the data set the build made: the menu's music fades in
// under the name box (a modal box stops the menu's own update) and plays on
// at the same level on the menu after it.
#include "road_support.h"

#include "framework/media/sound.h"
#include "framework/ui/input_box.h"
#include "frontend/main_menu.h"

namespace kelp::road {
namespace {

TEST_F(Road, TheFirstStartsMusicIsHeardUnderTheNameBoxAsOnTheMenu) {
  Hand hand;
  int boxFrames = 0, menuFrames = 0;
  float underBox = -1.0f, onMenu = -1.0f;
  std::string boxMusic;
  FrameProbe = [&](int) {
    if (hand.Busy()) {
      hand.Step();
      return;
    }
    if (Find<TInputBox2>()) {
      // 200 frames: twice the length of a whole fade-in.
      if (++boxFrames == 200) {
        underBox = MusicFadeLevel;
        boxMusic = CurrentMusicName;
        TypeName(hand);
      }
    } else if (boxFrames >= 200 && ++menuFrames == 200) {
      onMenu = MusicFadeLevel;
      AppRunning = 0;
    }
  };
  GameMain();
  ASSERT_GT(MusicVolume, 0.0f);
  EXPECT_NE(boxMusic.find("menu"), std::string::npos) << boxMusic;
  EXPECT_FLOAT_EQ(underBox, MusicVolume) << "the fade-in ran its course under the box";
  EXPECT_FLOAT_EQ(onMenu, MusicVolume);
}

}  // namespace
}  // namespace kelp::road
