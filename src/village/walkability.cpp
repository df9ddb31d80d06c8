/*
 * Keeps the current village's walkability picture in WalkabilityMap and answers whether a village
 * point is open ground. ReadWalkabilityMapAhead parks a picture with its path, LoadWalkabilityMap
 * takes it when the path matches or reads the file itself, and CheckWalkability reads the map
 * pixel or falls back on the waypoints.
 */
#include "village/walkability.h"

#include <cmath>
#include <string>
#include <utility>

#include "framework/files/log.h"
#include "framework/files/pak.h"
#include "village/nodes.h"
#include "village/village.h"
#include "village/villager.h"

namespace kelp {

platform::PixmapRef WalkabilityMap;

namespace {

std::string g_ahead_path;
platform::PixmapRef g_ahead;  // read for g_ahead_path, not yet taken

}  // namespace

bool ReadWalkabilityMapAhead(const std::string& path) {
  if (path == g_ahead_path) return false;
  g_ahead_path = path;
  // Cleared before opening, so a failed read leaves no older picture parked under the new path.
  g_ahead = nullptr;
  if (platform::StreamRef s = OpenPakStream(path)) g_ahead = platform::LoadPixmap(*s);
  return true;
}

bool LoadWalkabilityMap(const std::string& path) {
  WalkabilityMap = nullptr;
  if (path == g_ahead_path) {
    WalkabilityMap = std::move(g_ahead);
    // Forgotten once taken, so a later load of this path reads the file again.
    g_ahead_path.clear();
  } else if (platform::StreamRef s = OpenPakStream(path)) {
    WalkabilityMap = platform::LoadPixmap(*s);
  }
  if (!WalkabilityMap)
    WriteLog("[Village ERROR : Load] the walkability map " + path +
                 " does not load; villagers can be dropped only near the paths",
             LOG_ERROR);
  return WalkabilityMap != nullptr;
}

int WalkabilityOriginX() { return CurrentVillage == TVillageMode::SNOW ? 374 : 0; }

int TVillageCreature::CheckWalkability(float x, float y) {
  if (!WalkabilityMap) {
    for (const Ref<TNode>& n : Nodes) {
      if (n->Unwalkable) continue;
      const float r = static_cast<float>(n->Radius + WalkabilityFallbackMargin);
      // A square, not a circle: a waypoint at (100, 50) with Radius 16 accepts x 60..140 and y
      // 10..90.
      if (std::fabs(x - n->x) <= r && std::fabs(y - n->y) <= r) return 1;
    }
    return 0;
  }
  const int px = static_cast<int>(x) + WalkabilityOriginX(), py = static_cast<int>(y);
  if (px < 0 || py < 0 || px >= WalkabilityMap->Width() || py >= WalkabilityMap->Height()) return 0;
  const uint32_t c = WalkabilityMap->ReadPixel(px, py);
  if (c == 0) return 0;
  // Alpha is ignored: (30, 20, 15) sums to 65 and is open, while (20, 20, 20) sums to 60 and is
  // blocked.
  const int sum = static_cast<int>((c >> 16) & 255) + static_cast<int>((c >> 8) & 255) + static_cast<int>(c & 255);
  return sum > 60 ? 1 : 0;
}

}  // namespace kelp
