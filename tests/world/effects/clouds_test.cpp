/*
 * Checks TCloud. Create's third argument picks a near cloud (1) or a far one (0), and each kind
 * draws its position, size, speed, shadow height and image from its own random range. Clouds sit
 * in VisualsList with Drawable 0, so the list moves and kills them but only DrawClouds(layer)
 * draws them. The fixture registers five white images, IMAGE_CLOUD_01 to 05, so ImageNumber can
 * tell which one a cloud picked. The canvas tests check the drawing pixel by pixel, including the
 * snapping of sub-pixel drift and small turns.
 */
#include "world/effects/clouds.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "draw_probe.h"
#include "play_effects_env.h"

namespace kelp {
namespace {

using play_test::PlayEffects;
using play_test::PlayEffectsCanvas;
using testsupport::AddImage;

class Clouds : public PlayEffects {
 protected:
  void SetUp() override {
    PlayEffects::SetUp();
    for (int i = 1; i <= 5; ++i) {
      images[i] = play_test::Solid(4, 4, 0xFFFFFFFFu);
      // ImageNumber returns 0 for an image that is none of these five, so the range checks also
      // catch a cloud with no registered image.
      AddImage("IMAGE_CLOUD_0" + std::to_string(i), images[i]);
    }
  }
  int ImageNumber(const Ref<TCloud>& c) const {
    for (int i = 1; i <= 5; ++i)
      if (c->image == images[i]) return i;
    return 0;
  }
  // Six slots, so an index equals the image number; slot 0 stays empty.
  platform::ImageRef images[6];
};

TEST_F(Clouds, NearAndFarCloudsDrawTheirValuesFromTheirRanges) {
  // 200 rounds give the random ranges a fair spread. For a given x of 100, a near cloud starts 175
  // to 225 to its left; for a given y of 150, near clouds lie 130 to 170 and far ones 130 to 290.
  for (int i = 0; i < 200; ++i) {
    auto near = TCloud::Create(100.0f, 150.0f, 1, 1);
    EXPECT_GE(near->x, 100 - 225.0f);
    EXPECT_LE(near->x, 100 - 175.0f);
    EXPECT_GE(near->y, 130.0f);
    EXPECT_LE(near->y, 170.0f);
    EXPECT_GE(near->scale, 0.7f);
    EXPECT_LE(near->scale, 0.9f);
    EXPECT_GE(near->dx, 0.2f);
    EXPECT_LE(near->dy, 0.0f);
    EXPECT_GE(near->shadow_y, 120.0f);
    EXPECT_LE(near->shadow_y, 170.0f);
    EXPECT_GE(ImageNumber(near), 1);
    EXPECT_LE(ImageNumber(near), 3);

    auto far = TCloud::Create(100.0f, 150.0f, 0, 0);
    EXPECT_GE(far->y, 130.0f);
    EXPECT_LE(far->y, 290.0f);
    EXPECT_GE(far->scale, 0.9f);
    EXPECT_LE(far->scale, 1.5f);
    EXPECT_GE(far->dx, 0.05f);
    EXPECT_LE(far->dx, 0.15f);
    // Far clouds never turn.
    EXPECT_FLOAT_EQ(far->angle_speed, 0.0f);
    EXPECT_GE(ImageNumber(far), 1);
    EXPECT_LE(ImageNumber(far), 5);

    for (const auto& c : {near, far}) {
      EXPECT_EQ(c->Drawable, 0);
      ASSERT_NE(c->Color, nullptr);
      // The three channels sum to 765, so every new cloud starts pure white.
      EXPECT_EQ(c->Color->r + c->Color->g + c->Color->b, 3 * 255);
    }
  }
  // Two clouds a round for 200 rounds, all still listed.
  EXPECT_EQ(VisualsList.Count(), 400u);
}

TEST_F(Clouds, DriftByTheFrameFactorAndDieBeyondTheRightLimit) {
  auto cloud = TCloud::Create(0.0f, 100.0f, 0, 0);
  cloud->x = 1000.0f;
  cloud->y = 100.0f;
  cloud->dx = 0.5f;
  cloud->dy = -0.01f;
  // With dt 2, x moves by 2 × 0.5 = 1 to 1001, and y by 2 × -0.01 to 99.98.
  TVisuals::UpdateVisuals(2.0f);
  EXPECT_FLOAT_EQ(cloud->x, 1001.0f);
  EXPECT_FLOAT_EQ(cloud->y, 99.98f);
  CloudMaxX = 1001.5f;
  TVisuals::UpdateVisuals(1.0f);
  EXPECT_TRUE(VisualsList.Contains(cloud.get()));  // 1001.5 is not beyond
  // This update takes x to 1002, past the limit. In the same pass it sets Death and the list drops
  // the cloud.
  TVisuals::UpdateVisuals(1.0f);
  EXPECT_EQ(cloud->Death, 1);
  EXPECT_FALSE(VisualsList.Contains(cloud.get()));
}

TEST_F(Clouds, AngleIsClampedNotWrapped) {
  struct Case {
    float angle, speed, want;
  };
  // 0 - 0.1 stays at 0 rather than 359.9, and 359.95 + 0.1 gives 0 rather than the wrapped 0.05.
  // Inside the range, 10 + 0.1 is a plain step.
  for (Case c : {Case{0.0f, -0.1f, 0.0f}, Case{359.95f, 0.1f, 0.0f}, Case{10.0f, 0.1f, 10.1f}}) {
    auto cloud = TCloud::Create(0.0f, 100.0f, 1, 0);
    cloud->angle = c.angle;
    cloud->angle_speed = c.speed;
    cloud->Update(1.0f);
    EXPECT_NEAR(cloud->angle, c.want, 1e-4f) << c.angle << " " << c.speed;
  }
}

TEST_F(Clouds, NearShadowFadesInOnlyInsideTheBandAndStopsAtItsCap) {
  auto cloud = TCloud::Create(0.0f, 100.0f, 1, 1);
  cloud->dx = 0.0f;
  cloud->x = 400.0f;
  // Ten updates of dt 2 bring the shadow to 0.1, that is 0.005 per unit of frame factor.
  for (int i = 0; i < 10; ++i) cloud->Update(2.0f);
  EXPECT_NEAR(cloud->shadow_alpha, 0.1f, 1e-5f);
  for (int i = 0; i < 100; ++i) cloud->Update(3.0f);
  EXPECT_FLOAT_EQ(cloud->shadow_alpha, 0.2f);  // capped, never above
  // Outside the band on either side, the shadow is cut to 0 at once, not faded, and it rises again
  // as soon as the cloud is back at 400.
  for (float x : {20.0f, 790.0f, -50.0f, 900.0f}) {
    cloud->x = x;
    cloud->Update(1.0f);
    EXPECT_FLOAT_EQ(cloud->shadow_alpha, 0.0f) << x;
    cloud->x = 400.0f;
    cloud->Update(1.0f);
    EXPECT_GT(cloud->shadow_alpha, 0.0f);
  }
  // A far cloud shows no shadow even with 1 as its last argument.
  auto far = TCloud::Create(0.0f, 100.0f, 0, 1);
  far->x = 400.0f;
  far->Update(1.0f);
  EXPECT_FLOAT_EQ(far->shadow_alpha, 0.0f);
}

TEST_F(Clouds, SetCloudsColorTintsEveryCloudOnly) {
  auto a = TCloud::Create(0, 0, 0, 0);
  auto b = TCloud::Create(0, 0, 1, 0);
  auto tint = CreateColor(10, 20, 30);
  // Near and far clouds alike are given the same colour reference.
  TCloud::SetCloudsColor(tint);
  EXPECT_EQ(a->Color, tint);
  EXPECT_EQ(b->Color, tint);
}

// A strict ordering on scale alone: equal clouds and an empty second reference both compare false.
TEST_F(Clouds, SortCloudsPutsLargerCloudsFirstAndComparesNothingElse) {
  auto big = TCloud::Create(0, 0, 0, 0);
  auto small = TCloud::Create(0, 0, 0, 0);
  big->scale = 1.4f;
  small->scale = 0.8f;
  EXPECT_TRUE(TCloud::SortClouds(big, small));
  EXPECT_FALSE(TCloud::SortClouds(small, big));
  EXPECT_FALSE(TCloud::SortClouds(big, big));
  EXPECT_FALSE(TCloud::SortClouds(big, Ref<TVisuals>()));
}

class CloudsCanvas : public PlayEffectsCanvas {};

TEST_F(CloudsCanvas, AreDrawnOnlyByTheirOwnLayerWithAShadowInTheVillageColour) {
  auto image = play_test::Solid(10, 10, 0xFFFFFFFFu);
  auto near = TCloud::Create(0, 0, 1, 1);
  near->image = image;
  near->x = 100.0f;
  near->y = 50.0f;
  near->shadow_y = 300.0f;
  near->scale = 1.2f;
  near->shadow_alpha = 1.0f;
  auto far = TCloud::Create(0, 0, 0, 0);
  far->image = image;
  far->x = 400.0f;
  far->y = 50.0f;
  far->scale = 1.0f;

  // The list's own draw passes leave the clouds undrawn, since their Drawable is 0.
  TVisuals::DrawVisuals_Under();
  TVisuals::DrawVisuals();
  TVisuals::DrawVisuals_Over();
  EXPECT_EQ(Pixel(105, 55), 0u);
  EXPECT_EQ(Pixel(405, 55), 0u);

  CurrentVillage = 2;
  // Only the near layer is drawn: the near cloud and its shadow 250 below it appear, and the far
  // cloud does not.
  TCloud::DrawClouds(1);
  EXPECT_EQ(Pixel(105, 55), 0xFFFFFFu);  // white: the colour's 254 draws untinted
  EXPECT_EQ(Pixel(104, 304), 0x64648Cu);  // the snow village's shadow colour
  EXPECT_EQ(Pixel(405, 55), 0u);
  // Layer 0 draws the far cloud.
  TCloud::DrawClouds(0);
  EXPECT_EQ(Pixel(405, 55), 0xFFFFFFu);
}

// Clouds drift and turn by fractions of a pixel a frame; drawn at whole
// pixels and quarter degrees, the frames between two steps show the same
// picture (and the software renderer's frame reuse redraws nothing there).
TEST_F(CloudsCanvas, ADriftOrTurnUnderHalfAStepLeavesThePictureAsItWas) {
  // Columns of four shades: any shift of where the texels land shows.
  auto image = platform::CreateImage(8, 8, 1, 0);
  // Each texel column holds one of four grey shades, 0x3F3F3F times 1 to 4, repeating across the
  // image.
  auto pixels = std::make_shared<platform::Pixmap>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pixels->WritePixel(x, y, 0xFF000000u | (0x3F3F3Fu * uint32_t(x % 4 + 1)));
  image->SetFrame(0, pixels);
  auto cloud = TCloud::Create(0, 0, 1, 1);
  cloud->image = image;
  // At 7.3 times, each texel covers several pixels, and the shadow is drawn at half alpha in
  // village 2's colour.
  cloud->scale = 7.3f;
  cloud->shadow_alpha = 0.5f;
  CurrentVillage = 2;
  // Redraws only the near layer on a cleared canvas, with the shadow 120 below, and grabs the
  // result; a failed grab gives a 1x1 pixmap.
  const auto picture = [&](float x, float y, float angle) {
    cloud->x = x;
    cloud->y = y;
    cloud->shadow_y = y + 120.0f;
    cloud->angle = angle;
    platform::Cls();
    TCloud::DrawClouds(1);
    platform::PixmapRef p = platform::GrabCanvas();
    return p ? *p : platform::Pixmap(1, 1);
  };
  // 200.2 and 100.3 round to (200, 100), and 10.05 degrees to the quarter 10.0. The three poses
  // tried next round to the same values: 200.45 to 200, 199.6 and 99.7 up, and 10.1 and 9.9 to
  // 10.0.
  const platform::Pixmap first = picture(200.2f, 100.3f, 10.05f);
  for (const auto& [x, y, angle] : {std::tuple{200.45f, 100.1f, 10.1f}, {199.6f, 99.7f, 9.9f}, {200.0f, 100.0f, 10.0f}})
    EXPECT_TRUE(draw_probe::Same(picture(x, y, angle), first)) << "at " << x << ", " << y << ", " << angle << " degrees";
  EXPECT_FALSE(draw_probe::Same(picture(201.0f, 100.0f, 10.0f), first)) << "a whole pixel on";
  EXPECT_FALSE(draw_probe::Same(picture(200.0f, 100.0f, 10.25f), first)) << "a quarter degree on";
}

}  // namespace
}  // namespace kelp
