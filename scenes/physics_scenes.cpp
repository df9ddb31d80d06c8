/*
 * Builds repeatable physics scenes and reads them back. BoxField makes an engine, clears it, walls
 * a field and drops a grid of boxes; Steps advances it with a fixed step and clock. The readouts
 * are a flat state vector, a bitwise comparison, a finiteness check, a position hash and a count
 * of temporary constraints. Each box is five particles joined pairwise by ten constraints.
 */
#include "scenes/physics_scenes.h"

#include <array>
#include <cmath>
#include <cstring>

#include "framework/core/frame_clock.h"

namespace scenes {

using kelp::TPhysEngine_Constraint;
using kelp::TPhysEngine_Static;

// The right wall's x: with 4 columns it is kFieldLeft + 20 + 4 * kBoxPitch.
float FieldRight(int columns) { return kFieldLeft + 20.0f + kBoxPitch * static_cast<float>(columns); }

// Past ten rows the field widens to ceil(boxes / 10) columns, so it never grows taller than ten
// rows; if kPlayColumns were 6, 61 boxes would give (61 + 9) / 10 = 7 columns.
int FieldColumns(int boxes) { return boxes > 10 * kPlayColumns ? (boxes + 9) / 10 : kPlayColumns; }

// Box i fills rows left to right; each row sits one pitch lower in y. With 3 columns, i = 7 lands
// at column 1, row 2, so y = kFirstBoxY - 2 * kBoxPitch.
float BoxX(int i, int columns) { return kFirstBoxX + kBoxPitch * static_cast<float>(i % columns); }
float BoxY(int i, int columns) { return kFirstBoxY - kBoxPitch * static_cast<float>(i / columns); }

// One particle in a group of its own, with only its radius set.
Ref<TPhysEngine_Particle> Lone(TPhysEngine& e, float x, float y, float radius) {
  auto g = TPhysEngine_Group::Create(&e);
  auto p = TPhysEngine_Particle::Create(g.get(), x, y, &e);
  p->radius = radius;
  return p;
}

// Four corner particles at ±32 and a centre particle of radius 48; every offset and radius is
// multiplied by scale, and the corner named "align" weighs 0.8.
Ref<TPhysEngine_Group> Box(TPhysEngine& e, float x, float y, float scale) {
  auto g = TPhysEngine_Group::Create(&e);
  g->name = "box";
  struct P { const char* name; float x, y, mass, radius; };
  const P parts[] = {{"particle", -32, -32, 1.0f, 16}, {"particle(2)", 32, -32, 1.0f, 16},
                     {"particle(3)", -32, 32, 1.0f, 16}, {"align", 32, 32, 0.8f, 16},
                     {"center", 0, 0, 1.0f, 48}};
  std::array<Ref<TPhysEngine_Particle>, 5> ps;
  for (size_t i = 0; i < ps.size(); ++i) {
    const P& p = parts[i];
    auto& q = ps[i];
    q = TPhysEngine_Particle::Create(g.get(), x + p.x * scale, y + p.y * scale, &e);
    q->name = p.name;
    q->mass = p.mass;
    q->friction = 0.5f;
    q->radius = p.radius * scale;
    q->sticky = 1;
    q->dusty = q->name != "center";
  }
  // All ten pairs of the five particles are joined, which holds the box's shape.
  const int joins[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  for (const auto& j : joins) TPhysEngine_Constraint::Create(g.get(), ps[j[0]], ps[j[1]], &e);
  return g;
}

// Gives every group named "box" the same sticky and dusty flags that Box sets.
void MarkBoxes(TPhysEngine& e) {
  for (const auto& g : e.Groups) {
    if (g->name != "box") continue;
    for (auto p = g->frstp.get(); p; p = p->nxt.get()) {
      p->sticky = 1;
      p->dusty = p->name != "center";
    }
  }
}

// A floor from kFieldLeft to the right wall, and two side walls running from kWallTop down to the
// floor.
void WalledBox(TPhysEngine& e, int columns, float floorY) {
  const float right = FieldRight(columns);
  TPhysEngine_Static::Create(kFieldLeft, floorY, right, floorY, kWallFriction, kWallRadius, 1, &e);
  TPhysEngine_Static::Create(kFieldLeft, kWallTop, kFieldLeft, floorY, kWallFriction, kWallRadius, 1, &e);
  TPhysEngine_Static::Create(right, kWallTop, right, floorY, kWallFriction, kWallRadius, 1, &e);
}

void DropBoxes(TPhysEngine& e, int count, int columns) {
  for (int i = 0; i < count; ++i) Box(e, BoxX(i, columns), BoxY(i, columns));
}

std::unique_ptr<TPhysEngine> BoxField(int boxes, int columns) {
  auto e = std::make_unique<TPhysEngine>();
  e->ClearWorld();
  WalledBox(*e, columns);
  DropBoxes(*e, boxes, columns);
  return e;
}

std::unique_ptr<TPhysEngine> Pile(int rows) { return BoxField(rows * kPlayColumns, kPlayColumns); }

// Each step moves GameTime forward by 18 and updates with dt 1, so equal step counts give equal
// runs.
void Steps(TPhysEngine& e, int steps) {
  for (int i = 0; i < steps; ++i) {
    kelp::GameTime += 18;
    e.Update(1.0f);
  }
}

// Four floats per particle (x, y, ox, oy), in the order of e.Particles.
std::vector<float> State(const TPhysEngine& e) {
  std::vector<float> out;
  out.reserve(e.Particles.Count() * 4);
  for (const auto& p : e.Particles) {
    out.push_back(p->x);
    out.push_back(p->y);
    out.push_back(p->ox);
    out.push_back(p->oy);
  }
  return out;
}

// memcmp compares bits, so 0 and -0 differ, while a NaN matches the same NaN bits.
bool BitEqual(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

bool AllFinite(const TPhysEngine& e) {
  for (const auto& p : e.Particles)
    if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->ox) || !std::isfinite(p->oy))
      return false;
  return true;
}

// A 64-bit FNV-1a hash over each float's four bytes, lowest byte first.
uint64_t PositionHash(const TPhysEngine& e) {
  uint64_t h = 1469598103934665603ull;
  for (float v : State(e)) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  }
  return h;
}

size_t TemporaryCount(const TPhysEngine& e) {
  size_t n = 0;
  for (const auto& c : e.Constraints) n += c->temporary ? 1 : 0;
  return n;
}

}  // namespace scenes
