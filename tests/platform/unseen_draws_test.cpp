// A picture still in its file's bytes is not decoded on the game's thread by
// a draw nobody sees (wholly outside the clip, at alpha 0, or under a cover
// that a later draw of the frame paints over): the worker decodes it and its
// textures are made between frames (TexturesAhead), so that its first draw
// that shows costs neither. A cover tells what it left out until it is ready.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "picture_files.h"
#include "picture_worker_hold.h"
#include "platform/draw.h"
#include "platform/frame_timer.h"
#include "platform/graphics_state.h"
#include "platform/image.h"
#include "platform/window.h"
#include "test_env.h"

using namespace platform;

namespace {

class UnseenDraws : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenGraphics(160, 120, 0, 60, true));
    ResetDrawState();
    SetAutoMidHandle(false);
  }
  void TearDown() override {
    EndCover();
    SetAutoMidHandle(true);
    CloseGraphics();
    ResetDrawState();
  }
  ImageRef Picture(int w = 32, int h = 16) { return Loaded(PictureFile(dir_, w, h, ++seed_)); }
  // The worker done with everything asked, and the textures made.
  static void BetweenFrames() {
    testsupport::AwaitPictureWorker();
    TexturesAhead(int64_t(1) << 20);
  }
  testenv::TempDir dir_;
  uint32_t seed_ = 0;
};

bool Black(const Pixmap& p) {
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (p.ReadPixel(x, y) & 0xFFFFFF) return false;
  return true;
}

TEST_F(UnseenDraws, AskForTheirPictureAndShowItLaterAtNoCost) {
  struct Case {
    const char* what;
    std::function<void(const ImageRef&)> draw;
  };
  const auto fan = [](const ImageRef& image, float y) {
    DrawTexturedFan(image, {{10, y, 0, 0}, {40, y, 1, 0}, {40, y + 16, 1, 1}, {10, y + 16, 0, 1}});
  };
  const Case cases[] = {
      {"left of the canvas", [](const ImageRef& i) { DrawImage(i, -32, 10); }},
      {"under the viewport", [](const ImageRef& i) {
         SetViewport(0, 0, 160, 50);
         DrawImage(i, 10, 50);
       }},
      {"a fan over the canvas", [&fan](const ImageRef& i) { fan(i, -16); }},
      {"at alpha 0", [](const ImageRef& i) {
         SetAlpha(0.0f);
         DrawImage(i, 10, 10);
       }},
      {"under a cover", [](const ImageRef& i) {
         BeginCover();
         DrawImage(i, 10, 10);
         EXPECT_TRUE(EndCover()) << "it left a picture out";
       }},
      {"its see-through bounds asked", [](const ImageRef& i) {
         int x, y, w, h;
         EXPECT_FALSE(SeeThroughBounds(i, 0, x, y, w, h)) << "not known before it is decoded";
       }},
  };
  for (const Case& c : cases) {
    ResetDrawState();
    Cls();
    const ImageRef image = Picture();
    const PictureWork before = PictureWorkDone();
    c.draw(image);
    EXPECT_EQ(PictureWorkDone().decoded_at_use, before.decoded_at_use) << c.what;
    EXPECT_EQ(PictureWorkDone().uploaded_at_draw, before.uploaded_at_draw) << c.what;
    EXPECT_TRUE(image->DecodingAhead()) << c.what << ": asked for";
    EXPECT_TRUE(Black(*GrabCanvas())) << c.what << ": drew nothing";

    BetweenFrames();
    EXPECT_TRUE(image->Prepared()) << c.what;
    ResetDrawState();
    DrawImage(image, 10, 10);
    EXPECT_EQ(PictureWorkDone().decoded_at_use, before.decoded_at_use) << c.what << ": shown at no cost";
    EXPECT_EQ(PictureWorkDone().uploaded_at_draw, before.uploaded_at_draw) << c.what;
    EXPECT_EQ(GrabCanvas()->ReadPixel(15, 13), image->Frame(0)->ReadPixel(5, 3)) << c.what << ": as its file has it";
  }
  // A draw that shows decodes and uploads then, as it always did.
  ResetDrawState();
  const ImageRef shown = Picture();
  const PictureWork before = PictureWorkDone();
  DrawImage(shown, 10, 10);
  EXPECT_EQ(PictureWorkDone().decoded_at_use, before.decoded_at_use + 1);
  EXPECT_EQ(PictureWorkDone().uploaded_at_draw, before.uploaded_at_draw + 1);
}

