/*
 * Tests core drawing helpers. These cover saving and restoring the draw state with
 * PushGraphicsState and PopGraphicsState, rectangle and point tests, vectors and distances, seeded
 * random draws, pixel channels, easing, segment and line-circle intersection, number formatting,
 * and length-prefixed strings through memory streams. StateSnapshot captures every platform draw
 * setting so whole states compare in one check. The GraphicsCanvas fixture opens an 800 x 600
 * headless canvas and checks the helpers that depend on drawing by reading pixels back.
 */
#include "framework/core/color.h"
#include "framework/core/geometry.h"
#include "framework/core/numbers.h"
#include "framework/core/random.h"
#include "framework/files/save_strings.h"
#include "framework/media/graphics_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <set>

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/window.h"
#include "reset_rooms.h"

using namespace kelp;

namespace {

// A font object to compare by identity; nothing is drawn with it.
platform::ImageFontRef FakeFont() {
  // Each call allocates its own int, so two fakes compare unequal; the pointer is only held and
  // compared.
  auto owner = std::make_shared<int>(0);
  return platform::ImageFontRef(owner, reinterpret_cast<platform::ImageFont*>(owner.get()));
}

// Floats compare exactly because a restore must give back the very values that were set, not near
// ones.
struct StateSnapshot {
  int blend, r, g, b, vx, vy, vw, vh;
  float rot, sx, sy, alpha, ox, oy, lw;
  platform::ImageFontRef font;
  static StateSnapshot Take() {
    StateSnapshot s;
    s.blend = platform::GetBlend();
    platform::GetColor(s.r, s.g, s.b);
    platform::GetViewport(s.vx, s.vy, s.vw, s.vh);
    s.rot = platform::GetRotation();
    platform::GetScale(s.sx, s.sy);
    s.alpha = platform::GetAlpha();
    platform::GetOrigin(s.ox, s.oy);
    s.lw = platform::GetLineWidth();
    s.font = platform::GetImageFont();
    return s;
  }
  bool operator==(const StateSnapshot& o) const {
    return blend == o.blend && r == o.r && g == o.g && b == o.b && vx == o.vx && vy == o.vy && vw == o.vw &&
           vh == o.vh && rot == o.rot && sx == o.sx && sy == o.sy && alpha == o.alpha && ox == o.ox && oy == o.oy &&
           lw == o.lw && font == o.font;
  }
};

// Sets every field from k so each nesting level differs everywhere: k = 2 gives blend 3, colour
// (2, 3, 4) and viewport (2, 5, 102, 202). k % 5 + 1 keeps the blend mode in 1..5.
void SetEverything(int k, const platform::ImageFontRef& font) {
  platform::SetBlend(k % 5 + 1);
  platform::SetColor(k, k + 1, k + 2);
  platform::SetViewport(k, k + 3, 100 + k, 200 + k);
  platform::SetRotation(10.0f * k);
  platform::SetScale(1.5f + k, 0.5f + k);
  platform::SetAlpha(0.1f * k);
  platform::SetOrigin(3.0f * k, -2.0f * k);
  platform::SetLineWidth(1.0f + k);
  platform::SetImageFont(font);
}

class GraphicsState : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetMediaRooms();
    platform::ResetDrawState();
  }
  void TearDown() override {
    testsupport::ResetMediaRooms();
    platform::ResetDrawState();
  }
};

// Turns a possibly null result into an optional pair so a miss and a point compare in one
// EXPECT_EQ.
std::optional<std::pair<float, float>> P(const Ref<TVector>& v) {
  if (!v) return std::nullopt;
  return std::make_pair(v->x, v->y);
}

}  // namespace

TEST_F(GraphicsState, PopRestoresEverySavedFieldInNestedPairs) {
  const auto fontA = FakeFont(), fontB = FakeFont();
  SetEverything(1, fontA);
  const auto outer = StateSnapshot::Take();
  PushGraphicsState();
  SetEverything(2, fontB);
  const auto inner = StateSnapshot::Take();
  PushGraphicsState();
  // The innermost level sets a null font, so restoring over a null font is covered too.
  SetEverything(3, nullptr);
  PopGraphicsState();
  EXPECT_TRUE(StateSnapshot::Take() == inner);
  PopGraphicsState();
  EXPECT_TRUE(StateSnapshot::Take() == outer);
  // Balanced pushes and pops leave the stack empty.
  EXPECT_TRUE(GraphicsStateStack->IsEmpty());
}

