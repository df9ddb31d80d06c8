/*
 * Tests the TColor type and its free helpers against the platform's draw state. Set and ApplyColor
 * hand a colour to the platform, clamping each channel to 0 through 254 and keeping that clamp in
 * the colour; ApplyColor also hands over alpha when UseAlpha is set. StartColor and EndColor fix a
 * blend's two ends; CalcColor and SetCalcColor work out the colour at time t of total in
 * truncating integers, running on past the end, and BlendSettled tells when later times can no
 * longer change what is drawn. The fixture resets the global draw state around each test, so
 * colour and alpha set by one test never reach the next.
 */
#include "framework/core/color.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/graphics_state.h"

using namespace kelp;

namespace {

class ColorTest : public ::testing::Test {
 protected:
  // The draw state is global, so a test that sets alpha 0.9 would otherwise change what the next
  // test reads back.
  void SetUp() override { platform::ResetDrawState(); }
  void TearDown() override { platform::ResetDrawState(); }
  // Reads back what the platform was last given, which is what was drawn, not the TColor's own
  // fields.
  static void ExpectDrawColor(int r, int g, int b) {
    int dr, dg, db;
    platform::GetColor(dr, dg, db);
    EXPECT_EQ(dr, r);
    EXPECT_EQ(dg, g);
    EXPECT_EQ(db, b);
  }
};

}  // namespace

TEST_F(ColorTest, SetLimitsChannelsTo0Through254AndKeepsTheLimits) {
  auto white = CreateColor(255, 255, 255);
  white->Set();
  ExpectDrawColor(254, 254, 254);
  EXPECT_EQ(white->r, 254);
  EXPECT_EQ(white->g, 254);
  EXPECT_EQ(white->b, 254);

  // -20 clamps to 0 and 300 to 254, and the clamped value stays in r.
  auto c = TColor::Create(-20, 300, 100);
  c->Set();
  ExpectDrawColor(0, 254, 100);
  EXPECT_EQ(c->r, 0);
}

TEST_F(ColorTest, SetAppliesAlphaOnlyWithUseAlpha) {
  // Set on a colour without UseAlpha leaves this 0.9 in place.
  platform::SetAlpha(0.9f);
  CreateColor(1, 2, 3)->Set();
  EXPECT_FLOAT_EQ(platform::GetAlpha(), 0.9f);
  auto c = CreateColorAlpha(1, 2, 3, 0.25f);
  EXPECT_EQ(c->UseAlpha, 1);
  EXPECT_FLOAT_EQ(c->a0, 0.25f);
  ApplyColor(c);
  EXPECT_FLOAT_EQ(platform::GetAlpha(), 0.25f);
  ExpectDrawColor(1, 2, 3);
}

TEST_F(ColorTest, CalcColorBlendsInTruncatingIntegers) {
  struct Case {
    int t, total;
    int r, g, b;
    float a;
    int fulltime;
  };
  // At t 500 of 1000, red is 255 * 500 / 1000 = 127.5, truncated to 127; at 1500 it is 382, as
  // CalcColor does not clamp, and fulltime turns 1 once t reaches total.
  const Case cases[] = {
      {0, 1000, 0, 0, 0, 0.0f, 0},
      {500, 1000, 127, 50, 5, 0.5f, 0},
      {999, 1000, 254, 99, 9, 0.999f, 0},
      {1000, 1000, 255, 100, 10, 1.0f, 1},
      {1500, 1000, 382, 150, 15, 1.5f, 1},  // runs on past the end colour
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.t);
    TColor c;
    c.StartColor(0, 0, 0, 0.0f);
    c.EndColor(255, 100, 10, 1.0f);
    c.CalcColor(k.t, k.total);
    EXPECT_EQ(c.r, k.r);
    EXPECT_EQ(c.g, k.g);
    EXPECT_EQ(c.b, k.b);
    EXPECT_FLOAT_EQ(c.a, k.a);
    EXPECT_EQ(c.fulltime, k.fulltime);
  }
}

