// Drawing the villagers back to front: shadow, body by facing and depth,
// highlight ring and emotion bubble.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "framework/core/numeric.h"
#include "framework/media/anim_image.h"
#include "framework/media/graphics_state.h"
#include "framework/media/resources.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "village/snapshot.h"
#include "village/village.h"
#include "village/villager.h"

namespace kelp {


namespace {

// Maps an emotion id to the id of its bubble picture. EMPTY, 11 and any other id without a case
// give null, so Draw shows no bubble for them.
const char* BubbleId(int emotion) {
  switch (emotion) {
    case TVillageCreature::HAPPY: return "IMAGE_EM_HAPPY";
    case TVillageCreature::HOME: return "IMAGE_EM_HOME";
    case TVillageCreature::SLEEP: return "IMAGE_EM_SLEEP";
    case TVillageCreature::QUEST: return "IMAGE_EM_QUEST";
    case TVillageCreature::TAVERN: return "IMAGE_EM_TAVERN";
    case TVillageCreature::TREES: return "IMAGE_EM_TREES";
    case TVillageCreature::UNHAPPY: return "IMAGE_EM_UNHAPPY";
    case TVillageCreature::SCHOOL: return "IMAGE_EM_SCHOOL";
    case TVillageCreature::MARKET: return "IMAGE_EM_MARKET";
    case TVillageCreature::TELESCOPE: return "IMAGE_EM_TELESCOPE";
    case TVillageCreature::MAGIC: return "IMAGE_EM_MAGIC";
    default: return nullptr;
  }
}

// Bubble pictures, looked up once per resource manager (a missing one is
// reported once, not every frame).
platform::ImageRef Bubble(int emotion) {
  // The cache belongs to the resource manager that filled it. When ResManager changes, every slot
  // is cleared and looked up again. The 13 slots cover emotion ids 0 to 12.
  static const TResManager* owner = nullptr;
  static std::array<platform::ImageRef, 13> cache;
  static std::array<bool, 13> looked{};
  if (owner != ResManager.get()) {
    owner = ResManager.get();
    cache = {};
    looked = {};
  }
  const char* id = BubbleId(emotion);
  // Ids without a picture, a missing manager, or ids outside 0..12 return null before the arrays
  // are indexed.
  if (!id || !ResManager || emotion < 0 || emotion >= 13) return nullptr;
  // The slot is marked as looked up even when GetImage returns null, so a missing picture is asked
  // for only once per manager.
  if (!looked[static_cast<size_t>(emotion)]) {
    looked[static_cast<size_t>(emotion)] = true;
    cache[static_cast<size_t>(emotion)] = ResManager->GetImage(id);
  }
  return cache[static_cast<size_t>(emotion)];
}

}  // namespace

void TVillageCreature::DrawCreatures() {
  std::vector<Ref<TVillageCreature>> all = Snapshot(VillageCreatures);
  // The comparison calls SortCreatures with its arguments swapped.
  const auto before = [](const Ref<TVillageCreature>& a, const Ref<TVillageCreature>& b) {
    return SortCreatures(*b, *a) == 1;  // smaller y first
  };
  // The list is rebuilt only when the order has changed. stable_sort keeps villagers that compare
  // equal in their current order, so their draw order holds steady from frame to frame.
  if (!std::is_sorted(all.begin(), all.end(), before)) {
    std::stable_sort(all.begin(), all.end(), before);
    VillageCreatures.Clear();
    for (const Ref<TVillageCreature>& c : all) VillageCreatures.AddLast(c);
  }
  // The outer push and pop wrap the whole pass; each Draw also saves and restores its own state.
  PushGraphicsState();
  for (const Ref<TVillageCreature>& c : all) c->Draw();
  PopGraphicsState();
}

void TVillageCreature::Draw() {
  if (hided || in_da_house) return;
  // z is the village's closing scale. Every position and scale below is multiplied by it, so the
  // villagers shrink together with the screen.
  const float z = VillageScreen ? VillageScreen->Closing_scale : 1.0f;
  PushGraphicsState();
  // The highlight ring is drawn first, under the body, in its own saved state so that the light
  // blend does not carry over.
  if (HighLighted && HighLight_Img) {
    PushGraphicsState();
    platform::SetBlend(platform::LIGHTBLEND);
    platform::SetAlpha(1.0f);
    platform::SetScale(1.0f, 1.0f);
    platform::DrawImage(HighLight_Img, x * z, y * z);
    PopGraphicsState();
  }
  // Turns the facing into one of eight frames: angle/45 gives the octant and +4 shifts it. The
  // double modulo keeps the result in 0..7 even for negative angles. Example: angle 90 gives 2,
  // then 6, so frame 6; angle 270 gives 6, then 10 % 8, so frame 2.
  const int f = ((Int(angle / 45.0f) + 4) % 8 + 8) % 8;
  const platform::ImageRef body = CreatureAnim ? CreatureAnim->Image : nullptr;
  // An animation with fewer frames than the octant falls back to frame 0.
  const int frame = body && f < body->Frames() ? f : 0;
  if (body) {
    PushGraphicsState();
    // The shadow is a dark body at 40% alpha, offset to (x+2, y-3). jump_h is negative in the air,
    // so the shadow shrinks as the villager rises. Example: scale 1 and jump_h -20 give a shadow
    // scale of 0.6.
    platform::SetScale((scale + jump_h / 50.0f) * z, (jump_scale + jump_h / 50.0f) * z);
    platform::SetColor(20, 20, 20);
    platform::SetAlpha(0.4f);
    platform::DrawImage(body, (x + 2) * z, (y - 3) * z, frame);
    PopGraphicsState();
  }
  // The village tint is set after the shadow's state is popped, so it tints the body and the
  // bubble but not the shadow.
  if (VillageScreen) ApplyColor(VillageScreen->VillageColor);
  if (body) {
    platform::SetScale(scale * z, jump_scale * z);
    platform::SetAlpha(1.0f);
    platform::DrawImage(body, x * z, (y - 5 + jump_h) * z, frame);
  }
  if (const platform::ImageRef bubble = Bubble(Emotion)) {
    platform::SetAlpha(Emotion_alpha);
    platform::SetScale(Emotion_scale * z, Emotion_scale * z);
    // The bubble frame is clamped to the picture's frame count.
    const int ef = std::clamp(Emotion_frame, 0, bubble->Frames() - 1);
    platform::DrawImage(bubble, (x + 10) * z, (y - 30 + jump_h + Emotion_dy) * z, ef);
  }
  PopGraphicsState();
}

void TVillageCreature::DebugDraw() {
  PushGraphicsState();
  platform::SetColor(200, 0, 0);
  float ly = y - 60;
  for (int i = 0; i < 8; ++i, ly += 10)
    platform::DrawText(std::to_string(i) + ": " + std::to_string(Int(all_needs[i][0])), x + 20, ly);
  platform::DrawText("needs: " + std::to_string(needs.Count()), x + 20, ly);
  if (const Ref<TCreatureNeed> need = needs.First()) {
    platform::DrawText("id: " + std::to_string(need->id), x + 20, ly + 10);
    platform::DrawText("status: " + std::to_string(need->status), x + 20, ly + 20);
  }
  PopGraphicsState();
}

}  // namespace kelp