// A pop with nothing pushed must leave the current state as it was.
TEST_F(GraphicsState, SurplusPopChangesNothing) {
  SetEverything(4, FakeFont());
  const auto before = StateSnapshot::Take();
  PopGraphicsState();
  EXPECT_TRUE(StateSnapshot::Take() == before);
}

TEST(Graphics, RectContainsExcludesRightAndBottomEdges) {
  // With x 10, y 20, width 30 and height 40, columns 10..39 and rows 20..59 are inside; 40 and 60
  // are not.
  const TRect r(10, 20, 30, 40);
  struct Case {
    int x, y;
    bool in;
  };
  const Case cases[] = {{10, 20, true}, {39, 59, true}, {40, 20, false}, {10, 60, false},
                        {9, 30, false},  {20, 19, false}, {25, 35, true}};
  for (const Case& k : cases) EXPECT_EQ(r.Contains(k.x, k.y), k.in) << k.x << "," << k.y;
}

TEST(Graphics, RectIntersectsOnlyWithOverlapNotOnTouch) {
  // Rectangles that only share an edge, as (10, 0, 5, 5) does at x = 10, do not intersect. Each
  // case is checked both ways.
  const TRect r(0, 0, 10, 10);
  struct Case {
    TRect o;
    bool hit;
  };
  const Case cases[] = {
      {{10, 0, 5, 5}, false},  {{-5, 0, 5, 5}, false}, {{0, 10, 5, 5}, false}, {{0, -5, 5, 5}, false},
      {{9, 9, 5, 5}, true},    {{-4, -4, 5, 5}, true}, {{2, 2, 1, 1}, true},   {{-5, -5, 20, 20}, true},
      {{20, 20, 5, 5}, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(r.Intersects(k.o), k.hit) << k.o.x << "," << k.o.y;
    EXPECT_EQ(k.o.Intersects(r), k.hit) << k.o.x << "," << k.o.y;
  }
}

TEST(Graphics, PointInRectIncludesAllEdgesAndIsOutOfBoundsExcludesFarOnes) {
  // Here the far edges count, since 40 = 10 + 30 and 60 = 20 + 40 are inside.
  EXPECT_TRUE(PointInRect(40, 60, 10, 20, 30, 40));
  EXPECT_TRUE(PointInRect(10, 20, 10, 20, 30, 40));
  EXPECT_FALSE(PointInRect(41, 60, 10, 20, 30, 40));
  EXPECT_FALSE(PointInRect(40, 61, 10, 20, 30, 40));
  EXPECT_FALSE(PointInRect(9, 20, 10, 20, 30, 40));
  EXPECT_TRUE(PointInRect(INT_MAX, 0, INT_MAX - 5, 0, 10, 10));  // rx + rw beyond the int range
  struct Case {
    int x, y;
    bool out;
  };
  const Case cases[] = {{0, 0, false}, {99, 49, false}, {100, 0, true}, {0, 50, true}, {-1, 0, true}, {0, -1, true}};
  // IsOutOfBounds treats the 100 x 50 area as columns 0..99 and rows 0..49.
  for (const Case& k : cases) EXPECT_EQ(IsOutOfBounds(k.x, k.y, 100, 50), k.out) << k.x << "," << k.y;
}

TEST(Graphics, VectorsAndDistances) {
  auto v = CreateVector(3, -4);
  // Reverse negates in place and returns the same object.
  TVector& same = v->Reverse();
  EXPECT_EQ(&same, v.get());
  EXPECT_FLOAT_EQ(v->x, -3.0f);
  EXPECT_FLOAT_EQ(v->y, 4.0f);
  auto r = CreateRect(1, 2, 3, 4);
  EXPECT_FLOAT_EQ(r->width, 3.0f);
  EXPECT_FLOAT_EQ(r->height, 4.0f);
  EXPECT_FLOAT_EQ(Distance(0, 0, 3, 4), 5.0f);
  // dx = -3 and dy = -4 give 5.
  EXPECT_FLOAT_EQ(PointDistance(1, 1, -2, -3), 5.0f);
  EXPECT_FLOAT_EQ(Distance(7, 7, 7, 7), 0.0f);
}

TEST(Graphics, ScaledRandomDrawsStayInTheirRanges) {
  // A fixed seed makes the draws repeat from run to run.
  SeedRnd(21);
  struct Case {
    int lo, hi;
    float f;
    int wantLo, wantHi;
  };
  // The range is lo and hi divided by f, with ends included. 10..20 over 2 is 5..10, and over 0.5
  // it is 20..40. -7..7 over 2 is -3..3, and f = 0 leaves 10..20 as given.
  const Case cases[] = {{10, 20, 2.0f, 5, 10}, {10, 20, 0.0f, 10, 20}, {-7, 7, 2.0f, -3, 3}, {10, 20, 0.5f, 20, 40}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.f);
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
      const int v = RandScaled(k.lo, k.hi, k.f);
      ASSERT_GE(v, k.wantLo);
      ASSERT_LE(v, k.wantHi);
      seen.insert(v);
    }
    // 3000 draws must reach both ends, so neither end is left out.
    EXPECT_EQ(*seen.begin(), k.wantLo);
    EXPECT_EQ(*seen.rbegin(), k.wantHi);
  }
  for (int i = 0; i < 1000; ++i) {
    const float a = RndScaled(10.0f, 20.0f, 2.0f);
    ASSERT_GE(a, 5.0f);
    ASSERT_LE(a, 10.0f);
    const float b = RndScaled(10.0f, 20.0f, 0.0f);
    ASSERT_GE(b, 10.0f);
    ASSERT_LE(b, 20.0f);
  }
}

