#include "village/village_clouds.h"

#include "framework/core/color.h"
#include "framework/media/graphics_state.h"
#include "framework/media/visuals.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "village/village.h"
#include "world/effects/clouds.h"

namespace kelp {

// The clouds on show and their shadows, at the size of the moment, with room
// for the sizes a zoom passes through.
SpriteSizes CloudSprites(200, size_t(1) << 20);

namespace {

void DrawCloud(SpriteSizes& sizes, const TCloud& cloud, float z) {
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetRotation(cloud.DrawnAngle());
  if (cloud.shadow) {
    platform::SetAlpha(cloud.shadow_alpha);
    platform::SetScale((cloud.scale - 0.1f) * z, (cloud.scale - 0.2f) * z);
    if (CurrentVillage == TVillageMode::DESERT)
      ApplyColor(ColorDark);
    else if (CurrentVillage == TVillageMode::SNOW)
      platform::SetColor(100, 100, 140);
    // A shadow not yet faded in shows nothing.
    if (cloud.shadow_alpha > 0.0f && !OutsideViewport(cloud.image, cloud.x * z, cloud.shadow_y * z))
      DrawSized(sizes, cloud.image, TCloud::DrawnAt(cloud.x * z), TCloud::DrawnAt(cloud.shadow_y * z), 0);
  }
  platform::SetAlpha(1.0f);
  platform::SetScale(cloud.scale * z, cloud.scale * z);
  ApplyColor(cloud.Color);
  if (!OutsideViewport(cloud.image, cloud.x * z, cloud.y * z))
    DrawSized(sizes, cloud.image, TCloud::DrawnAt(cloud.x * z), TCloud::DrawnAt(cloud.y * z), 0);
}

}  // namespace

void DrawVillageClouds(SpriteSizes& sizes, int over) {
  const float z = VillageScreen ? VillageScreen->Closing_scale : 1.0f;
  PushGraphicsState();
  for (const Ref<TVisuals>& v : VisualsList)
    if (const Ref<TCloud> cloud = As<TCloud>(v); cloud && cloud->Over == over) DrawCloud(sizes, *cloud, z);
  PopGraphicsState();
}

}  // namespace kelp
