// Animated polygon scenes: the sway of their points, reading scene files
// (good and damaged), and drawing by layer.
#include "framework/media/poly_anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "draw_probe.h"
#include "framework/files/log.h"
#include "framework/media/resources.h"
#include "platform/stream.h"
#include "reset_rooms.h"
#include "test_env.h"
#include "test_resources.h"

using namespace kelp;

namespace {

// Builds a point resting at (ox, oy) that sways with amplitude ampX and ampY. speed is in degrees
// per unit frame factor, and angle is the start in degrees.
Ref<TPoint> Point(float ox, float oy, float ampX, float ampY, float speed, float angle) {
  auto p = TPoint::Create();
  p->ox = ox;
  p->oy = oy;
  p->scale->x = ampX;
  p->scale->y = ampY;
  p->anim_speed = speed;
  p->angle = angle;
  return p;
}

class PolyAnimTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ResetMediaRooms(); }
  void TearDown() override { testsupport::ResetMediaRooms(); }
  // Copies the shared PolyAnims list into a vector so it compares with EXPECT_EQ.
  std::vector<Ref<TPolyAnim>> All() const {
    std::vector<Ref<TPolyAnim>> out;
    for (const auto& a : PolyAnims()) out.push_back(a);
    return out;
  }
};

TEST_F(PolyAnimTest, PointsSwayOnCirclesAroundTheirRest) {
  struct Case {
    const char* what;
    float speed, angle, dt;
    float wantAngle;
  };
  const Case cases[] = {
      {"speed 0 keeps the start offset", 0, 90, 1, 90},
      {"steps by speed times dt", 10, 20, 2.5f, 45},
      {"wraps above 360", 100, 0, 4, 40},
      {"wraps below 0", -100, 10, 1, 270},
      {"wraps far below 0", -1000, 10, 1, 90},
  };
  // Each angle becomes angle + speed * dt, wrapped into 0..360. So 20 + 10 * 2.5 = 45 and 0 + 400
  // wraps to 40. 10 - 100 = -90 wraps to 270, and 10 - 1000 = -990 needs three turns to reach 90.
  for (const Case& c : cases) {
    auto anim = TPolyAnim::Create();
    anim->x = 100;
    anim->y = 200;
    auto p = Point(10, 20, 5, 3, c.speed, c.angle);
    // A second point at rest fills its four floats with the mesh offset alone.
    anim->AddPoint(p);
    anim->AddPoint(Point(0, 0, 0, 0, 0, 0));
    // u and v are set after AddPoint yet appear in xyuv, so Update rebuilds the array from the
    // points.
    p->u = 0.25f;
    p->v = 0.75f;
    anim->Update(c.dt);
    EXPECT_NEAR(p->angle, c.wantAngle, 1e-3) << c.what;
    const double rad = c.wantAngle * 3.14159265358979 / 180.0;
    EXPECT_NEAR(p->velocity->x, 5 * std::cos(rad), 1e-4) << c.what;
    EXPECT_NEAR(p->velocity->y, 3 * std::sin(rad), 1e-4) << c.what;
    EXPECT_NEAR(p->x, 10 + p->velocity->x, 1e-5) << c.what;
    EXPECT_NEAR(p->y, 20 + p->velocity->y, 1e-5) << c.what;
    // Four floats per point: x and y with the mesh's offset added, then u and v.
    ASSERT_EQ(anim->xyuv.size(), 8u) << c.what;
    EXPECT_EQ(anim->xyuv[0], p->x + 100) << c.what << ": the mesh offset is added";
    EXPECT_EQ(anim->xyuv[1], p->y + 200) << c.what;
    EXPECT_EQ(anim->xyuv[2], 0.25f) << c.what;
    EXPECT_EQ(anim->xyuv[3], 0.75f) << c.what;
    EXPECT_EQ(anim->xyuv[4], 100.0f) << c.what;
    EXPECT_EQ(anim->xyuv[5], 200.0f) << c.what;
  }
  // A broken frame factor leaves the mesh where it was.
  auto anim = TPolyAnim::Create();
  auto p = Point(0, 0, 5, 5, 10, 30);
  anim->AddPoint(p);
  // A NaN factor leaves the angle untouched.
  anim->Update(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(p->angle, 30.0f);
}

TEST_F(PolyAnimTest, ListOperations) {
  auto a = TPolyAnim::Create();
  auto b = TPolyAnim::Create();
  // Create appends each anim to the shared list in order.
  EXPECT_EQ(All(), (std::vector<Ref<TPolyAnim>>{a, b}));
  EXPECT_EQ(a->Points.Count(), 0u);
  a->AddPoint(TPoint::Create());
  // A null point is not added.
  a->AddPoint(nullptr);
  EXPECT_EQ(a->Points.Count(), 1u);
  TPolyAnim::UpdateAnim(1);
  // UpdateAnim updates every anim: one point gives four floats, and b, with none, stays empty.
  EXPECT_EQ(a->xyuv.size(), 4u);
  EXPECT_TRUE(b->xyuv.empty());
  // ClearPoly empties the list and also the points of an anim still held here.
  TPolyAnim::ClearPoly();
  EXPECT_TRUE(All().empty());
  EXPECT_EQ(a->Points.Count(), 0u);
}

// The first Poly is complete. The second names an image never registered, the third has two
// points, and the Mesh has four empty points.
const char* const kScene = R"(<?xml version="1.0"?>
<Scene>
  <Poly>
    <Image value="IMAGE_LEAF"/>
    <Pos x="100.5" y="50" layer="1"/>
    <Point><Pos x="10" y="20"/><Tex u="0.25" v="0.5"/><Amp x="3" y="4"/><Anim speed="2" angle="45"/></Point>
    <Point><Pos x="30" y="20"/><Tex u="1" v="0"/></Point>
    <Point><Pos x="30" y="40"/><Tex u="1" v="1"/><Amp x="1" y="1"/></Point>
  </Poly>
  <Poly>
    <Image value="IMAGE_GONE"/>
    <Point><Pos x="0" y="0"/></Point><Point><Pos x="1" y="0"/></Point><Point><Pos x="1" y="1"/></Point>
  </Poly>
  <Poly>
    <Image value="IMAGE_LEAF"/>
    <Point><Pos x="0" y="0"/></Point><Point><Pos x="1" y="0"/></Point>
  </Poly>
  <Mesh>
    <Image value="IMAGE_LEAF"/>
    <Point/><Point/><Point/><Point/>
  </Mesh>
</Scene>
)";

