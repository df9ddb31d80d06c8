/*
 * Keeps the screen globals and derives them from the desktop size and the FullScreen and
 * WideScreen options. DetectScreenAspect has to run after those inputs are set and before
 * SetGameViewport or DrawSideBars read its results. SetGameViewport shifts the origin so the
 * 800-wide canvas sits at CanvasOffsetX, moved by the shake offsets, and DrawSideBars resets the
 * origin to draw the bars at fixed places.
 */
#include "framework/media/canvas_placement.h"

#include <cmath>

#include "framework/core/numeric.h"
#include "framework/media/graphics_state.h"
#include "platform/draw.h"

namespace kelp {

std::string DesktopAspect = "4:3";
int ScreenWidth = 800, ScreenHeight = 600;
int WideLayout = 0;
double ScreenScaleX = 1.0, ScreenScaleY = 1.0;
int VirtualWidth = 800, VirtualHeight = 600;
int VirtualCenterX = 400, VirtualCenterY = 300;
int ScreenCenterX = 400, ScreenCenterY = 300;
int CanvasOffsetX = 0;

int DesktopWidth = 0, DesktopHeight = 0;
int FullScreen = 1, WideScreen = 1;
float ShakeOffsetX = 0.0f, ShakeOffsetY = 0.0f;
platform::ImageRef SideBarLeft, SideBarRight;

void DetectScreenAspect() {
  // No height (no desktop read yet) matches no wide ratio.
  const float r = DesktopHeight > 0 ? static_cast<float>(DesktopWidth) / static_cast<float>(DesktopHeight) : 0.0f;
  DesktopAspect = "";
  // Each ratio matches within 0.01: 1280 x 1024 (1.25) counts as "4:3", 1920 x 1080 (about 1.778)
  // as "16:9", 1680 x 1050 as "16:10"; any other ratio falls back to "4:3".
  if (std::fabs(r - 1.25f) <= 0.01f) DesktopAspect = "4:3";
  if (std::fabs(r - 1.33f) <= 0.01f) DesktopAspect = "4:3";
  if (std::fabs(r - 1.6f) <= 0.01f) DesktopAspect = "16:10";
  if (std::fabs(r - 1.77f) <= 0.01f) DesktopAspect = "16:9";
  if (DesktopAspect.empty()) DesktopAspect = "4:3";

  if (DesktopAspect == "16:10") {
    ScreenWidth = 1280;
    ScreenHeight = 800;
    WideLayout = 1;
  } else if (DesktopAspect == "16:9") {
    ScreenWidth = 1280;
    ScreenHeight = 720;
    WideLayout = 1;
  } else {
    ScreenWidth = 800;
    ScreenHeight = 600;
    WideLayout = 0;
  }

  // Windowed, the option off or a 4:3 desktop all give the plain 800 x 600 layout at scale 1.
  if (!FullScreen || !WideScreen || !WideLayout) {
    ScreenWidth = 800;
    ScreenHeight = 600;
    WideLayout = 0;
    ScreenScaleX = 1.0;
    ScreenScaleY = 1.0;
    VirtualWidth = 800;
    VirtualHeight = 600;
  } else {
    // Both wide modes give a 960 x 600 virtual screen: 16:9 has scales 1.6 and 1.2, 16:10 has 1.6
    // and about 1.33, and 1.6 * 600 is 960.
    ScreenScaleX = ScreenWidth / 800.0;
    ScreenScaleY = ScreenHeight / 600.0;
    VirtualWidth = Int(ScreenScaleX * 600.0);
    VirtualHeight = 600;
  }
  VirtualCenterX = VirtualWidth / 2;
  VirtualCenterY = VirtualHeight / 2;
  ScreenCenterX = ScreenWidth / 2;
  ScreenCenterY = ScreenHeight / 2;
  // (960 - 800) * 0.5 gives 80 in the wide layout; 800 gives 0.
  CanvasOffsetX = Int((VirtualWidth - 800) * 0.5);
}

void SetGameViewport() {
  platform::SetViewport(0, 0, VirtualWidth, VirtualHeight);
  // Canvas code drawing from x 0 lands at CanvasOffsetX in the virtual screen, with the shake
  // added on top.
  platform::SetOrigin(static_cast<float>(CanvasOffsetX) + ShakeOffsetX, ShakeOffsetY);
}

bool SideBarPlace(bool right, platform::ImageRef& image, float& x, float& y) {
  // A bar whose image failed to load is left out; the strip stays as drawn.
  image = right ? SideBarRight : SideBarLeft;
  if (!WideLayout || !image) return false;
  // In 960 x 600 the left bar goes at x 80 and the right one at 960 - 80 - 1 = 879.
  x = static_cast<float>(right ? VirtualWidth - CanvasOffsetX - 1 : CanvasOffsetX);
  y = 0.0f;
  return true;
}

void DrawSideBars() {
  if (!WideLayout) return;
  // The saved state keeps the origin reset below from reaching later drawing, and with origin (0,
  // 0) the bars ignore the canvas offset and the shake.
  PushGraphicsState();
  platform::SetOrigin(0.0f, 0.0f);
  for (bool right : {false, true}) {
    platform::ImageRef bar;
    float x = 0, y = 0;
    if (SideBarPlace(right, bar, x, y)) platform::DrawImage(bar, x, y, 0);
  }
  PopGraphicsState();
}

}  // namespace kelp
