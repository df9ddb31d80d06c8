// The village's pictures in the day's light: tinted as the renderer would
// modulate them, alpha kept, remade only when the colour or picture changes.
#include <gtest/gtest.h>

#include "platform/image.h"
#include "village/tinted_picture.h"

namespace kelp {
namespace {

// Builds a 3 x 2 picture in a single colour, with handle (1.5, 2.0) and the filtered flag, so each
// test can check that the tinted copy keeps the handle and flags of its source.
platform::ImageRef Picture(uint32_t argb) {
  auto pixmap = std::make_shared<platform::Pixmap>(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) pixmap->WritePixel(x, y, argb);
  auto image = platform::ImageFromPixmap(pixmap, platform::FILTEREDIMAGE);
  image->SetHandle(1.5f, 2.0f);
  return image;
}

TEST(TintedPicture, ChannelsScaleAsTheRendererModulatesThem) {
  struct Case {
    uint32_t source;
    int r, g, b;
    uint32_t tinted;
  };
  // Clamped channels of 254 or more all round leave the picture as it is (rows one and two);
  // otherwise each channel becomes channel * colour / 255, truncated. For example, 0xC8 * 100 /
  // 255 = 78.4 gives 0x4E, and 0x32 * 240 / 255 = 47.06 gives 0x2F.
  const Case cases[] = {
      {0xFFFFFFFFu, 254, 254, 254, 0xFFFFFFFFu},  // daylight: the renderer draws 254 untinted
      {0xFF808080u, 255, 254, 254, 0xFF808080u},
      {0xFF808080u, 254, 254, 253, 0xFF7F7F7Eu},  // 128 * 254 / 255 truncates to 127
      {0x80C86432u, 100, 100, 240, 0x804E272Fu},  // night light; alpha untouched
      {0x00000000u, 0, 0, 0, 0x00000000u},
      {0xFF102030u, 255, 255, 255, 0xFF102030u},
      {0xFF102030u, 300, -5, 255, 0xFF100030u},  // out of range colours are clamped
  };
  // Each case gets its own TintedPicture, so no copy cached by an earlier case is handed back.
  for (const Case& c : cases) {
    TintedPicture lit;
    const platform::ImageRef source = Picture(c.source);
    const platform::ImageRef& image = lit.Get(source, c.r, c.g, c.b);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Frame(0)->ReadPixel(2, 1), c.tinted) << std::hex << c.source << std::dec << " " << c.r;
    EXPECT_EQ(source->Frame(0)->ReadPixel(2, 1), c.source) << "the source stays as it was";
    EXPECT_EQ(image->HandleX(), 1.5f);
    EXPECT_EQ(image->HandleY(), 2.0f);
    EXPECT_EQ(image->Flags(), platform::FILTEREDIMAGE);
  }
}

TEST(TintedPicture, RemadeOnlyWhenTheColourOrThePictureChanges) {
  TintedPicture lit;
  const platform::ImageRef day = Picture(0xFF808080u);
  const platform::ImageRef first = lit.Get(day, 254, 254, 254);
  // Version counts the frame's texture uploads, so an unchanged value shows that the cached copy
  // was reused untouched.
  const uint64_t version = first->Frame(0)->Version();
  EXPECT_EQ(lit.Get(day, 254, 254, 254), first);
  EXPECT_EQ(first->Frame(0)->Version(), version) << "the same colour must not upload the texture again";

  // A new colour gives back the same image object, tinted again in place: 0x80 * 0 gives black,
  // and alpha stays 0xFF.
  EXPECT_EQ(lit.Get(day, 0, 0, 0), first);
  EXPECT_EQ(first->Frame(0)->ReadPixel(0, 0), 0xFF000000u);
  EXPECT_NE(first->Frame(0)->Version(), version) << "a new colour must reach the texture";

  // The tint starts from the new source, so even the old colour of 0, 0, 0 must darken the white
  // picture.
  const platform::ImageRef night = Picture(0xFFFFFFFFu);
  const platform::ImageRef& other = lit.Get(night, 0, 0, 0);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Frame(0)->ReadPixel(0, 0), 0xFF000000u) << "a new picture is tinted even in the old colour";
  lit.Get(night, 255, 255, 255);
  EXPECT_EQ(other->Frame(0)->ReadPixel(0, 0), 0xFFFFFFFFu);

  // A null source gives a null image, whatever the colour.
  EXPECT_FALSE(lit.Get(nullptr, 255, 255, 255));
}

TEST(TintedPicture, RowsOfTheSourceTintedStraightFromIt) {
  // 3 x 4, each row its own grey.
  auto pixmap = std::make_shared<platform::Pixmap>(3, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) pixmap->WritePixel(x, y, 0xFF000000u | 0x010101u * uint32_t(40 * (y + 1)));
  const platform::ImageRef source = platform::ImageFromPixmap(pixmap);
  source->SetHandle(1.0f, 3.0f);
  struct Case {
    int top, rows;
    int height;  // 0: no picture
  };
  // A rows value of -1 runs to the last row, and rows past the end are cut short (2, 5 gives 2). A
  // top of 4 or more, or 0 rows, gives no picture.
  const Case cases[] = {{0, -1, 4}, {1, -1, 3}, {0, 2, 2}, {2, 5, 2}, {3, 1, 1}, {4, -1, 0}, {1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + " " + std::to_string(c.rows));
    TintedPicture lit;
    // With colour 128, 255, 0, red becomes grey * 128 / 255, green stays grey and blue drops to 0.
    const platform::ImageRef image = lit.Get(source, 128, 255, 0, c.top, c.rows);
    if (c.height == 0) {
      EXPECT_FALSE(image);
      continue;
    }
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Height(), c.height);
    // The handle moves up by top, so the cut rows are drawn where they sit in the whole picture.
    EXPECT_EQ(image->HandleY(), 3.0f - static_cast<float>(c.top)) << "placed where the whole picture puts those rows";
    for (int y = 0; y < c.height; ++y) {
      const uint32_t grey = 40u * uint32_t(c.top + y + 1);
      EXPECT_EQ(image->Frame(0)->ReadPixel(2, y), 0xFF000000u | (grey * 128 / 255) << 16 | grey << 8) << y;
    }
  }
}

TEST(TintedPicture, PreparedInOneColourShownInAnotherIsTintedAgainInPlace) {
  const platform::ImageRef source = Picture(0xFF808080u);
  TintedPicture prepared;
  int steps = 0;
  while (prepared.PrepareStep(source, 255, 0, 0) && steps < 10) ++steps;
  EXPECT_EQ(steps, 2) << "the copy, then its texture (where graphics are open)";
  const platform::ImageRef before = prepared.Get(source, 255, 0, 0);
  const platform::ImageRef& after = prepared.Get(source, 0, 0, 255);
  EXPECT_EQ(after, before) << "the prepared copy is reused";
  TintedPicture cold;
  // The reference is a fresh TintedPicture tinting the same source straight to blue, so the
  // prepared copy must match it pixel for pixel.
  EXPECT_EQ(after->Frame(0)->ReadPixel(1, 1), cold.Get(source, 0, 0, 255)->Frame(0)->ReadPixel(1, 1));
  EXPECT_FALSE(prepared.PrepareStep(source, 0, 0, 255)) << "nothing is left to prepare";
  EXPECT_FALSE(prepared.PrepareStep(nullptr, 0, 0, 255));
}

}  // namespace
}  // namespace kelp