TEST_F(PolyAnimTest, LoadsTheValidMeshesOfAScene) {
  testenv::TempDir dir;
  // The log goes to the temp dir so the two rejections can be read back from log.xml.
  ASSERT_TRUE(OpenLog(dir.path()));
  // Only IMAGE_LEAF is registered, so IMAGE_GONE fails to resolve.
  const platform::ImageRef leaf = testsupport::AddImage("IMAGE_LEAF");
  testenv::WriteFile(dir / "polyanim.xml", kScene);
  TPolyAnim::Load(dir / "polyanim.xml");

  const auto all = All();
  ASSERT_EQ(all.size(), 2u) << "the missing image and the two-point mesh are left out";
  const TPolyAnim& a = *all[0];
  EXPECT_EQ(a.Image, leaf);
  EXPECT_EQ(a.x, 100.5f);
  EXPECT_EQ(a.y, 50.0f);
  EXPECT_EQ(a.layer, 1);
  std::vector<Ref<TPoint>> pts;
  for (const auto& p : a.Points) pts.push_back(p);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[0]->ox, 10.0f);
  EXPECT_EQ(pts[0]->oy, 20.0f);
  EXPECT_EQ(pts[0]->u, 0.25f);
  EXPECT_EQ(pts[0]->v, 0.5f);
  EXPECT_EQ(pts[0]->scale->x, 3.0f);
  EXPECT_EQ(pts[0]->scale->y, 4.0f);
  EXPECT_EQ(pts[0]->anim_speed, 2.0f);
  EXPECT_EQ(pts[0]->angle, 45.0f);
  EXPECT_EQ(pts[1]->scale->x, 0.0f) << "a point without Amp does not borrow the next one's";
  EXPECT_EQ(pts[1]->anim_speed, 0.0f);
  EXPECT_EQ(pts[2]->oy, 40.0f);
  // Any element after the first Poly makes a mesh, whatever its name.
  EXPECT_EQ(all[1]->Points.Count(), 4u);
  // A mesh without Pos keeps layer 0.
  EXPECT_EQ(all[1]->layer, 0);

  const std::string log = testenv::ReadFile(dir / "log.xml");
  EXPECT_NE(log.find("IMAGE_GONE"), std::string::npos);
  EXPECT_NE(log.find("fewer than three points"), std::string::npos);

  // A second load adds to the list; the stream form reads the same.
  TPolyAnim::Load(platform::OpenFileRead(dir / "polyanim.xml"));
  // The stream load added the same two meshes again.
  EXPECT_EQ(All().size(), 4u);
}

TEST_F(PolyAnimTest, UnreadableScenesAddNothing) {
  testenv::TempDir dir;
  testsupport::AddImage("IMAGE_LEAF");
  const std::string cut = std::string(kScene).substr(0, 400);
  testenv::WriteFile(dir / "cut.xml", cut);
  testenv::WriteFile(dir / "junk.xml", std::string("\xff\x00\x01garbage<<<", 13));
  // A missing file, a null stream and non-XML bytes each add nothing.
  TPolyAnim::Load(dir / "missing.xml");
  TPolyAnim::Load(platform::StreamRef());
  TPolyAnim::Load(dir / "junk.xml");
  EXPECT_TRUE(All().empty());
  TPolyAnim::Load(dir / "cut.xml");  // a cut-off file keeps the whole meshes it holds
  EXPECT_LE(All().size(), 1u);
  // Updating must still run over whatever the cut file gave.
  TPolyAnim::UpdateAnim(1);
}