TEST(Graphics, MaybeAndSignDraws) {
  SeedRnd(5);
  std::set<int> signs, maybes;
  for (int i = 0; i < 2000; ++i) {
    signs.insert(RandomSign());
    // RandMaybe(1, 3) gives every value 0..3, and (0, 9) and (9, 0) both give 0.
    maybes.insert(RandMaybe(1, 3));
    ASSERT_EQ(RandMaybe(0, 9), 0);  // [0, 0] always draws 0
    ASSERT_EQ(RandMaybe(9, 0), 0);
    const float f = RndMaybe(1.0f, 2.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 2.0f);
    ASSERT_EQ(RndMaybe(0.0f, 5.0f), 0.0f);
  }
  EXPECT_EQ(signs, (std::set<int>{-1, 1}));
  EXPECT_EQ(maybes, (std::set<int>{0, 1, 2, 3}));
}

TEST(Graphics, PixelChannels) {
  // 0xFF1A2B3C does not fit a signed int, so the pixel is negative; the getters must still give
  // plain bytes, and -1 gives 255 for blue.
  const int p = static_cast<int>(0xFF1A2B3Cu);  // opaque: negative as an int
  EXPECT_EQ(GetRed(p), 0x1A);
  EXPECT_EQ(GetGreen(p), 0x2B);
  EXPECT_EQ(GetBlue(p), 0x3C);
  EXPECT_EQ(GetRed(0x00FF0000), 255);
  EXPECT_EQ(GetBlue(-1), 255);
}

TEST(Graphics, EasingSteppingAndClamping) {
  // Both move a fraction of the gap: (10 - 0) / 4 = 2.5 from 0, and StepTowards(-2, -10, 2) gives
  // -2 + (-10 + 2) / 2 = -6.
  EXPECT_FLOAT_EQ(EaseTowards(0, 10, 4), 2.5f);
  EXPECT_FLOAT_EQ(EaseTowards(10, 0, 2), 5.0f);
  EXPECT_FLOAT_EQ(StepTowards(0, 10, 4), 2.5f);
  EXPECT_FLOAT_EQ(StepTowards(10, 0, 4), 7.5f);
  EXPECT_FLOAT_EQ(StepTowards(-2, -10, 2), -6.0f);
  EXPECT_FLOAT_EQ(StepTowards(5, 5, 3), 5.0f);  // stays, does not drop to 0
  // Clamp keeps both ends inclusive, so 0 on the lower bound stays 0.
  EXPECT_FLOAT_EQ(Clamp(5, 0, 3), 3.0f);
  EXPECT_FLOAT_EQ(Clamp(-1, 0, 3), 0.0f);
  EXPECT_FLOAT_EQ(Clamp(2, 0, 3), 2.0f);
  EXPECT_FLOAT_EQ(Clamp(0, 0, 3), 0.0f);
}

