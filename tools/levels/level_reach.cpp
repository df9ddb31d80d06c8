#include "level_reach.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/core/object.h"
#include "physics/engine.h"
#include "world/block.h"
#include "world/world.h"

namespace levels {

namespace {

using namespace kelp;

// The engine's touch: particles nearer than this times their radii.
constexpr float kTouch = 1.7f;
constexpr float kBodyScale = 0.55f;  // every box the claw makes
constexpr int kSettleSteps = 600;    // about 11 s of play
constexpr int kFallSteps = 1500;
// Landed: the centre comes down no more than this in the next steps.
constexpr float kLandedDrop = 2.0f;
constexpr int kLandedSteps = 10;

struct Circle {
  float x, y, radius;
};
using Body = std::vector<Circle>;

Ref<TPhysEngine_Particle> Centre(const TPhysEngine_Group& g) { return TPhysEngine_Particle::Find(&g, "center"); }

Body Snapshot(const TPhysEngine_Group& g) {
  Body b;
  for (auto p = g.frstp; p; p = p->nxt) b.push_back({p->x, p->y, p->radius});
  return b;
}

// A box as the game makes it, at rest with its centre at (x, y).
Ref<TPhysEngine_Group> MakeBox(float x, float y, float scale) {
  const Ref<TPhysEngine_Group> g = TBlock::CreateBlockGroup();
  if (!g) return nullptr;
  g->Scale(scale);
  const Ref<TPhysEngine_Particle> centre = Centre(*g);
  const float cx = centre->x, cy = centre->y;
  for (auto p = g->frstp; p; p = p->nxt) p->Position(x + (p->x - cx) * scale, y + (p->y - cy) * scale);
  return g;
}

// One step of the world; boxes under the water line are buoyed up as the
// level's water does it (a calm surface).
void Step(const std::vector<TPhysEngine_Group*>& boxes, float waterline) {
  World->Physics->Update(1.0f);
  if (waterline <= 0) return;
  for (TPhysEngine_Group* g : boxes)
    for (auto p = g->frstp; p; p = p->nxt)
      if (!p->static_ && p->y >= waterline) p->Move(0.0f, -0.027f * p->radius + 0.0006f * (p->y - waterline));
}

bool Still(const TPhysEngine_Particle& p) { return std::hypot(p.x - p.ox, p.y - p.oy) < 0.05f; }

// How far the two bodies are from touching; below 0 they touch.
float Slack(const Body& a, const Body& b) {
  float best = std::numeric_limits<float>::infinity();
  for (const Circle& p : a)
    for (const Circle& q : b) best = std::min(best, std::hypot(p.x - q.x, p.y - q.y) - kTouch * (p.radius + q.radius));
  return best;
}

// The starting boxes where they come to rest together in the whole world.
std::vector<Body> Settle(const std::vector<const StartBox*>& boxes, float waterline) {
  std::vector<Ref<TPhysEngine_Group>> groups;
  std::vector<TPhysEngine_Group*> made;
  for (const StartBox* b : boxes) {
    groups.push_back(MakeBox(b->x, b->y, b->scale));
    if (groups.back()) made.push_back(groups.back().get());
  }
  for (int step = 0; step < kSettleSteps; ++step) {
    Step(made, waterline);
    bool still = step > kLandedSteps;
    for (const auto& g : groups)
      if (g && !Still(*Centre(*g))) still = false;
    if (still) break;
  }
  std::vector<Body> out;
  for (const auto& g : groups) {
    out.push_back(g ? Snapshot(*g) : Body{});
    if (g) g->Remove();
  }
  return out;
}

// The way of a box let go at x as the claw lets go of a box it holds still,
// up to where it lands.
std::vector<Body> Fall(float x, float waterline) {
  std::vector<Body> way;
  const Ref<TPhysEngine_Group> g = MakeBox(x, kDropY, kBodyScale);
  if (!g) return way;
  const Ref<TPhysEngine_Particle> centre = Centre(*g);
  if (auto p = TPhysEngine_Particle::Find(g.get(), "particle")) p->mass = 1.0f;
  if (auto p = TPhysEngine_Particle::Find(g.get(), "particle(2)")) p->mass = 1.0f;
  centre->mass = 0.8f;
  g->Move(0.0f, 5.0f);
  std::vector<float> heights;
  for (int step = 0; step < kFallSteps; ++step) {
    Step({g.get()}, waterline);
    way.push_back(Snapshot(*g));
    heights.push_back(centre->y);
    if (centre->y > 650.0f || centre->x < -250.0f || centre->x > 850.0f) break;  // gone off the field
    const size_t n = heights.size();
    if (n > kLandedSteps && heights[n - 1] - heights[n - 1 - kLandedSteps] <= kLandedDrop) {
      // Landed kLandedSteps ago: what it slid along the ground since is
      // speed a ramp gave it, which in play goes into the boxes lying there.
      way.resize(n - kLandedSteps);
      break;
    }
  }
  g->Remove();
  return way;
}

}  // namespace

std::vector<Reach> JudgeReach(const std::filesystem::path& world, const std::vector<StartBox>& boxes,
                              float waterline) {
  const Ref<TWorld> was = World;
  World = New<TWorld>();
  World->Physics->Contacts = nullptr;  // no box logic to tell
  std::vector<Reach> out;
  if (World->Physics->LoadWorld(world.string())) {
    std::vector<const StartBox*> judged;
    for (const StartBox& b : boxes)
      if (!b.trolley) judged.push_back(&b);
    const std::vector<Body> rest = Settle(judged, waterline);

    std::vector<Ref<TPhysEngine_Static>> gone;
    for (const auto& s : World->Physics->Statics)
      if (s->path != 0 || s->obstacle > 0) gone.push_back(s);
    for (const auto& s : gone) s->Remove();

    std::vector<float> slack(judged.size(), std::numeric_limits<float>::infinity());
    for (int x = static_cast<int>(kClawMinX); x <= static_cast<int>(kClawMaxX); ++x)
      for (const Body& at : Fall(static_cast<float>(x), waterline))
        for (size_t i = 0; i < judged.size(); ++i) slack[i] = std::min(slack[i], Slack(at, rest[i]));
    for (size_t i = 0; i < judged.size(); ++i) {
      float cx = 0, cy = 0;
      for (const Circle& c : rest[i]) {
        cx += c.x / static_cast<float>(rest[i].size());
        cy += c.y / static_cast<float>(rest[i].size());
      }
      out.push_back({judged[i]->line, cx, cy, slack[i] < 0, std::max(0.0f, slack[i])});
    }
  }
  World = was;
  return out;
}

}  // namespace levels
