// The trophy room's wall carries no writing: the game tints the whole room
// picture with the sky, so a title drawn into it turns dark on dark at night.
// The sliding frame, drawn untinted, names the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/image.h"

namespace {

int Channel(uint32_t c, int shift) { return (c >> shift) & 255; }

TEST(TrophyRoomArt, WallAboveTheWindowIsPlainWood) {
  const std::string path = std::string(KELP_DATA_ROOT) + "/data/img/gui/village/trophy_room.png";
  const platform::PixmapRef room = platform::LoadPixmap(path);
  ASSERT_TRUE(room) << path;
  ASSERT_GE(room->Height(), 180);
  // Rows above the window's frame (which starts at y 177): wood with faint
  // planks only, every pixel near its row's median colour.
  int marks = 0;
  for (int y = 0; y < 170; ++y) {
    std::vector<int> ch[3];
    for (int x = 0; x < room->Width(); ++x)
      for (int k = 0; k < 3; ++k) ch[k].push_back(Channel(room->ReadPixel(x, y), 16 - 8 * k));
    int median[3];
    for (int k = 0; k < 3; ++k) {
      std::nth_element(ch[k].begin(), ch[k].begin() + ch[k].size() / 2, ch[k].end());
      median[k] = ch[k][ch[k].size() / 2];
    }
    for (int x = 0; x < room->Width(); ++x) {
      const uint32_t c = room->ReadPixel(x, y);
      for (int k = 0; k < 3; ++k)
        if (std::abs(Channel(c, 16 - 8 * k) - median[k]) > 48) {
          ++marks;
          break;
        }
    }
  }
  EXPECT_EQ(marks, 0) << "writing or marks on the tinted wall above the window";
}

}  // namespace