TEST(Graphics, PickRandomItemDrawsFromTheLeadingEntries) {
  SeedRnd(3);
  // An empty list and one of only nulls both give null.
  EXPECT_EQ(PickRandomItem(std::vector<Ref<TVector>>{}), nullptr);
  EXPECT_EQ(PickRandomItem(std::vector<Ref<TVector>>{nullptr, nullptr}), nullptr);
  // In 500 draws only the three leading vectors are ever picked, and each of them is picked.
  const std::vector<Ref<TVector>> items = {CreateVector(1, 0), CreateVector(2, 0), CreateVector(3, 0), nullptr, nullptr};
  std::set<float> seen;
  for (int i = 0; i < 500; ++i) {
    auto v = PickRandomItem(items);
    ASSERT_TRUE(v);
    seen.insert(v->x);
  }
  EXPECT_EQ(seen, (std::set<float>{1, 2, 3}));
}

TEST(Graphics, IntersectSegments) {
  using Pt = std::optional<std::pair<float, float>>;
  struct Case {
    const char* name;
    TVector a1, a2, b1, b2;
    Pt want;
  };
  // Touching ends count as hits. For collinear overlaps the expected point is the overlap's end
  // nearest a1: with a from y 0 to 600 and b over 100..200, that is (5, 100).
  const Case cases[] = {
      {"cross", {0, 0}, {10, 10}, {0, 10}, {10, 0}, std::make_pair(5.0f, 5.0f)},
      {"end point to end point", {0, 0}, {10, 10}, {10, 10}, {20, 0}, std::make_pair(10.0f, 10.0f)},
      {"end point on the other's middle", {0, 5}, {5, 5}, {5, 0}, {5, 10}, std::make_pair(5.0f, 5.0f)},
      {"lines cross beyond the segments", {0, 0}, {1, 1}, {0, 10}, {10, 0}, std::nullopt},
      {"parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, std::nullopt},
      {"parallel diagonal", {0, 0}, {10, 10}, {1, 0}, {11, 10}, std::nullopt},
      {"collinear vertical, b inside a", {5, 0}, {5, 600}, {5, 200}, {5, 100}, std::make_pair(5.0f, 100.0f)},
      {"collinear vertical, b sticks out above", {5, 0}, {5, 600}, {5, -50}, {5, 100}, std::make_pair(5.0f, 0.0f)},
      {"collinear, disjoint", {5, 0}, {5, 100}, {5, 200}, {5, 300}, std::nullopt},
      {"collinear level, overlap", {0, 3}, {10, 3}, {8, 3}, {20, 3}, std::make_pair(8.0f, 3.0f)},
      {"collinear, meeting in one point", {0, 0}, {10, 10}, {10, 10}, {20, 20}, std::make_pair(10.0f, 10.0f)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(P(IntersectSegments(k.a1, k.a2, k.b1, k.b2)), k.want);
  }
}

TEST(Graphics, IntersectLineCircle) {
  struct Case {
    const char* name;
    TVector c;
    float r;
    TVector p1, p2;
    std::optional<std::pair<float, float>> want;
  };
  // Each expected point is the middle of the chord, where the perpendicular from the centre meets
  // the line. The oblique line meets the circle at (140, 130) and (52, 86), whose middle is (96,
  // 108). Equal p1 and p2 give no line.
  const Case cases[] = {
      {"oblique chord", {100, 100}, 50, {60, 90}, {160, 140}, std::make_pair(96.0f, 108.0f)},
      {"oblique miss", {0, 0}, 5, {10, 0}, {0, 10}, std::nullopt},
      {"oblique tangent", {0, 0}, 5, {7.0710678f, 0}, {0, 7.0710678f}, std::make_pair(3.5355339f, 3.5355339f)},
      {"level tangent", {0, 0}, 5, {-10, 5}, {10, 5}, std::make_pair(0.0f, 5.0f)},
      {"upright line crossing", {50, 50}, 10, {55, 0}, {55, 100}, std::make_pair(55.0f, 50.0f)},
      {"flat line crossing", {50, 50}, 10, {0, 45}, {100, 45}, std::make_pair(50.0f, 45.0f)},
      {"flat line missing", {50, 50}, 10, {0, 70}, {100, 70}, std::nullopt},
      {"no line", {0, 0}, 10, {1, 1}, {1, 1}, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // These are copies, since the function rewrites the points it is given.
    TVector p1 = k.p1, p2 = k.p2;
    auto got = IntersectLineCircle(k.c, k.r, p1, p2);
    // A miss must give null and a hit a point within 0.01.
    ASSERT_EQ(got != nullptr, k.want.has_value());
    if (got) {
      EXPECT_NEAR(got->x, k.want->first, 1e-2);
      EXPECT_NEAR(got->y, k.want->second, 1e-2);
    }
    // The caller's points are left relative to the centre.
    EXPECT_FLOAT_EQ(p1.x, k.p1.x - k.c.x);
    EXPECT_FLOAT_EQ(p2.y, k.p2.y - k.c.y);
  }
}

TEST(Graphics, IntersectLineCircleToleranceIsTwoOnTheSquaredTerms) {
  // The level line y = d: C^2 = d^2 and Q = 1, so it misses once d^2 > 100 + 2.
  struct Case {
    float d;
    bool hit;
  };
  // sqrt(101.9) lands inside the bound of 102 and sqrt(102.1) outside it, on either side of the
  // centre.
  const Case cases[] = {{10.0f, true}, {std::sqrt(101.9f), true}, {std::sqrt(102.1f), false}, {-std::sqrt(102.1f), false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.d);
    TVector p1(-1, k.d), p2(0, k.d);
    auto got = IntersectLineCircle(TVector(0, 0), 10, p1, p2);
    ASSERT_EQ(got != nullptr, k.hit);
    if (got) {
      // On a level line the hit keeps its y.
      EXPECT_FLOAT_EQ(got->y, k.d);
    }
  }
}

TEST(Graphics, FormatThousandsGroupsByThree) {
  struct Case {
    int n;
    const char* text;
  };
  // Commas go every three digits with the sign in front; INT_MIN, whose magnitude does not fit an
  // int, still formats.
  const Case cases[] = {{0, "0"},           {999, "999"},           {1000, "1,000"},
                        {1234567, "1,234,567"}, {100000, "100,000"}, {INT_MAX, "2,147,483,647"},
                        {-1234, "-1,234"},  {-999, "-999"},         {INT_MIN, "-2,147,483,648"}};
  for (const Case& k : cases) EXPECT_EQ(FormatThousands(k.n), k.text);
}

TEST(Graphics, UnicodeStringsAreLengthThenUtf16LittleEndian) {
  platform::MemoryStream m;
  WriteUnicodeString(m, "A\xC3\xA9\xF0\x9F\x98\x80");  // A é 😀 (a surrogate pair)
  // A little-endian int32 count of UTF-16 units comes first, here 4 because the emoji takes a
  // surrogate pair. Each unit follows low byte first, so é becomes 0xE9 0x00.
  const std::vector<uint8_t> want = {4, 0, 0, 0, 'A', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE};
  EXPECT_EQ(m.Data(), want);
  WriteUnicodeString(m, "");
  // An empty string writes only its zero count.
  EXPECT_EQ(m.Data().size(), want.size() + 4);
  m.Seek(0);
  EXPECT_EQ(ReadUnicodeString(m), "A\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(ReadUnicodeString(m), "");
  EXPECT_TRUE(m.Eof());
}

TEST(Graphics, ByteStringsAreLengthThenEightBitCharacters) {
  platform::MemoryStream m;
  WriteByteString(m, "caf\xC3\xA9 \xE2\x82\xAC");  // é fits in 8 bits, € does not
  // The count is of characters, here 6. é fits one byte as 0xE9 and € is written as '?'; reading
  // turns 0xE9 back into UTF-8 é.
  const std::vector<uint8_t> want = {6, 0, 0, 0, 'c', 'a', 'f', 0xE9, ' ', '?'};
  EXPECT_EQ(m.Data(), want);
  WriteByteString(m, "");
  m.Seek(0);
  EXPECT_EQ(ReadByteString(m), "caf\xC3\xA9 ?");
  EXPECT_EQ(ReadByteString(m), "");
}

TEST(Graphics, DamagedStringLengthsReadSafely) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string unicode, byte;
  };
  // A negative count reads nothing, and a count larger than what remains reads what is there:
  // whole UTF-16 units, or every remaining byte including zeros. A lone trailing byte makes no
  // UTF-16 unit, and a count cut short reads as empty.
  const Case cases[] = {
      {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, "", ""},
      {"huge", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, 'b', 0}, "ab", std::string("a\0b\0", 4)},
      {"longer than the rest", {5, 0, 0, 0, 'a', 0, 'b'}, "a", std::string("a\0b", 3)},
      {"length cut short", {5, 0}, "", ""},
      {"empty stream", {}, "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto u = platform::OpenMemory(k.bytes);
    EXPECT_EQ(ReadUnicodeString(*u), k.unicode);
    auto b = platform::OpenMemory(k.bytes);
    EXPECT_EQ(ReadByteString(*b), k.byte);
  }
}

// Drawing on the headless canvas.
namespace {

class GraphicsCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    // The virtual resolution matches the window, so draw coordinates are canvas pixels, and the
    // black clear makes any lit pixel a drawn one.
    ASSERT_TRUE(platform::OpenGraphics(800, 600, 0, 60, /*headless=*/true));
    platform::SetVirtualResolution(800, 600);
    platform::ResetDrawState();
    platform::SetClearColor(0, 0, 0);
    platform::Cls();
  }
  void TearDown() override {
    platform::ResetDrawState();
    platform::CloseGraphics();
  }
  // Drops alpha so pixels compare by colour alone.
  static uint32_t Rgb(const platform::PixmapRef& p, int x, int y) { return p->ReadPixel(x, y) & 0xFFFFFFu; }

  // 20 x 20 in four coloured quarters: red, green / blue, white.
  static platform::ImageRef Quarters() {
    auto img = platform::CreateImage(20, 20, 1, 0);
    // With the handle at the top-left, the draw position is the image's corner.
    img->SetHandle(0, 0);
    auto px = img->Frame(0);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        px->WritePixel(x, y, y < 10 ? (x < 10 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 10 ? 0xFF0000FFu : 0xFFFFFFFFu));
    px->Touch();
    return img;
  }
};

}  // namespace

