/*
 * Builds and drives the crane claw from two physics groups loaded from XML into the world's
 * engine: the claw with its two tips and connector, and a cable whose right end moves with the
 * connector. Load must succeed before anything else does work. It fills the particle and arc
 * references that Position, Move and Draw read, and Remove empties the particle and arc references
 * again so those methods stop at their null checks. Move runs each frame: it steps the connector,
 * throws sparks on fast moves, and aims the two electric arcs either at the held box's top corners
 * or just below the tips. DrawCable and Draw only read the resulting particle positions.
 */
#include "world/handle.h"

#include <cmath>
#include <span>
#include <vector>

#include "framework/core/debug_output.h"
#include "framework/core/degrees.h"
#include "framework/core/geometry.h"
#include "framework/core/numeric.h"
#include "framework/core/random.h"
#include "framework/media/particles.h"
#include "framework/media/resources.h"
#include "framework/media/textured_poly.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "world/effects/electro.h"
#include "world/effects/flash.h"
#include "world/effects/ray.h"
#include "world/game_interface.h"
#include "world/block.h"
#include "world/resource_bindings.h"
#include "world/world.h"

namespace kelp {

namespace {

constexpr float kLinkBreak = 130.0f;  // a held box further from the claw than this is let go
constexpr const char* kCableFile = "data/world/cable.xml";
constexpr const char* kClawFile = "data/world/handle.xml";

std::string g_unusable;  // the file the last Load could not use

// An emitter reaches the game only when both the game interface and the emitter exist; otherwise
// the effect is dropped.
void AddEmitter(const Ref<TEmitter>& e) {
  if (GameInterface && e) GameInterface->AddEmitter(e);
}

// Angle in degrees of the line from p1 to p2, with y passed before x as atan2 takes them; level
// tips with p2 to the right give 0.
float Angle(const TPhysEngine_Particle& p1, const TPhysEngine_Particle& p2) {
  return static_cast<float>(degrees::ATan2(p2.y - p1.y, p2.x - p1.x));
}

// Load checks the results only after looking up every name of a file, so each missing name of that
// file is logged before Load gives up.
Ref<TPhysEngine_Particle> Named(const Ref<TPhysEngine_Group>& g, const char* name, const char* file) {
  Ref<TPhysEngine_Particle> p = TPhysEngine_Particle::Find(g.get(), name);
  if (!p) DebugOutput(std::string("[THandle ERROR : Load] ") + file + " has no particle " + name);
  return p;
}

}  // namespace

// Position comes after Load because it moves the groups Load creates; a failed Load leaves nothing
// in the engine, and the caller gets null.
Ref<THandle> THandle::Create(float x, float y) {
  auto h = New<THandle>();
  if (!h->Load()) return nullptr;
  h->Position(x, y);
  h->Color = ColorWhite;
  return h;
}

const std::string& THandle::UnusableFile() { return g_unusable; }

// Loads and pins the cable first, then the claw. Any failure goes through fail, which records the
// file and calls Remove, so an already loaded cable does not stay in the engine.
int THandle::Load() {
  g_unusable.clear();
  TPhysEngine* engine = World ? World->Physics.get() : nullptr;
  // Without a world or physics engine, Load returns 0 with no file named.
  if (!engine) return 0;
  auto fail = [this](const char* file) {
    g_unusable = file;
    Remove();
    return 0;
  };

  Cable = engine->LoadGroup(kCableFile, "");
  if (!Cable) {
    DebugOutput(std::string("[THandle ERROR : Load] ") + kCableFile + " could not be loaded");
    return fail(kCableFile);
  }
  LeftCablePart = Named(Cable, "particle", kCableFile);
  RightCablePart = Named(Cable, "particle(11)", kCableFile);
  if (!LeftCablePart || !RightCablePart) return fail(kCableFile);
  // Both cable ends are static, so the engine leaves them where code puts them.
  LeftCablePart->static_ = 1;
  RightCablePart->static_ = 1;
  // The whole cable is placed at (350, 15), then its fixed end alone is moved to (200, 0);
  // Position later puts the moving end on the claw.
  Cable->Position(350, 15, 0);
  LeftCablePart->Position(200, 0);

  Group = engine->LoadGroup(kClawFile, "");
  if (!Group) {
    DebugOutput(std::string("[THandle ERROR : Load] ") + kClawFile + " could not be loaded");
    return fail(kClawFile);
  }
  LeftClaw = Named(Group, "particle(2)", kClawFile);
  RightClaw = Named(Group, "particle", kClawFile);
  Connector = Named(Group, "particle(3)", kClawFile);
  if (!LeftClaw || !RightClaw || !Connector) return fail(kClawFile);

  // Each arc starts at its tip and reaches 100 units straight down until Move re-aims it.
  LeftElectro = TElectro::Create(Int(LeftClaw->x), Int(LeftClaw->y), Int(LeftClaw->x), Int(LeftClaw->y + 100), 4);
  RightElectro =
      TElectro::Create(Int(RightClaw->x), Int(RightClaw->y), Int(RightClaw->x), Int(RightClaw->y + 100), 4);
  // The connector is static, so it stays wherever Move puts it.
  Connector->static_ = 1;
  if (ResManager) CableTex = ResManager->GetImage("Image_Cable_Tex");
  return 1;
}

void THandle::Remove() {
  if (Group) Group->Remove();
  if (Cable) Cable->Remove();
  // Arcs of a claw that is gone must not go on being drawn.
  if (LeftElectro) ElectroList.Remove(LeftElectro);
  if (RightElectro) ElectroList.Remove(RightElectro);
  // With the particle references reset, Move and Draw return at their null checks.
  Connector = nullptr;
  LeftClaw = nullptr;
  RightClaw = nullptr;
  LeftCablePart = nullptr;
  RightCablePart = nullptr;
  LeftElectro = nullptr;
  RightElectro = nullptr;
}

// Puts the claw group and the cable's moving end at the same point; the fixed end stays where Load
// put it.
void THandle::Position(float x, float y) {
  if (Group) Group->Position(x, y, 0);
  if (RightCablePart) RightCablePart->Position(x, y);
}

void THandle::Translate(float dx, float dy) {
  if (Group) Group->Translate(dx, dy);
  if (RightCablePart) RightCablePart->Translate(dx, dy);
}

// Reads both tips, so callers check LeftClaw and RightClaw first.
void THandle::Geometry(float& a, float& mx, float& my) const {
  a = Angle(*LeftClaw, *RightClaw);
  mx = (LeftClaw->x + RightClaw->x) / 2;
  my = (LeftClaw->y + RightClaw->y) / 2;
}

void THandle::Move(float dx, float dy) {
  if (!Connector || !LeftClaw || !RightClaw) return;
  Connector->Move(dx, dy);
  if (RightCablePart) RightCablePart->Move(dx, dy);

  // A step of at least 5 units sparks at 1 in 20. Failing that, a step of at least 10 gets a
  // second try at 1 in 9. A step under 5 never sparks.
  bool burst = Rand(1, 20) == 1 && std::fabs(dx) >= 5;
  if (!burst) burst = Rand(1, 9) == 1 && std::fabs(dx) >= 10;
  if (burst) {
    const float x = (LeftClaw->x + RightClaw->x) / 2;
    Ref<TEmitter> sparks = TEmitter::Create(x, 15, EffectSparking, 0);
    // The description is shared: later spark emitters keep this range until the next burst.
    if (sparks && sparks->Config) {
      // Sparks fly against the motion: dx = 20 gives SpeedX from -1 to -2.
      sparks->Config->SpeedX[0] = -dx / 20;
      sparks->Config->SpeedX[1] = -dx / 10;
    }
    AddEmitter(sparks);
    TFlash::CreateFlash(Int(x), 15, 2, 0.25f, ColorCream, 3, 0);
  }
  // While the ray holds the claw, or without arcs, the arcs stay where they are.
  if (Ray || !LeftElectro || !RightElectro) return;

  float a, mx, my;
  Geometry(a, mx, my);
  // Arc roots lie 58 units from the tips' midpoint along the perpendicular, then 30 toward the
  // right tip or 28 toward the left, then 20 up. With level tips (a = 0) they are (mx + 30, my +
  // 38) and (mx - 28, my + 38).
  const float down = a + 90;
  const float rx = mx + 58 * float(degrees::Cos(down)) + 30 * float(degrees::Cos(a));
  const float ry = my + 58 * float(degrees::Sin(down)) + 30 * float(degrees::Sin(a)) - 20;
  const float lx = mx + 58 * float(degrees::Cos(down)) + 28 * float(degrees::Cos(a + 180));
  const float ly = my + 58 * float(degrees::Sin(down)) + 28 * float(degrees::Sin(a + 180)) - 20;

  // The box is held weakly, so a box removed elsewhere ends the hold here.
  const Ref<TBlock> box = ElectroBlock.lock();
  if (box && box->Center && box->UpLeft && box->UpRight) {
    const float d = Distance(box->Center->x, box->Center->y, mx, my);
    LeftElectro->Position(Int(lx), Int(ly), Int(box->UpLeft->x), Int(box->UpLeft->y + 10));
    RightElectro->Position(Int(rx), Int(ry), Int(box->UpRight->x), Int(box->UpRight->y + 10));
    // Arc thickness grows with the box's distance from the tips' midpoint: 7 at the break distance
    // of 130, 3.5 at 65.
    LeftElectro->radius = RightElectro->radius = 7 * d / 130;
    if (Rand(1, 10) == 1) {
      TFlash::CreateFlash(Int(box->UpRight->x), Int(box->UpRight->y), 1, 0.2f, ColorWhite, 4, 0);
      TFlash::CreateFlash(Int(box->UpLeft->x), Int(box->UpLeft->y), 1, 0.2f, ColorWhite, 4, 0);
    }
    // Past the break distance, the link ends with flashes and electric particles at both top
    // corners; from the next frame the arcs take the idle branch.
    if (d > kLinkBreak) {
      TFlash::CreateFlash(Int(box->UpRight->x), Int(box->UpRight->y), 1.5f, 0.3f, ColorWhite, 2, 0);
      TFlash::CreateFlash(Int(box->UpLeft->x), Int(box->UpLeft->y), 1.5f, 0.3f, ColorWhite, 2, 0);
      AddEmitter(TEmitter::Create(box->UpRight->x, box->UpRight->y, EffectElectro, 0));
      AddEmitter(TEmitter::Create(box->UpLeft->x, box->UpLeft->y, EffectElectro, 0));
      ElectroBlock.reset();
    }
  } else {
    // With no box held, the arcs cross to points 40 below the midpoint, each 10 to the far side.
    LeftElectro->Position(Int(lx), Int(ly), Int(mx + 10), Int(my + 40));
    RightElectro->Position(Int(rx), Int(ry), Int(mx - 10), Int(my + 40));
    LeftElectro->radius = RightElectro->radius = 4;
  }
}

// Draws each whole constraint as a textured quad over an offset shadow. Each link starts at the
// angle the previous one ended with, so neighbouring quads share an edge at the joint.
void THandle::DrawCable() {
  if (!Cable || !Cable->frstc) return;
  using namespace platform;
  // Each link's two ends, and whether the link after it is drawn on from it.
  static thread_local std::vector<float> ends;
  static thread_local std::vector<char> joined;
  // The thread_local buffers keep their capacity from frame to frame.
  ends.clear();
  joined.clear();
  // A constraint missing either particle is skipped, and the link before it ends its run.
  const auto whole = [](const TPhysEngine_Constraint* c) { return c && c->p1 && c->p2; };
  for (const TPhysEngine_Constraint* c = Cable->frstc.get(); c; c = c->nxt.get()) {
    if (!whole(c)) continue;
    ends.insert(ends.end(), {c->p1->x, c->p1->y, c->p2->x, c->p2->y});
    // The flag is set only when the next constraint is whole, which puts it at index i + 1 of
    // ends.
    joined.push_back(whole(c->nxt.get()));
  }
  // Every index below reads this held copy, laid out like ends with four floats per link.
  const std::span<const float> at = drawn_cable_.Hold(ends);
  const auto angle = [&](size_t i) {
    return static_cast<float>(degrees::ATan2(at[4 * i + 3] - at[4 * i + 1], at[4 * i + 2] - at[4 * i]));
  };
  constexpr float w = 4;
  std::vector<float> shadow(8), strip(16);
  float s = 0;
  for (size_t i = 0; i < joined.size(); ++i) {
    const float own = angle(i);
    if (i == 0) s = own;
    // Averaged without wrap-around, as the rope strips are.
    const float e = (own + angle(joined[i] ? i + 1 : i)) / 2;
    const float ss = float(degrees::Sin(s)), cs = float(degrees::Cos(s));
    const float se = float(degrees::Sin(e)), ce = float(degrees::Cos(e));
    const float p1x = at[4 * i], p1y = at[4 * i + 1], p2x = at[4 * i + 2], p2y = at[4 * i + 3];
    // The corners lie 4 units on either side of each end, square to the start and end angles. At
    // angle 0, p1 gives (p1x, p1y - 4) and (p1x, p1y + 4), an 8-unit band.
    const float v0x = p1x + w * ss, v0y = p1y - w * cs;
    const float v1x = p2x + w * se, v1y = p2y - w * ce;
    const float v2x = p1x - w * ss, v2y = p1y + w * cs;
    const float v3x = p2x - w * se, v3y = p2y + w * ce;

    SetBlend(ALPHABLEND);
    SetAlpha(0.4f);
    SetColor(20, 20, 20);
    SetScale(1, 1);
    SetRotation(0);
    // The shadow is the same quad moved 3 right and 3 down, drawn first so the texture covers it.
    shadow = {v1x + 3, v1y + 3, v0x + 3, v0y + 3, v2x + 3, v2y + 3, v3x + 3, v3y + 3};
    DrawPoly(shadow);
    SetAlpha(1);
    SetColor(255, 255, 255);
    // Texture u runs from 0 at p1 to 1 at p2, and v runs from 0 on the v0 side to 1 on the v2
    // side.
    strip = {v1x, v1y, 1, 0, v0x, v0y, 0, 0, v2x, v2y, 0, 1, v3x, v3y, 1, 1};
    DrawTexturedPoly(CableTex, strip, 0, -1);
    s = e;
  }
}

// Without the ray, the hover body is drawn at the tips' angle 50 above their midpoint, with the
// lamp over it in Color at 0.8 alpha. With the ray, the body is drawn upright 15 above the
// connector. Rotation and alpha are reset before the ray draws, so the ray does not inherit them.
void THandle::Draw() {
  if (!LeftClaw || !RightClaw) return;
  using namespace platform;
  float a, mx, my;
  Geometry(a, mx, my);
  ApplyColor(ColorWhite);
  if (!Ray) {
    SetRotation(a);
    DrawImage(ImageHover, mx, my - 50);
    ApplyColor(Color);
    SetAlpha(0.8f);
    DrawImage(ImageHoverLamp, mx, my - 50);
    ApplyColor(ColorWhite);
  } else if (Connector) {
    SetRotation(0);
    DrawImage(ImageHover, Connector->x, Connector->y - 15);
  }
  SetRotation(0);
  SetAlpha(1);
  if (Ray) Ray->Draw();
}

}  // namespace kelp
