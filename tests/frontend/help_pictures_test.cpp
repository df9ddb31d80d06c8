// What the help and the game-mode box tell the player, read off the pictures
// the build made: the help shows the right click that swaps the offered
// colours and the level's clock; the game-mode box says under its buttons
// that the relaxed game has no clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/image.h"

namespace kelp {
namespace {

platform::PixmapRef Picture(const std::string& file) {
  return platform::LoadPixmap(std::string(KELP_DATA_ROOT) + "/data/img/gui/dialogs/" + file);
}

// Pixels in the rectangle dark enough to be the pictures' brown ink or the
// rim of a drawing: a text line or a figure, not the pale field behind.
int Inked(const platform::Pixmap& p, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t c = p.ReadPixel(x, y);
      const int r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
      if ((c >> 24) > 0xc0 && r + g + b < 330) ++n;
    }
  return n;
}

TEST(HelpPicture, ShowsTheRightClickAndTheClock) {
  const platform::PixmapRef help = Picture("help.png");
  ASSERT_TRUE(help);
  // The claw's tile: a second line under "Move the claw, click to drop".
  EXPECT_GE(Inked(*help, 40, 280, 250, 297), 150) << "no line of the right click";
  // The red line's tile: the clock drawn right of the box over the line, and
  // the line that says the relaxed game has none, at the tile's foot.
  EXPECT_GE(Inked(*help, 176, 370, 224, 418), 100) << "no clock";
  EXPECT_GE(Inked(*help, 40, 464, 250, 480), 250) << "no line of the relaxed game's clock";
}

TEST(GameModePicture, SaysUnderItsButtonsThatRelaxedHasNoClock) {
  const platform::PixmapRef frame = Picture("game_mode.png");
  ASSERT_TRUE(frame);
  // The buttons stand at y 46, 96 and 146, 44 high: the lines go below 190.
  ASSERT_GE(frame->Height(), 232);
  EXPECT_GE(Inked(*frame, 20, 196, 240, 230), 250) << "nothing written under the buttons";
}

}  // namespace
}  // namespace kelp