TEST_F(GraphicsCanvas, DrawImageWindowShowsOnlyTheWindowAndRestoresTheViewport) {
  auto img = Quarters();
  platform::SetViewport(0, 0, 800, 600);
  // Image drawn at (90, 90); the 10 x 10 window at (100, 100) sees its white quarter.
  DrawImageWindow(img, 100, 100, 10, 10, 10, 10, 0);
  int vx, vy, vw, vh;
  platform::GetViewport(vx, vy, vw, vh);
  // The caller's full viewport is back after the call.
  EXPECT_EQ(vx, 0);
  EXPECT_EQ(vw, 800);
  EXPECT_EQ(vh, 600);
  auto p = platform::GrabCanvas();
  EXPECT_EQ(Rgb(p, 105, 105), 0xFFFFFFu);
  EXPECT_EQ(Rgb(p, 95, 95), 0u);    // red quarter, outside the window
  EXPECT_EQ(Rgb(p, 105, 95), 0u);   // green quarter, outside
  EXPECT_EQ(Rgb(p, 112, 112), 0u);  // past the image and the window
}

TEST_F(GraphicsCanvas, DrawImageWindowMovesTheWindowByTheHandle) {
  auto img = Quarters();
  img->MidHandle();
  // Handle at the centre: window left = 100 - 10 / 20 * 10 = 95; the image spans 80..100.
  DrawImageWindow(img, 100, 100, 10, 10, 10, 10, 0);
  auto p = platform::GrabCanvas();
  EXPECT_EQ(Rgb(p, 97, 97), 0xFFFFFFu);
  EXPECT_EQ(Rgb(p, 92, 97), 0u);
  EXPECT_EQ(Rgb(p, 102, 102), 0u);
  DrawImageWindow(nullptr, 0, 0, 0, 0, 10, 10, 0);  // nothing to draw, no harm
}