// A blend is drawn again at each later time, also past its end (a particle
// kept behind a box outlives its life): it has settled only once every part
// that changes has run into its limit, or it has faded to nothing.
TEST_F(ColorTest, ABlendSettlesOnceEveryChangingPartReachedItsLimit) {
  struct Case {
    const char* what;
    int red0, red1;
    float a0, a1;
    int useAlpha, t, total;
    bool settled;
  };
  // In "run into white", red at 1100 of 1000 is 220, still able to grow, while at 1300 it is 260,
  // past the 254 that Set keeps; with UseAlpha 0 a fade does not count as change.
  const Case cases[] = {
      {"no time to blend over", 0, 255, 1.0f, 0.0f, 1, 500, 0, true},
      {"nothing changes", 100, 100, 1.0f, 1.0f, 1, 500, 1000, true},
      {"on its way", 0, 255, 1.0f, 1.0f, 1, 500, 1000, false},
      {"past its end, short of white", 0, 200, 1.0f, 1.0f, 1, 1100, 1000, false},
      {"run into white", 0, 200, 1.0f, 1.0f, 1, 1300, 1000, true},
      {"run into black", 200, 100, 1.0f, 1.0f, 1, 2000, 1000, true},
      {"fading", 100, 100, 1.0f, 0.0f, 1, 900, 1000, false},
      {"faded to nothing, its colour still running", 0, 255, 1.0f, 0.0f, 1, 1000, 1000, true},
      {"a fade it does not apply", 100, 100, 1.0f, 0.0f, 0, 900, 1000, true},
      {"brightened to full", 100, 100, 0.5f, 1.0f, 1, 1000, 1000, true},
      {"brightening", 100, 100, 0.5f, 1.0f, 1, 900, 1000, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TColor c;
    c.StartColor(k.red0, 50, 50, k.a0);
    c.EndColor(k.red1, 50, 50, k.a1);
    c.UseAlpha = k.useAlpha;
    EXPECT_EQ(c.BlendSettled(k.t, k.total), k.settled);
  }
}

TEST_F(ColorTest, EndColorKeepsEachChannelInItsField) {
  TColor c;
  c.EndColor(1, 2, 3, 0.5f);
  EXPECT_EQ(c.r1, 1);
  EXPECT_EQ(c.g1, 2);
  EXPECT_EQ(c.b1, 3);
  EXPECT_FLOAT_EQ(c.a1, 0.5f);
}

// A zero total would divide by zero; the current colour and fulltime must stay as they were.
TEST_F(ColorTest, CalcColorWithZeroTotalChangesNothing) {
  auto c = CreateColor(10, 20, 30);
  c->EndColor(200, 200, 200, 1.0f);
  c->fulltime = 0;
  c->CalcColor(500, 0);
  EXPECT_EQ(c->r, 10);
  EXPECT_EQ(c->g, 20);
  EXPECT_EQ(c->b, 30);
  EXPECT_EQ(c->fulltime, 0);
}

TEST_F(ColorTest, SetCalcColorFarPastTheEndStaysInRange) {
  auto c = CreateColor(0, 255, 0);
  c->EndColor(255, 0, 255, 1.0f);
  // Even so, the drawn colour must land on the end colour clamped to 254.
  c->SetCalcColor(INT_MAX, 1);  // the product would overflow an int
  ExpectDrawColor(254, 0, 254);
  EXPECT_EQ(c->fulltime, 1);
}

TEST_F(ColorTest, SetNewColorChangesOnlyTheCurrentColour) {
  auto c = CreateColor(10, 20, 30);
  c->SetNewColor(40, 50, 60);
  EXPECT_EQ(c->r, 40);
  EXPECT_EQ(c->b, 60);
  EXPECT_EQ(c->r0, 10);
  EXPECT_EQ(c->b0, 30);
}

TEST_F(ColorTest, CreateSetsOnlyTheCurrentColour) {
  auto c = TColor::Create(10, 20, 30);
  EXPECT_EQ(c->g, 20);
  EXPECT_EQ(c->r0, 0);
  EXPECT_EQ(c->UseAlpha, 0);
  auto d = CreateColor(10, 20, 30);
  EXPECT_EQ(d->r0, 10);
  EXPECT_EQ(d->g0, 20);
  EXPECT_EQ(d->b0, 30);
  EXPECT_EQ(d->UseAlpha, 0);
}

TEST_F(ColorTest, OffsetColorShiftsCurrentAndStartAndDropsTheEnd) {
  auto src = CreateColorAlpha(100, 110, 120, 0.5f);
  src->EndColor(1, 2, 3, 1.0f);
  src->fulltime = 1;
  // Subtracts 30 from the current and start channels into a new colour, copies alpha and UseAlpha,
  // zeroes the end and fulltime, and leaves the source as it was.
  auto c = OffsetColor(src, -30);
  ASSERT_TRUE(c);
  EXPECT_NE(c, src);
  EXPECT_EQ(c->r, 70);
  EXPECT_EQ(c->g, 80);
  EXPECT_EQ(c->b, 90);
  EXPECT_EQ(c->r0, 70);
  EXPECT_EQ(c->b0, 90);
  EXPECT_FLOAT_EQ(c->a, 0.5f);
  EXPECT_FLOAT_EQ(c->a0, 0.5f);
  EXPECT_EQ(c->UseAlpha, 1);
  EXPECT_EQ(c->r1, 0);
  EXPECT_FLOAT_EQ(c->a1, 0.0f);
  EXPECT_EQ(c->fulltime, 0);
  EXPECT_EQ(src->r, 100);
}

TEST_F(ColorTest, NullColourIsHarmless) {
  platform::SetColor(5, 6, 7);
  // With a null colour the draw colour set above stays, and OffsetColor gives back null.
  ApplyColor(nullptr);
  ExpectDrawColor(5, 6, 7);
  EXPECT_EQ(OffsetColor(nullptr, 10), nullptr);
}

TEST_F(ColorTest, SharedColoursHaveTheirValuesAndAreRecreated) {
  InitColors();
  struct Case {
    // A reference to the shared Ref, so each case sees the object InitColors installed.
    const Ref<TColor>& c;
    int r, g, b;
  };
  const Case cases[] = {
      {ColorPeach, 252, 187, 143}, {ColorCream, 255, 230, 180}, {ColorWhite, 255, 255, 255}, {ColorDark, 10, 10, 30}};
  for (const Case& k : cases) {
    ASSERT_TRUE(k.c);
    EXPECT_EQ(k.c->r, k.r);
    EXPECT_EQ(k.c->g, k.g);
    EXPECT_EQ(k.c->b, k.b);
    EXPECT_EQ(k.c->r0, k.r);
    EXPECT_EQ(k.c->UseAlpha, 0);
  }
  // Since Set clamps the shared white to 254, reading 255 after the second InitColors shows it
  // rebuilds the shared colours.
  ColorWhite->Set();  // limits the shared colour to 254
  InitColors();
  EXPECT_EQ(ColorWhite->r, 255);
}
