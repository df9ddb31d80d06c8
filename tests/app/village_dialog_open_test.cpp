// The village's first story dialog as the game opens it ("kelp debug village
// 2", the dialogs after the comic), at both layouts: the window comes in with
// its portraits, not as an empty frame that waits for them.
#include <string>

#include "road_support.h"

namespace kelp::road {
namespace {

struct Desktop {
  const char* name;
  int width, height;
};

class VillageDialogOpening : public RoadOnDesktop<Desktop> {};

// Whether a widget's box reaches into the 800-wide game area.
bool OnCanvas(const TWidget& w) {
  return w._x + static_cast<float>(w._width) > 0.0f && w._x < 800.0f && w._width > 0;
}

TEST_P(VillageDialogOpening, ThePortraitsComeInWithTheWindow) {
  Fresh(3000);
  AppArguments = {"kelp", "debug", "village", "2"};
  Ref<TDialogVillage> first;
  int shown = 0;        // frames the first dialog's window has been on the canvas
  int emptyFrames = 0;  // of them, frames with no portrait frame on the canvas
  int standingEmpty = 0;  // of those, frames in which the window stood still
  float lastX = -10000.0f;
  int firstPortrait = -1, firstPhrase = -1;
  FrameProbe = [&](int) {
    if (!first) first = Find<TDialogVillage>();
    if (!first || first->Death || firstPhrase >= 0) return;
    if (!first->Visible || GameTime < first->birthtime || !OnCanvas(*first)) return;
    ++shown;
    bool portrait = false;
    for (const Ref<TImageWidget>& f : first->Frame02)
      if (f && OnCanvas(*f)) portrait = true;
    if (portrait && firstPortrait < 0) firstPortrait = shown;
    if (!portrait) ++emptyFrames;
    if (!portrait && first->_x == lastX) ++standingEmpty;
    lastX = first->_x;
    if (first->Phrase && firstPhrase < 0) firstPhrase = shown;
  };
  GameMain();
  ASSERT_TRUE(first) << "the village opened no story dialog";
  ASSERT_GT(firstPhrase, 0) << "the dialog never started talking";
  EXPECT_GT(firstPortrait, 0);
  // The window is 420 wide and its portraits stand left of it: its right part
  // shows first, for a few frames of its slide; it never waits for them.
  EXPECT_EQ(standingEmpty, 0) << "an empty frame stood on the screen for " << standingEmpty << " frames";
  EXPECT_LE(emptyFrames, 30) << "the window came in alone for " << emptyFrames << " frames";
  EXPECT_LE(firstPhrase, 120) << "the first phrase came " << firstPhrase << " frames after the window";
}

INSTANTIATE_TEST_SUITE_P(Desktops, VillageDialogOpening,
                         ::testing::Values(Desktop{"wide_16_10", 1280, 800}, Desktop{"narrow_4_3", 800, 600}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::road
