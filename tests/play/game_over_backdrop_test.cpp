// The game-over screen shows the lost level's island: the desert backdrop
// for a level of the desert, the snow one for a level of the snow island.
#include "play/game_over.h"

#include "play_scene.h"

namespace play_test {
namespace {

class GameOverBackdrop : public PlayScene {};

TEST_F(GameOverBackdrop, IsTheLostLevelsIsland) {
  int snowLevel = 0;
  for (int level = 1; level <= LevelCount && !snowLevel; ++level)
    if (TLevel::GetInfo(level, 1) == 2) snowLevel = level;
  ASSERT_GT(snowLevel, 0) << "the campaign has levels on the snow island";
  const struct {
    int level;
    const char* backdrop;
  } cases[] = {{1, "IMAGE_GAMEOVER"}, {snowLevel, "IMAGE_GAMEOVER_SNOW"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(StartLevel(c.level));
    const Ref<TGameOver> over = ShowGameOver();
    ASSERT_TRUE(over->Image);
    EXPECT_EQ(over->Image, ResManager->GetImage(c.backdrop));
    WidgetManager->RemoveWidget(over);
  }
}

}  // namespace
}  // namespace play_test
