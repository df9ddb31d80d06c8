/*
 * Keeps the trophy shelf: a fixed table gives each trophy its picture, shelf place, description
 * text and starting state. TTrophy::LoadTrophies builds the list from that table, Enable and
 * LoadClear change which trophies are owned and shown, and the stones swap so only the latest one
 * owned is on the shelf. Draw paints the trophies and writes each one onto its own collision
 * layer, and Update reads those layers under the mouse to pick HoverTrophy. Update must run after
 * a Draw, and it keeps last frame's pick in PrevHoverTrophy so callers can see the hover change.
 */
#include "village/trophy.h"

#include "framework/core/color.h"
#include "framework/core/numeric.h"
#include "framework/core/numbers.h"
#include "framework/files/language.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/graphics_state.h"
#include "framework/media/resources.h"
#include "framework/ui/mouse.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"

namespace kelp {

// Trophies in table order. TrophyCount is both how many exist and the highest layer bit in use.
ObjectList<TTrophy> Trophies;
int TrophyCount = 0;
Ref<TTrophy> HoverTrophy, PrevHoverTrophy;

namespace {

// One trophy's defaults: text indexes TrophyTexts, x and y are its shelf place before the shelf's
// offset, and enabled and hide are 0 or 1.
struct Row {
  const char* name;
  const char* image;
  int text, x, y, enabled, hide;
};

constexpr Row kTable[] = {
    {"key", "TROPHY_KEY", 1, 122, 110, 1, 0},
    {"clover", "TROPHY_CLOVER", 4, 210, 170, 0, 0},
    {"message", "TROPHY_MESSAGE", 5, 100, 240, 0, 0},
    {"stone_01", "TROPHY_STONE_01", 6, 215, 275, 0, 0},
    {"stone_02", "TROPHY_STONE_02", 7, 215, 275, 0, 1},
    {"stone_03", "TROPHY_STONE_03", 8, 215, 275, 0, 1},
    {"zep_drawing", "TROPHY_ZEP_DRAWING", 9, 110, 370, 0, 0},
    {"engine_stone", "TROPHY_ENGINE_STONE", 10, 300, 340, 0, 0},
    {"retort", "TROPHY_RETORT", 11, 310, 210, 0, 0},
    {"ring", "TROPHY_RING", 12, 285, 100, 0, 0},
    {"ray", "TROPHY_RAY", 13, 200, 440, 0, 0},
    {"armor", "TROPHY_ARMOR", 14, 300, 440, 0, 0},
};

}  // namespace

void TTrophy::Clear() {
  TrophyCount = 0;
  Trophies.Clear();
  HoverTrophy = PrevHoverTrophy = nullptr;
}

void TTrophy::LoadTrophies() {
  Clear();
  for (const Row& r : kTable) Create(r.name);
}

// Each new trophy takes the next bit as its id, so the first is 2, the second 4 and so on, and
// Update walks bits 1 to TrophyCount to match. The fields come from the row whose name equals name
// exactly; a name in no row keeps the defaults.
void TTrophy::Create(const std::string& name) {
  Ref<TTrophy> t = New<TTrophy>();
  ++TrophyCount;
  t->id = 1 << TrophyCount;
  t->name = name;
  for (const Row& r : kTable) {
    if (name != r.name) continue;
    t->x = r.x;
    t->y = r.y;
    t->Image = ResManager ? ResManager->GetImage(r.image) : nullptr;
    t->Info = TrophyTexts[r.text];
    t->enabled = r.enabled;
    t->hide = r.hide;
  }
  Trophies.AddLast(t);
}

Ref<TTrophy> TTrophy::Get(const std::string& name) {
  const std::string want = Lower(name);
  for (const Ref<TTrophy>& t : Trophies)
    if (Lower(t->name) == want) return t;
  return nullptr;
}

// Returns 1 when a trophy by that name exists, matched without regard to case, else 0. Owning
// stone_02 or stone_03 shows it and hides the stone before it.
int TTrophy::Enable(const std::string& name) {
  const Ref<TTrophy> t = Get(name);
  if (!t) return 0;
  t->enabled = 1;
  if (name == "stone_02") {
    t->hide = 0;
    if (const Ref<TTrophy> s = Get("stone_01")) s->hide = 1;
  } else if (name == "stone_03") {
    t->hide = 0;
    if (const Ref<TTrophy> s = Get("stone_02")) s->hide = 1;
  }
  return 1;
}

// Sets the state a fresh game starts from: nothing owned and only stone_01 among the stones on
// show.
void TTrophy::LoadClear() {
  for (const Ref<TTrophy>& t : Trophies) {
    t->enabled = 0;
    t->hide = t->name == "stone_02" || t->name == "stone_03" ? 1 : 0;
  }
}

// dx is the shelf's slide offset and moves every trophy sideways. Each visible trophy gets a faint
// dark copy 2 pixels down and right as its shadow.
void TTrophy::Draw(float dx) {
  platform::ResetCollisions();
  PushGraphicsState();
  // Canvas coordinates: the layers are written where the picture shows on screen.
  platform::SetOrigin(static_cast<float>(CanvasOffsetX), 0.0f);
  for (const Ref<TTrophy>& t : Trophies) {
    if (t->hide || !t->Image) continue;
    const float x = static_cast<float>(t->x) + dx;
    const float y = static_cast<float>(t->y);
    platform::SetScale(0.7f, 0.7f);
    ApplyColor(ColorDark);
    platform::SetAlpha(0.2f);
    platform::DrawImage(t->Image, x + 2.0f, y + 2.0f);
    // Owned trophies draw in full colour, the others as black silhouettes at 0.4 alpha.
    if (t->enabled) {
      platform::SetColor(255, 255, 255);
      platform::SetAlpha(1.0f);
    } else {
      platform::SetColor(0, 0, 0);
      platform::SetAlpha(0.4f);
    }
    const float s = t == HoverTrophy ? 0.75f : 0.7f;
    platform::SetScale(s, s);
    platform::DrawImage(t->Image, x, y);
    // Its layer is written where and as large as the picture shows.
    platform::CollideImage(t->Image, x, y, 0, 1, static_cast<uint32_t>(t->id), t.get());
    platform::SetScale(1.0f, 1.0f);
  }
  PopGraphicsState();
}

// Probes a 1x1 rect at the mouse on each trophy's layer. The hit must belong to a trophy that is
// owned and shown, so silhouettes never hover; when several layers hit, the highest bit wins.
void TTrophy::Update(float) {
  PrevHoverTrophy = HoverTrophy;
  HoverTrophy = nullptr;
  if (!Mouse) return;
  for (int bit = 1; bit <= TrophyCount; ++bit) {
    const std::vector<void*> hits = platform::CollideRect(static_cast<float>(Int(Mouse->x)),
                                                          static_cast<float>(Int(Mouse->y)), 1.0f, 1.0f,
                                                          1u << bit, 0, nullptr);
    for (void* h : hits) {
      bool found = false;
      for (const Ref<TTrophy>& t : Trophies)
        if (t.get() == h && t->enabled && !t->hide) {
          HoverTrophy = t;
          found = true;
          break;
        }
      if (found) break;
    }
  }
}

}  // namespace kelp