TEST_F(UnseenDraws, TexturesAheadComeInTheOrderAskedAndWithinTheirShare) {
  const ImageRef first = Picture(64, 32), second = Picture(64, 32), third = Picture(64, 32), read = Picture(64, 32);
  DecodeAhead({first, second, third}, true);
  DecodeAhead({read});  // its pixels only are wanted
  testsupport::AwaitPictureWorker();
  TexturesAhead(64 * 32);
  EXPECT_TRUE(first->Prepared());
  EXPECT_FALSE(second->Prepared()) << "over the share";
  TexturesAhead(1);
  EXPECT_TRUE(second->Prepared()) << "one picture at least";
  EXPECT_FALSE(third->Prepared());
  TexturesAhead(int64_t(1) << 20);
  EXPECT_TRUE(third->Prepared());
  EXPECT_TRUE(read->Ready());
  EXPECT_FALSE(read->Decoded()) << "asked for its pixels: decoded when they are read";

  // Still decoding: it waits for a later call, and those after it go first.
  const ImageRef slow = Picture(), quick = Picture();
  {
    testsupport::HeldPictureWorker held;
    DecodeAhead({slow}, true);
    quick->Frame(0);  // decoded here: only its texture is wanted
    DecodeAhead({quick}, true);
    TexturesAhead(int64_t(1) << 20);
    EXPECT_TRUE(quick->Prepared());
    EXPECT_FALSE(slow->Prepared());
  }
  testsupport::AwaitPictureWorker();
  TexturesAhead(int64_t(1) << 20);
  EXPECT_TRUE(slow->Prepared());
}

TEST_F(UnseenDraws, ACoverTellsWhatItLeftOutUntilItIsReady) {
  const ImageRef ready = Picture(), later = Picture();
  DrawImage(ready, 0, 0);
  ASSERT_TRUE(ready->Prepared());
  {
    testsupport::HeldPictureWorker held;
    BeginCover();
    EXPECT_TRUE(Covered());
    Cls();
    DrawImage(ready, 10, 10);
    DrawImage(later, 50, 10);
    EXPECT_TRUE(EndCover());
    EXPECT_FALSE(Covered());
    const PixmapRef canvas = GrabCanvas();
    EXPECT_EQ(canvas->ReadPixel(15, 13), ready->Frame(0)->ReadPixel(5, 3)) << "a picture ready is drawn";
    EXPECT_EQ(canvas->ReadPixel(55, 13) & 0xFFFFFF, 0u) << "one not ready is left out";
    EXPECT_FALSE(CoveredPicturesReady()) << "its decode is held";
    TexturesAhead(int64_t(1) << 20);
    EXPECT_FALSE(CoveredPicturesReady());
  }
  BetweenFrames();
  EXPECT_TRUE(CoveredPicturesReady());
  // A cover that left nothing out.
  BeginCover();
  DrawImage(later, 50, 10);
  EXPECT_FALSE(EndCover());
  EXPECT_FALSE(EndCover()) << "ended already";
}

// On a test's frame time the frames do not depend on how fast the worker
// runs: what a cover left out is waited for when asked about.
TEST_F(UnseenDraws, OnATestsFrameTimeWhatACoverLeftOutIsWaitedFor) {
  const ImageRef later = Picture();
  BeginCover();
  DrawImage(later, 10, 10);
  EXPECT_TRUE(EndCover());
  SetFrameWaitHook([] { return 1; });
  const PictureWork before = PictureWorkDone();
  EXPECT_TRUE(CoveredPicturesReady());
  SetFrameWaitHook({});
  EXPECT_TRUE(later->Prepared());
  EXPECT_EQ(PictureWorkDone().decoded_at_use, before.decoded_at_use) << "decoded by the worker";
  EXPECT_EQ(PictureWorkDone().uploaded_at_draw, before.uploaded_at_draw);
}

}  // namespace
