/*
 * Drifting sky clouds in two layers. Layer 1 is small and fast, may cast a shadow and can tilt;
 * layer 0 is larger and slower. Create initialises a cloud and appends it to the visuals list.
 * DrawClouds draws one layer at a time. SortClouds orders clouds by descending scale, and
 * SetCloudsColor recolours every cloud. A cloud drifts right until it passes CloudMaxX, then marks
 * itself dead.
 */
#include "world/effects/clouds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/core/numeric.h"
#include "framework/core/random.h"
#include "framework/media/graphics_state.h"
#include "framework/media/resources.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "world/village_state.h"

namespace kelp {

float CloudMinX = -200.0f;
float CloudMaxX = 1200.0f;
float CloudShadowMinX = 20.0f;
float CloudShadowMaxX = 790.0f;

namespace {

constexpr float kShadowAlphaMax = 0.2f;

}  // namespace

Ref<TCloud> TCloud::Create(float px, float py, int over, int withShadow) {
  auto cloud = New<TCloud>();
  cloud->Init(px, py, over, withShadow);
  VisualsList.AddLast(cloud);
  return cloud;
}

void TCloud::SetCloudsColor(const Ref<TColor>& color) {
  for (const Ref<TVisuals>& v : VisualsList)
    if (auto cloud = As<TCloud>(v)) cloud->Color = color;
}

void TCloud::DrawClouds(int over) {
  PushGraphicsState();
  for (const Ref<TVisuals>& v : VisualsList) {
    auto cloud = As<TCloud>(v);
    if (cloud && cloud->Over == over) cloud->Draw();
  }
  PopGraphicsState();
}

bool TCloud::SortClouds(const Ref<TVisuals>& a, const Ref<TVisuals>& b) {
  auto ca = As<TCloud>(a);
  auto cb = As<TCloud>(b);
  // Anything that is not a cloud compares as not-before, in either order.
  return ca && cb && ca->scale > cb->scale;
}

void TCloud::Init(float px, float py, int over, int withShadow) {
  Color = CreateColor(255, 255, 255);
  Drawable = 0;
  Over = over;
  shadow = withShadow;
  // The start is px plus a random offset around CloudMinX. For example, px 0 gives -225 to -175,
  // off the left edge.
  x = px + static_cast<float>(Rand(Int(CloudMinX - 25.0f), Int(CloudMinX + 25.0f)));
  int variants = 5;
  if (over == 1) {
    y = py + static_cast<float>(Rand(-20, 20));
    scale = Rnd(0.7f, 0.9f);
    dx = Rnd(0.2f, 0.4f);
    dy = Rnd(-0.03f, 0.0f);
    shadow_y = static_cast<float>(Rand(120, 170));
    angle_speed = Rnd(-0.1f, 0.1f);
    angle = 0.0f;
    variants = 3;
  } else {
    y = py + static_cast<float>(Rand(-20, 140));
    scale = Rnd(0.9f, 1.5f);
    dx = Rnd(0.05f, 0.15f);
    dy = Rnd(-0.01f, 0.01f);
  }
  // Layer 1 picks from images 1 to 3, and layer 0 from 1 to 5.
  const std::string id = "IMAGE_CLOUD_0" + std::to_string(Rand(1, variants));
  image = ResManager ? ResManager->GetImage(id) : nullptr;
}

void TCloud::Update(float dt) {
  // The shadow fades in at 0.005 per ms up to 0.2 while the cloud is inside the shadow band. It
  // drops to zero at once outside it.
  if (Over == 1 && CloudShadowMinX < x && x < CloudShadowMaxX) {
    if (shadow_alpha <= kShadowAlphaMax) shadow_alpha = std::min(kShadowAlphaMax, shadow_alpha + dt * 0.005f);
  } else {
    shadow_alpha = 0.0f;
  }
  x += dt * dx;
  y += dt * dy;
  angle += dt * angle_speed;
  // Clamped, not wrapped: a cloud turning backwards stays upright.
  if (angle < 0.0f) angle = 0.0f;
  if (angle > 360.0f) angle = 0.0f;
  // Only the right edge ends a cloud; a cloud drifting left is never removed.
  if (x > CloudMaxX) Death = 1;
}

float TCloud::DrawnAt(float coordinate) { return std::round(coordinate); }

// The angle is rounded to a quarter degree. For example, 12.3 is drawn as 12.25.
float TCloud::DrawnAngle() const { return std::round(angle * 4.0f) / 4.0f; }

void TCloud::Draw() {
  // The village's closing scale multiplies both positions and sizes.
  const float c = VillageState ? VillageState->Closing_scale : 1.0f;
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetRotation(DrawnAngle());
  // A cloud outside the viewport (most of them, under a level's backdrop)
  // is not drawn: it would draw nothing, and asks for a copy at its size.
  if (shadow) {
    platform::SetAlpha(shadow_alpha);
    // The shadow is drawn flatter and narrower than the cloud.
    platform::SetScale((scale - 0.1f) * c, (scale - 0.2f) * c);
    // Village 1 tints the shadow dark and village 2 blue-grey. Any other village keeps the colour
    // last set.
    if (CurrentVillage == 1)
      ApplyColor(ColorDark);
    else if (CurrentVillage == 2)
      platform::SetColor(100, 100, 140);
    if (!OutsideViewport(image, x * c, shadow_y * c)) platform::DrawImage(image, DrawnAt(x * c), DrawnAt(shadow_y * c));
  }
  platform::SetAlpha(1.0f);
  platform::SetScale(scale * c, scale * c);
  ApplyColor(Color);
  if (!OutsideViewport(image, x * c, y * c)) platform::DrawImage(image, DrawnAt(x * c), DrawnAt(y * c));
}

}  // namespace kelp