class PolyAnimDrawTest : public draw_probe::Canvas {
 protected:
  // Shared media state is reset around the draw_probe canvas's own setup and teardown.
  void SetUp() override {
    testsupport::ResetMediaRooms();
    Canvas::SetUp();
  }
  void TearDown() override {
    testsupport::ResetMediaRooms();
    Canvas::TearDown();
  }
};

TEST_F(PolyAnimDrawTest, DrawsByLayerWhereThePointsAre) {
  auto a = TPolyAnim::Create();
  // A 4 x 4 white image is stretched over a 50 x 40 quad at (300, 200).
  a->Image = draw_probe::Solid(4, 4, 0xFFFFFFFFu);
  a->x = 300;
  a->y = 200;
  a->layer = 1;
  for (auto [x, y] : {std::pair{0, 0}, {50, 0}, {50, 40}, {0, 40}}) a->AddPoint(Point(x, y, 0, 0, 0, 0));
  // xyuv stays empty until the first update, so there is nothing to draw yet.
  TPolyAnim::DrawAnim(1);
  EXPECT_TRUE(draw_probe::IsBlank(Grab())) << "nothing before the first update";
  TPolyAnim::UpdateAnim(1);
  TPolyAnim::DrawAnim(0);
  EXPECT_TRUE(draw_probe::IsBlank(Grab())) << "another layer";
  TPolyAnim::DrawAnim(1);
  draw_probe::ExpectBox(draw_probe::LitBox(Grab()), {300, 200, 350, 240}, "layer 1");

  platform::Cls();
  // The alpha set here must be back once the outline view is drawn.
  platform::SetAlpha(0.3f);
  TPolyAnim::DebugDrawAnim();
  const platform::Pixmap debug = Grab();
  draw_probe::ExpectBox(draw_probe::LitBox(debug), {300, 200, 350, 240}, "outline view");
  EXPECT_NEAR(int(draw_probe::RGB(debug, 320, 220) & 255), 120, 2) << "blue 200 at alpha 0.6";
  EXPECT_EQ(platform::GetAlpha(), 0.3f) << "the draw state comes back";
}

// A mesh swaying by less than half a pixel leaves the picture as it was:
// drawn at whole pixels, the frames between two steps match (and the
// software renderer's frame reuse redraws nothing there).
TEST_F(PolyAnimDrawTest, ASwayUnderHalfAPixelLeavesThePictureAsItWas) {
  // Columns of four shades stretched over the mesh: any shift of where the texels land shows.
  auto image = platform::CreateImage(8, 1, 1, 0);
  auto pixels = std::make_shared<platform::Pixmap>(8, 1);
  // Each channel steps through 0x3F times 1..4, so four distinct shades repeat across the eight
  // columns.
  for (int x = 0; x < 8; ++x) pixels->WritePixel(x, 0, 0xFF000000u | (0x3F3F3Fu * uint32_t(x % 4 + 1)));
  image->SetFrame(0, pixels);
  const auto mesh = [&](float amplitude) {
    TPolyAnim::ClearPoly();
    auto a = TPolyAnim::Create();
    a->Image = image;
    a->x = 300;
    a->y = 200;
    for (auto [x, y, u, v] : {std::tuple{0.0f, 0.0f, 0.0f, 0.0f}, {61, 0, 1, 0}, {61, 40, 1, 1}, {0, 40, 0, 1}}) {
      // All four corners sway alike at 40 degrees per frame from 10, so nine frames sweep a full
      // turn.
      auto p = Point(x, y, amplitude, amplitude, 40.0f, 10.0f);
      p->u = u;
      p->v = v;
      a->AddPoint(p);
    }
  };
  const auto frames = [&](int count) {
    std::vector<platform::Pixmap> out;
    for (int i = 0; i < count; ++i) {
      TPolyAnim::UpdateAnim(1);
      platform::Cls();
      TPolyAnim::DrawAnim(0);
      out.push_back(Grab());
    }
    return out;
  };
  // With a sway under half a pixel, every frame must equal the first.
  mesh(0.45f);
  const std::vector<platform::Pixmap> small = frames(9);
  for (size_t i = 1; i < small.size(); ++i) EXPECT_TRUE(draw_probe::Same(small[i], small[0])) << "frame " << i;
  // A sway of 3 pixels must change at least 4 of the 8 frame-to-frame pairs.
  mesh(3.0f);
  const std::vector<platform::Pixmap> wide = frames(9);
  int changed = 0;
  for (size_t i = 1; i < wide.size(); ++i) changed += !draw_probe::Same(wide[i], wide[i - 1]);
  EXPECT_GE(changed, 4) << "a sway of whole pixels still shows";
}

}  // namespace
