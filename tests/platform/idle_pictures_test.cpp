// Pictures decoded from their files go back to the files' bytes once nothing
// has drawn them or read their pixels for a while, and are decoded again,
// alike, when next drawn; pictures whose pixels were written or are held
// elsewhere, or that are kept when idle, stay.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "platform/image.h"
#include "platform/window.h"
#include "picture_files.h"
#include "test_env.h"

using namespace platform;

namespace {

class IdlePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenGraphics(160, 120, 0, 60, true));
    ResetDrawState();
    SetAutoMidHandle(false);
  }
  void TearDown() override {
    SetAutoMidHandle(true);
    CloseGraphics();
    ResetDrawState();
  }
  // The picture clock run past the idle time, `drawn` drawn every frame.
  static void Frames(uint64_t n, const ImageRef& drawn = nullptr) {
    for (uint64_t i = 0; i < n; ++i) {
      if (drawn) DrawImage(drawn, 0, 0);
      LetIdlePicturesGo();
    }
  }
  static uint32_t Shown(const ImageRef& image) {
    Cls();
    DrawImage(image, 0, 0);
    return GrabCanvas()->ReadPixel(5, 3);
  }
  testenv::TempDir dir_;
};

TEST_F(IdlePictures, ALeftPictureGoesBackToItsFileAndDrawsAlikeAgain) {
  const size_t before = DecodedPictureCount(), bytes_before = DecodedPictureBytes();
  ImageRef shown = Loaded(PictureFile(dir_, 16, 8, 1)), left = Loaded(PictureFile(dir_, 32, 16, 2));
  const uint32_t left_pixel = Shown(left);
  Shown(shown);
  EXPECT_EQ(DecodedPictureCount(), before + 2);
  EXPECT_EQ(DecodedPictureBytes() - bytes_before, size_t(16 * 8 + 32 * 16) * 4);

  Frames(IdlePictureFrames / 2, shown);
  EXPECT_TRUE(left->Decoded()) << "not idle long enough";
  Frames(IdlePictureFrames, shown);
  EXPECT_TRUE(shown->Decoded()) << "drawn every frame";
  EXPECT_FALSE(left->Decoded());
  EXPECT_EQ(DecodedPictureCount(), before + 1);
  EXPECT_EQ(DecodedPictureBytes() - bytes_before, size_t(16 * 8) * 4);

  EXPECT_EQ(Shown(left), left_pixel);
  EXPECT_TRUE(left->Decoded());
  // Its pixels asked for and let go again: nothing holds them, it can go.
  EXPECT_EQ(left->Frame(0)->ReadPixel(5, 3), left_pixel);
  EXPECT_TRUE(left->LetGo());
  EXPECT_EQ(left->Frame(0)->ReadPixel(5, 3), left_pixel);
  left.reset();
  EXPECT_EQ(DecodedPictureCount(), before + 1) << "a picture destroyed leaves the list";
}

// What the file can no longer tell, or someone else still reads, stays; so
// does a picture kept when idle (a font's page), until let go by name.
TEST_F(IdlePictures, WrittenSharedReplacedAndKeptPicturesStay) {
  ImageRef written = Loaded(PictureFile(dir_, 16, 8, 3)), shared = Loaded(PictureFile(dir_, 16, 8, 4)),
           replaced = Loaded(PictureFile(dir_, 16, 8, 5)), kept = Loaded(PictureFile(dir_, 16, 8, 9));
  written->Frame(0)->WritePixel(5, 3, 0xFF123456u);
  const PixmapRef held = shared->Frame(0);
  replaced->SetFrame(0, std::make_shared<Pixmap>(16, 8));
  kept->KeepWhenIdle();
  const uint32_t kept_pixel = Shown(kept);
  for (const ImageRef& image : {written, shared, replaced}) Shown(image);
  Frames(IdlePictureFrames + 64);
  EXPECT_TRUE(kept->Prepared()) << "neither decoded nor uploaded again at its next draw";
  const PictureWork before = PictureWorkDone();
  EXPECT_EQ(Shown(kept), kept_pixel);
  EXPECT_EQ(PictureWorkDone().decoded_at_use, before.decoded_at_use);
  EXPECT_EQ(PictureWorkDone().uploaded_at_draw, before.uploaded_at_draw);
  EXPECT_TRUE(kept->LetGo());
  for (const ImageRef& image : {written, shared, replaced}) EXPECT_FALSE(image->LetGo());
  EXPECT_TRUE(written->Decoded());
  EXPECT_EQ(Shown(written) & 0xFFFFFFu, 0x123456u);
  EXPECT_EQ(held.use_count(), 2) << "the reader's pixels are still the picture's";
}

// A screen about to come back has its pictures decoded ahead: the draw that
// takes them up shows what decoding then would have shown, and pixels decoded
// for a screen that never came go again.
TEST_F(IdlePictures, PicturesDecodedAheadDrawAlikeAndUnusedOnesGo) {
  ImageRef taken = Loaded(PictureFile(dir_, 32, 16, 6)), unused = Loaded(PictureFile(dir_, 16, 8, 7)),
           dropped = Loaded(PictureFile(dir_, 16, 8, 8));
  const uint32_t taken_pixel = Shown(taken), unused_pixel = Shown(unused);
  Frames(IdlePictureFrames + 64);
  ASSERT_FALSE(taken->Decoded());
  ASSERT_FALSE(unused->Decoded());

  const ImageRef made = CreateImage(8, 8);
  DecodeAhead({taken, unused, dropped, made, nullptr});
  EXPECT_TRUE(taken->DecodingAhead());
  EXPECT_FALSE(made->DecodingAhead()) << "a made picture has no file to decode";
  dropped.reset();  // gone while its decode may still run
  EXPECT_EQ(Shown(taken), taken_pixel);
  EXPECT_TRUE(taken->Decoded());
  EXPECT_FALSE(taken->DecodingAhead()) << "taken up by its draw";
  DecodeAhead({taken});
  EXPECT_FALSE(taken->DecodingAhead()) << "already decoded";

  // Asked again and again while its decode waits: one decode.
  DecodeAhead({unused});
  EXPECT_TRUE(unused->DecodingAhead());
  EXPECT_FALSE(unused->Decoded()) << "decoded ahead, not yet used";
  for (int i = 0; i < 400 && !unused->Ready(); ++i) Delay(5);
  EXPECT_TRUE(unused->Ready()) << "a use now would not wait";
  for (int i = 0; i < 200 && unused->DecodingAhead(); ++i) {
    Frames(IdlePictureFrames + 64);
    Delay(5);
  }
  EXPECT_FALSE(unused->DecodingAhead()) << "never used: its pixels go";
  EXPECT_FALSE(unused->Decoded());
  EXPECT_EQ(Shown(unused), unused_pixel) << "decoded again when used after all";
}

}  // namespace
