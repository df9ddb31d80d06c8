#include "play/in_game_interface.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "framework/core/color.h"
#include "framework/core/frame_clock.h"
#include "framework/core/geometry.h"
#include "framework/core/numeric.h"
#include "framework/core/random.h"
#include "framework/media/anim_image.h"
#include "framework/media/bmfont.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/graphics_state.h"
#include "framework/media/poly_anim.h"
#include "framework/media/resources.h"
#include "framework/media/textured_poly.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "play/red_line.h"
#include "play/swing.h"
#include "world/effects/clouds.h"
#include "world/game_state.h"
#include "world/level.h"
#include "world/light.h"
#include "world/player_state.h"
#include "world/village_state.h"

namespace kelp {

Ref<TInGameInterface> InGameInterface;

namespace {

constexpr float kStill = 0.00001f;  // a claw slower than this stands still
constexpr int kClockX = 91, kClockY = 216;

platform::ImageRef Picture(const char* id) { return ResManager ? ResManager->GetImage(id) : nullptr; }

float ClawSpeed() { return PlayerState ? PlayerState->speed : 0.0f; }

// The animation's current frame, without stepping it: the interface steps
// the gears and the rope itself.
void DrawFrame(const Ref<TAnimImage>& anim, float x, float y, int frame) {
  if (!anim || !anim->Image) return;
  platform::DrawImage(anim->Image, x, y, std::clamp(frame, 0, std::max(anim->Image->Frames() - 1, 0)));
}

void Shadowed(const std::function<void(float dx, float dy)>& draw, float dx, float dy) {
  ApplyColor(ColorDark);
  platform::SetAlpha(0.4f);
  draw(dx, dy);
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(1.0f);
  draw(0.0f, 0.0f);
}

// Where what lies under the backdrop, about to be drawn at (x, y) untinted
// and at full alpha, shows: false when the backdrop does not hide the rest of
// the viewport, else the part of the viewport in (rx, ry, rw, rh), empty when
// the backdrop is opaque throughout. The margin keeps what a filtered,
// stretched canvas blends in at the edge of that part.
bool UnderBackdropRect(const platform::ImageRef& back, float x, float y, int& rx, int& ry, int& rw, int& rh) {
  constexpr int kMargin = 2;
  rx = ry = rw = rh = 0;
  int vx = 0, vy = 0, vw = 0, vh = 0, bx = 0, by = 0, bw = 0, bh = 0;
  platform::GetViewport(vx, vy, vw, vh);
  const platform::DrawState& s = platform::State();
  if (!back || s.ix != 1.0f || s.jy != 1.0f || s.iy != 0.0f || s.jx != 0.0f ||
      !platform::SeeThroughBounds(back, 0, bx, by, bw, bh))
    return false;
  const float left = x + s.origin_x - back->HandleX(), top = y + s.origin_y - back->HandleY();
  // Only where the backdrop covers the whole viewport does it hide the rest.
  if (left > static_cast<float>(vx) || top > static_cast<float>(vy) ||
      left + static_cast<float>(back->Width()) < static_cast<float>(vx + vw) ||
      top + static_cast<float>(back->Height()) < static_cast<float>(vy + vh))
    return false;
  if (bw == 0) return true;  // opaque throughout
  const int x0 = std::max(vx, static_cast<int>(std::floor(left)) + bx - kMargin);
  const int y0 = std::max(vy, static_cast<int>(std::floor(top)) + by - kMargin);
  const int x1 = std::min(vx + vw, static_cast<int>(std::ceil(left)) + bx + bw + kMargin);
  const int y1 = std::min(vy + vh, static_cast<int>(std::ceil(top)) + by + bh + kMargin);
  if (x1 > x0 && y1 > y0) {
    rx = x0, ry = y0, rw = x1 - x0, rh = y1 - y0;
  }
  return true;
}

// Draws what lies under the backdrop where it shows: the sky and its clouds
// show over a small part of the screen.
void UnderBackdrop(const platform::ImageRef& back, float x, float y, const std::function<void()>& draw) {
  int rx = 0, ry = 0, rw = 0, rh = 0;
  if (!UnderBackdropRect(back, x, y, rx, ry, rw, rh)) {
    draw();
    return;
  }
  if (rw == 0) return;
  int vx = 0, vy = 0, vw = 0, vh = 0;
  platform::GetViewport(vx, vy, vw, vh);
  platform::SetViewport(rx, ry, rw, rh);
  draw();
  platform::SetViewport(vx, vy, vw, vh);
}

// The interface's parts are drawn in plain alpha blending, untinted, upright.
void Styled(const std::function<void()>& draw) {
  using namespace platform;
  PushGraphicsState();
  SetBlend(ALPHABLEND);
  SetColor(255, 255, 255);
  SetAlpha(1.0f);
  SetScale(1.0f, 1.0f);
  SetRotation(0.0f);
  draw();
  PopGraphicsState();
}

// A stretch of columns, [start, end) in virtual units, that an image drawn
// untinted, at full alpha and untransformed covers with opaque pixels in
// every row of the viewport.
struct OpaqueRun {
  float start, end;
};

// The image's runs placed at (x, y) plus the origin: the opaque columns
// left of its see-through part and those right of it.
void AddRuns(const platform::ImageRef& image, float x, float y, float ox, float oy, int vy, int vh,
             std::vector<OpaqueRun>& runs) {
  int bx = 0, by = 0, bw = 0, bh = 0;
  if (!image || !platform::SeeThroughBounds(image, 0, bx, by, bw, bh)) return;
  const float l = x + ox - image->HandleX(), t = y + oy - image->HandleY();
  if (t > static_cast<float>(vy) || t + static_cast<float>(image->Height()) < static_cast<float>(vy + vh)) return;
  const int opaque_left_end = bw == 0 ? image->Width() : bx;
  const int opaque_right_start = bw == 0 ? 0 : bx + bw;
  if (opaque_left_end > 0) runs.push_back({l, std::floor(l) + static_cast<float>(opaque_left_end)});
  if (opaque_right_start < image->Width())
    runs.push_back({std::ceil(l) + static_cast<float>(opaque_right_start), l + static_cast<float>(image->Width())});
}

// How many columns in from the viewport's left and right edges the runs
// cover one after another. The margin keeps what a filtered, stretched
// canvas blends in at the inner edge.
void Covered(const std::vector<OpaqueRun>& runs, int vx, int vw, int& left, int& right) {
  constexpr int kMargin = 2;
  float from_left = static_cast<float>(vx), from_right = static_cast<float>(vx + vw);
  for (bool more = true; more;) {
    more = false;
    for (const OpaqueRun& r : runs) {
      if (r.start <= from_left && r.end > from_left) from_left = r.end, more = true;
      if (r.start < from_right && r.end >= from_right) from_right = r.start, more = true;
    }
  }
  left = from_left > static_cast<float>(vx) ? std::max(0, static_cast<int>(from_left) - kMargin - vx) : 0;
  right = from_right < static_cast<float>(vx + vw) ? std::max(0, vx + vw - static_cast<int>(from_right) - kMargin) : 0;
  if (left + right >= vw) left = right = 0;
}

}  // namespace

void TInGameInterface::BeginFrame() {
  platform::GetViewport(frame_vx_, frame_vy_, frame_vw_, frame_vh_);
  framing_ = true;
  early_left_ = early_right_ = 0;
  early_[0] = early_[1] = false;
  ClipAbove(-3);
}

void TInGameInterface::EndFrame() {
  if (!framing_) return;
  framing_ = false;
  early_[0] = early_[1] = false;
  platform::SetViewport(frame_vx_, frame_vy_, frame_vw_, frame_vh_);
}

void TInGameInterface::Covers(int layer, int& left, int& right) const {
  left = right = 0;
  if (!framing_) return;
  std::vector<OpaqueRun> runs;
  // The side bars of a wide screen end the level's frame over everything in it.
  for (bool right : {false, true}) {
    platform::ImageRef bar;
    float x = 0, y = 0;
    if (SideBarPlace(right, bar, x, y)) AddRuns(bar, x, y, 0.0f, 0.0f, frame_vy_, frame_vh_, runs);
  }
  // Draw sets the panels' scale, turn, colour and alpha itself; the origin is the frame's.
  const platform::DrawState& s = platform::State();
  if (layer < 0)
    AddRuns(LeftPanel, static_cast<float>(LeftPanelX), static_cast<float>(LeftPanelY), s.origin_x, s.origin_y,
            frame_vy_, frame_vh_, runs);
  if (layer < 2)
    AddRuns(RightPanel, static_cast<float>(RightPanelX), static_cast<float>(RightPanelY), s.origin_x, s.origin_y,
            frame_vy_, frame_vh_, runs);
  Covered(runs, frame_vx_, frame_vw_, left, right);
}

void TInGameInterface::ClipAbove(int layer, int more_left, int more_right) {
  if (!framing_) return;
  int left = 0, right = 0;
  Covers(layer, left, right);
  left = std::max(left, more_left);
  right = std::max(right, more_right);
  platform::SetViewport(frame_vx_ + left, frame_vy_, frame_vw_ - left - right, frame_vh_);
}

int TInGameInterface::SetVillage() {
  const int level = GameState ? GameState->Level : 1;
  if (ResManager) Back = ResManager->GetImage(BackgroundId(level));
  SetPanels(CurrentVillage);
  return 0;
}

void TInGameInterface::SetPanels(int island) {
  if (island == 1) {
    LeftPanel = Picture("IMAGE_LEFT_PANEL");
    RightPanel = Picture("IMAGE_RIGHT_PANEL");
  } else if (island == 2) {
    LeftPanel = Picture("IMAGE_SNOW_LEFT_PANEL");
    RightPanel = Picture("IMAGE_SNOW_RIGHT_PANEL");
  }
}

int TInGameInterface::Load() {
  if (!ResManager) return 0;
  ClockShadow = TSectorImage::Create(Picture("IMAGE_CLOCK_SHADOW"), CreateVector(kClockX, kClockY));
  ClockShadow->SetDrawSector(0, 0);
  Rope = TAnimImage::Load2("IMAGE_SWING_ROPE", -1);
  Gears = TAnimImage::Load2("IMAGE_GEARS", -1);
  RightGears = TAnimImage::Load2("IMAGE_RIGHT_GEARS", -1);
  ClockPip = Picture("IMAGE_CLOCK_PIP");
  ClockArrow = Picture("IMAGE_CLOCK_ARROW");
  ClockCap = Picture("IMAGE_CLOCK_CAP");
  Back = Picture("IMAGE_BACK");
  LeftPanel = Picture("IMAGE_LEFT_PANEL");
  RightPanel = Picture("IMAGE_RIGHT_PANEL");
  RightPanelBack = Picture("IMAGE_RIGHT_PANEL_BACK");
  Body = Picture("IMAGE_SWING_BODY");
  Platform = Picture("IMAGE_SWING_PLATFORM");
  BigWheel = Picture("IMAGE_SWING_BIG_WHEEL");
  Wheel = Picture("IMAGE_SWING_WHEEL");
  LevelScore = Picture("IMAGE_LEVELSCORE");
  Pipe = Picture("IMAGE_TRUBA");
  Holders = Picture("IMAGE_PROGRESSBAR_HOLDERS");
  Stone = Picture("IMAGE_STONE");
  HelpFont = ResManager->GetBMFont("FONT_HELP");
  SwingTop = New<TSwing>();
  SwingTop->Init();
  SwingX = 45;
  SwingY = 312;
  GearsX = 42;
  GearsY = 0;
  RightGearsX = 760;
  RightGearsY = 0;
  LeftPanelX = LeftPanelY = 0;
  RightPanelX = 560;
  RightPanelY = 0;
  Rope->AnimSpeed = 50;
  Sky = Picture("IMAGE_SKY");
  TCloud::SetCloudsColor(ColorWhite);
  CloudGenTime = GameTime + CloudGenSpeed;
  return 0;
}

int TInGameInterface::UpdateSwing(float dt) {
  const float speed = ClawSpeed();
  const float pace = std::fabs(speed);
  float bigWheelSpeed = 0.0f, wheelSpeed = 0.0f;
  if (speed != 0.0f) {
    if (Rope) Rope->AnimSpeed = std::max(Int(200.0f / pace), 50);
    bigWheelSpeed = std::min(pace * 0.3f, 10.0f);
    wheelSpeed = std::min(pace * 0.5f, 10.0f);
  }
  if (pace > kStill) {
    if (SwingTop) SwingTop->Start(1.0f);
    // Wheels and rope turn one way whatever the claw's direction.
    bw_angle = std::fmod(bw_angle + bigWheelSpeed * dt, 360.0f);
    w_angle = std::fmod(w_angle + wheelSpeed * dt, 360.0f);
    if (Rope && GameTime >= Rope->UpdTime + Rope->AnimSpeed) {
      Rope->Frame = Rope->Frame + 1 >= Rope->Frames ? 0 : Rope->Frame + 1;
      Rope->UpdTime = GameTime;
    }
  } else if (SwingTop) {
    SwingTop->Stop();
  }
  return 0;
}

int TInGameInterface::UpdateGears() {
  if (!Gears) return 0;
  const float speed = ClawSpeed();
  if (speed != 0.0f) Gears->AnimSpeed = std::max(Int(100.0f / std::fabs(speed)), 10);
  if (std::fabs(speed) > kStill && GameTime >= Gears->UpdTime + Gears->AnimSpeed) {
    Gears->UpdTime = GameTime;
    const int last = std::max(Gears->Frames - 1, 0);
    if (speed > 0.0f)
      Gears->Frame = Gears->Frame >= last ? 0 : Gears->Frame + 1;
    else
      Gears->Frame = Gears->Frame <= 0 ? last : Gears->Frame - 1;
  }
  return 0;
}

int TInGameInterface::Update(float dt) {
  UpdateSwing(dt);
  UpdateGears();
  if (SwingTop) SwingTop->Update(dt);
  TPolyAnim::UpdateAnim(dt);
  if (RedLine) RedLine->Update(dt);
  if (CloudInit == 0) {
    const int n = Rand(8, 12);
    for (int k = 0; k <= n; ++k) TCloud::Create(static_cast<float>(Rand(200, 600)), 150.0f, 0, 0);
    CloudInit = 1;
  }
  if (GameTime > CloudGenTime + CloudGenSpeed) {
    if (Rand(0, 1) == 1) TCloud::Create(200.0f, 150.0f, 0, 0);
    CloudGenTime = GameTime;
  }
  if (ClockLight) ClockLight->Update(dt);
  return 0;
}

int TInGameInterface::Draw(int layer) {
  if (layer < -2 || layer > 3) return 0;
  if (layer == 0 || layer == 2) {
    // Columns drawn with the still picture this frame are not drawn again.
    const platform::DrawState& s = platform::State();
    const bool early = early_[layer / 2] && s.origin_x == early_ox_ && s.origin_y == early_oy_;
    early_[layer / 2] = false;
    ClipAbove(layer, early ? early_left_ : 0, early ? early_right_ : 0);
    DrawPanel(layer);
  }
  ClipAbove(layer);  // this layer's own panel is drawn
  DrawRest(layer);
  return 0;
}

void TInGameInterface::DrawPanel(int layer) {
  using namespace platform;
  Styled([&] {
    if (layer == 0) {
      DrawImage(LeftPanel, static_cast<float>(LeftPanelX), static_cast<float>(LeftPanelY));
      DrawImage(LevelScore, static_cast<float>(LeftPanelX + 25), static_cast<float>(LeftPanelY + 91));
    } else if (layer == 2) {
      DrawImage(RightPanel, static_cast<float>(RightPanelX), static_cast<float>(RightPanelY));
    }
  });
}

void TInGameInterface::DrawRest(int layer) {
  using namespace platform;
  const float sx = static_cast<float>(SwingX), sy = static_cast<float>(SwingY);
  Styled([&] {
    switch (layer) {
      case -2:
        UnderBackdrop(Back, -5, -5, [&] {
          TileImage(Sky, 0, 0);
          TCloud::DrawClouds(0);
        });
        DrawImage(Back, -5, -5);
        break;
      case -1:
        DrawImage(RightPanelBack, static_cast<float>(RightPanelX + 40), static_cast<float>(RightPanelY));
        break;
      case 1: {
        const int gearFrame = Gears ? Gears->Frame : 0;
        DrawFrame(Gears, static_cast<float>(GearsX + 1), static_cast<float>(GearsY), gearFrame);
        const int ropeFrame = Rope ? Rope->Frame : 0;
        Shadowed([&](float dx, float dy) { DrawFrame(Rope, sx + dx, sy + dy, ropeFrame); }, 5, 1);
        SetRotation(bw_angle);
        Shadowed([&](float dx, float dy) { DrawImage(BigWheel, sx + 49 + dx, sy + 140 + dy); }, 5, 5);
        SetRotation(0.0f);
        DrawImage(Body, sx - 3, sy + 125);
        SetRotation(w_angle);
        Shadowed([&](float dx, float dy) { DrawImage(Wheel, sx + 48 + dx, sy + 7 + dy); }, 4, 3);
        SetRotation(0.0f);
        break;
      }
      case 2:
        if (SwingTop) SwingTop->Draw();
        DrawImage(Platform, 0, 520);
        DrawImage(Pipe, 580, 0);
        DrawFrame(RightGears, static_cast<float>(RightGearsX), static_cast<float>(RightGearsY),
                  Gears ? Gears->Frame : 0);
        if (GameState && GameState->GameMode == TGameState::RELAXED) {
          DrawImage(ClockCap, kClockX, kClockY);
        } else {
          if (ClockShadow) ClockShadow->Draw();
          if (ClockLight) ClockLight->Draw(0.45f);
          SetRotation(ClockShadow ? ClockShadow->angle : 0.0f);
          DrawImage(ClockArrow, kClockX, kClockY);
          SetRotation(0.0f);
          DrawImage(ClockPip, kClockX, kClockY);
        }
        if (HelpFont) SetBMFont(HelpFont);
        break;
      case 3:
        DrawImage(Holders, static_cast<float>(RightPanelX + 103), static_cast<float>(RightPanelY + 329));
        TPolyAnim::DrawAnim(2);
        DrawImage(Stone, 685, 553);
        TPolyAnim::DrawAnim(3);
        if (RedLine) RedLine->Draw();
        break;
      default:
        break;
    }
  });
}

void TInGameInterface::DrawBackdrop(const std::function<void()>& still) {
  using namespace platform;
  early_[0] = early_[1] = false;
  ClipAbove(-2);
  int rx = 0, ry = 0, rw = 0, rh = 0, bx = 0, by = 0, bw = 0, bh = 0;
  bool sky = false;
  Styled([&] { sky = UnderBackdropRect(Back, -5, -5, rx, ry, rw, rh); });
  // Redrawn under the backdrop, the sky must hide whatever the picture left there.
  if (!framing_ || !sky || !SeeThroughBounds(Sky, 0, bx, by, bw, bh) || bw != 0) {
    Draw(-2);
    still();
    return;
  }
  // The columns the panels and side bars cover: the panels' part of them
  // goes into the picture (the side bars are drawn over theirs at the end).
  Covers(-3, early_left_, early_right_);
  early_ox_ = State().origin_x;
  early_oy_ = State().origin_y;
  still_.Begin();
  for (int panel : {0, 2}) {
    if (early_left_ > 0) {
      SetViewport(frame_vx_, frame_vy_, early_left_, frame_vh_);
      DrawPanel(panel);
    }
    if (early_right_ > 0) {
      SetViewport(frame_vx_ + frame_vw_ - early_right_, frame_vy_, early_right_, frame_vh_);
      DrawPanel(panel);
    }
    early_[panel / 2] = true;
  }
  ClipAbove(-2);
  Styled([&] { DrawImage(Back, -5, -5); });
  still();
  // The kept picture tells where it lets the sky through: within the
  // backdrop's see-through part, the level's pictures hide much of it. When
  // it is restored, the sky drawn next covers that part, so the restore
  // leaves it.
  int sx = 0, sy = 0, sw = 0, sh = 0;
  int kx = rx, ky = ry, kw = rw, kh = rh;
  if (still_.SeeThrough(sx, sy, sw, sh)) {
    const int x0 = std::max(rx, sx), y0 = std::max(ry, sy);
    const int x1 = std::min(rx + rw, sx + sw), y1 = std::min(ry + rh, sy + sh);
    kx = x0, ky = y0, kw = std::max(0, x1 - x0), kh = std::max(0, y1 - y0);
  }
  if (still_.End(kx, ky, kw, kh)) rx = kx, ry = ky, rw = kw, rh = kh;
  if (rw > 0 && rh > 0) {
    // The opaque sky covers it first, drawn every frame: kept as a picture
    // of its own, it saved the levels 0-10% of their CPU.
    SetViewport(rx, ry, rw, rh);
    Styled([&] {
      TileImage(Sky, 0, 0);
      TCloud::DrawClouds(0);
      DrawImage(Back, -5, -5);
    });
    still();
    ClipAbove(-2);
  }
}

void TInGameInterface::ForgetStill() {
  still_.Forget();
}

}  // namespace kelp
