// The buttons under the first level's story, clicked through the mouse as a
// player clicks them: the skip button hurries the typing and then goes on to
// the next phrase; the cross closes the whole story and the round begins.
#include "framework/ui/controls.h"
#include "play/dialog_game.h"
#include "play/dialog_printer.h"
#include "play/dialog_texts.h"
#include "play_scene.h"

namespace play_test {
namespace {

class StoryButtons : public PlayScene {
 public:
  void SetUp() override {
    PlayScene::SetUp();
    ResManager->LoadScope("Village");  // the dialog buttons' pictures
    LoadDialogs();
  }
  void Click(const Ref<TWidget>& w) {
    platform::InjectMousePosition(w->_x + w->_width / 2.0f, w->_y + w->_height / 2.0f);
    Frame();
    platform::InjectMouseButton(1, true);
    Frame();
    platform::InjectMouseButton(1, false);
    Frame();
  }
};

TEST_F(StoryButtons, SkipGoesOnAndTheCrossClosesTheStory) {
  ASSERT_EQ(StartLevel(1), 1);
  const Ref<TDialogGame> story = GameScreen->Dialog;
  ASSERT_TRUE(story);
  ASSERT_TRUE(FramesUntil([&] { return story->ButtonSkip->Visible == 1; }, 2000));
  ASSERT_GT(story->ButtonClose->_width, 0);

  // Skip while the phrase is typed: the same phrase, typed out sooner.
  const Ref<TDialogPhrase> first = story->Dialog->Phrase;
  ASSERT_FALSE(story->Dialog->PhrasePrinter->done);
  Click(story->ButtonSkip);
  EXPECT_EQ(story->Dialog->Phrase, first);
  ASSERT_TRUE(FramesUntil([&] { return story->Dialog->PhrasePrinter->done == 1; }, 600));
  ASSERT_TRUE(FramesUntil([&] { return story->ButtonSkip->Visible == 1; }, 600));
  Click(story->ButtonSkip);
  EXPECT_NE(story->Dialog->Phrase, first) << "typed out, skip goes on to the next phrase";
  ASSERT_FALSE(story->Dialog->Death);

  // The cross in the middle of the story: all of it closes, and the round's
  // opening words and the red line's sweep follow.
  ASSERT_TRUE(FramesUntil([&] { return story->ButtonClose->Visible == 1; }, 600));
  Click(story->ButtonClose);
  EXPECT_NE(story->Dialog->Death, 0);
  EXPECT_FALSE(WidgetManager->Contains(story.get()));
  EXPECT_EQ(RedLine->starting, 1);
  ASSERT_TRUE(FramesUntil([] { return !GameScreen->Paused; }, 600)) << "the round begins";
}

}  // namespace
}  // namespace play_test