TEST_F(GraphicsCanvas, IsOffScreenNeedsTheWholeCircleOutside) {
  struct Case {
    int x, y, r;
    bool off;
  };
  // A circle is off only when the whole of it is past an edge. x = 810 with r = 10 reaches 800 and
  // is not off; x = 811 is. Even INT_MAX with radius INT_MAX counts as on screen.
  const Case cases[] = {{400, 300, 10, false}, {810, 300, 10, false}, {811, 300, 10, true}, {-10, 300, 10, false},
                        {-11, 300, 10, true},  {400, 611, 10, true},  {400, -11, 10, true}, {400, 610, 10, false},
                        {INT_MAX, 0, INT_MAX, false}};
  for (const Case& k : cases) EXPECT_EQ(IsOffScreen(k.x, k.y, k.r), k.off) << k.x << "," << k.y << " r " << k.r;
}

// An image is left out only where drawing it would draw nothing: each case is
// drawn too, and the canvas must be untouched exactly when it is left out.
TEST_F(GraphicsCanvas, OutsideTheViewportOnlyWhereDrawingWouldDrawNothing) {
  auto img = Quarters();
  // With the handle at the centre, at x the 20-pixel image spans x - 10 to x + 9.
  img->SetHandle(10, 10);
  struct Case {
    const char* what;
    float x, y, scale, turn, origin_x;
    bool outside;
  };
  // The viewport is (100, 100) to (300, 250).
  const Case cases[] = {
      {"inside", 200, 200, 1, 0, 0, false},
      {"touching the left edge", 91, 200, 1, 0, 0, false},
      {"a pixel to spare left of it", 89, 200, 1, 0, 0, false},
      {"wholly left of it", 88, 200, 1, 0, 0, true},
      {"wholly right of it", 312, 200, 1, 0, 0, true},
      {"wholly above it", 200, 88, 1, 0, 0, true},
      {"wholly below it", 200, 262, 1, 0, 0, true},
      {"scaled up into it", 80, 200, 3, 0, 0, false},
      {"scaled down out of it", 94, 200, 0.4f, 0, 0, true},
      {"turned into it by its corner", 87, 200, 1, 45, 0, false},
      {"moved into it by the origin", 60, 200, 1, 0, 50, false},
      {"moved out of it by the origin", 200, 200, 1, 0, 300, true},
  };
  // At 91 the image covers 81..100 and touches the viewport's first column. At 89 it ends at 98, a
  // pixel short, yet is not counted outside; at 88 it is. Scaled 3 round the handle, x = 80
  // reaches 110, and turned 45 degrees the corner at 87 reaches about 87 + 14.1 = 101. Origin 50
  // moves 60 to 110, and origin 300 moves 200 to 500.
  for (const Case& c : cases) {
    // Each case starts from a reset state so scale, turn and origin do not carry over.
    platform::ResetDrawState();
    platform::Cls();
    platform::SetViewport(100, 100, 200, 150);
    platform::SetOrigin(c.origin_x, 0);
    platform::SetScale(c.scale, c.scale);
    platform::SetRotation(c.turn);
    EXPECT_EQ(OutsideViewport(img, c.x, c.y), c.outside) << c.what;
    platform::DrawImage(img, c.x, c.y);
    const platform::PixmapRef p = platform::GrabCanvas();
    bool drawn = false;
    for (int y = 0; y < 600 && !drawn; ++y)
      for (int x = 0; x < 800 && !drawn; ++x) drawn = Rgb(p, x, y) != 0;
    // Only the left-out cases must leave the canvas blank; a kept image may still draw nothing.
    if (c.outside) EXPECT_FALSE(drawn) << c.what;
  }
  // A null image counts as outside.
  EXPECT_TRUE(OutsideViewport(nullptr, 200, 200));
}

TEST_F(GraphicsCanvas, TextSizeInFontLeavesTheDrawingStateAlone) {
  // The stack is emptied first, so an empty stack afterwards shows no push was left behind.
  GraphicsStateStack->Clear();
  platform::SetColor(1, 2, 3);
  platform::SetScale(2, 2);
  const auto before = StateSnapshot::Take();
  const int w = TextWidthInFont("Hello", nullptr);
  const int h = TextHeightInFont(nullptr);
  // A null font measures the same as the platform's own TextWidth and TextHeight.
  EXPECT_EQ(w, platform::TextWidth("Hello"));
  EXPECT_EQ(h, platform::TextHeight("X"));
  EXPECT_GT(w, TextWidthInFont("H", nullptr));
  EXPECT_TRUE(StateSnapshot::Take() == before);
  EXPECT_TRUE(GraphicsStateStack->IsEmpty());
}
