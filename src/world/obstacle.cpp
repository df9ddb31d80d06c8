/*
 * Breakable obstacles, each a group of physics statics sharing an obstacle id and kept in the
 * global Obstacles list. Load builds that list from the world's marked statics and pictures, takes
 * hit points from the statics, and loads an optional strip of damage frames beside the picture.
 * Hit lowers the hp of every obstacle whose statics a circle overlaps, and Remove bursts an
 * obstacle and takes it out of the list. Update keeps ParaziteObstacleLeft current, and the
 * world-image drawing calls Draw per layer to overlay the damage frame DamageStage picks.
 */
#include "world/obstacle.h"

#include <vector>

#include "framework/core/debug_output.h"
#include "framework/core/file_numbers.h"
#include "framework/core/geometry.h"
#include "framework/core/numeric.h"
#include "framework/core/path.h"
#include "framework/files/pak.h"
#include "framework/media/graphics_state.h"
#include "framework/media/particles.h"
#include "framework/media/resources.h"
#include "framework/media/sound.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "world/effects/screen_shake.h"
#include "world/game_state.h"
#include "world/game_interface.h"
#include "world/player_state.h"
#include "world/floor.h"
#include "world/handle.h"
#include "world/resource_bindings.h"
#include "world/world.h"

namespace kelp {

ObjectList<TObstacle> Obstacles;
// 1 while any obstacle in Obstacles has Parazite set, otherwise 0; Update recomputes it and Clear
// resets it.
int ParaziteObstacleLeft = 0;

namespace {

// Forwards only when both the game interface and the emitter exist, so a null emitter can be
// passed straight in.
void AddEmitter(const Ref<TEmitter>& e) {
  if (GameInterface && e) GameInterface->AddEmitter(e);
}

// Copies the references, so a loop can go on while Remove takes entries out of the original list.
template <class T>
std::vector<Ref<T>> Snapshot(const ObjectList<T>& list) {
  std::vector<Ref<T>> out;
  out.reserve(list.Count());
  for (const auto& v : list) out.push_back(v);
  return out;
}

// Statics and pictures with the same id collect in one obstacle, which is made on the first id
// seen.
Ref<TObstacle> FindOrCreate(int id) {
  Ref<TObstacle> o = TObstacle::Search(id);
  return o ? o : TObstacle::Create(id);
}

}  // namespace

Ref<TObstacle> TObstacle::Search(int obstacleId) {
  for (const auto& o : Obstacles)
    if (o->id == obstacleId) return o;
  return nullptr;
}

Ref<TObstacle> TObstacle::Create(int obstacleId) {
  auto o = New<TObstacle>();
  o->id = obstacleId;
  // The default stays for obstacles whose statics all carry hp 0, or that come only from a
  // picture.
  o->hp = o->max_hp = 10;
  Obstacles.AddLast(o);
  return o;
}

void TObstacle::Clear() {
  Obstacles.Clear();
  ParaziteObstacleLeft = 0;
}

namespace {
constexpr int kMostHp = 100000;
}  // namespace

void TObstacle::Load() {
  // Obstacles of an earlier world would hold statics that world has dropped.
  Clear();
  if (World) {
    for (const auto& s : World->Physics->Statics) {
      // A static with obstacle id 0 or below belongs to no obstacle.
      if (s->obstacle <= 0) continue;
      Ref<TObstacle> o = FindOrCreate(s->obstacle);
      o->Statics.AddLast(s);
      if (s->hp != 0) {
        // Hit points come from the world file; three times the most still fits an int.
        int hp = s->hp;
        CheckInt(hp, 1, kMostHp, "TObstacle : Load", "hp of obstacle " + std::to_string(s->obstacle));
        // When several statics of one obstacle carry hp, the last one read sets both hp and
        // max_hp.
        o->hp = o->max_hp = hp;
      }
      if (s->Parazite) o->Parazite = 1;
    }
  }
  for (const auto& w : WorldImages)
    if (w->obstacle > 0) FindOrCreate(w->obstacle)->Image = w;
  for (const auto& o : Obstacles) {
    if (!o->Image || !o->Image->Image) continue;
    const std::string frames = WithNameSuffix(o->Image->path, "_anim");
    if (frames.empty()) continue;
    platform::StreamRef s = TPak::PakSmall(frames);
    if (!s) continue;
    // The frames are the picture's size: 4 for a parasite obstacle and 2 otherwise, matching
    // DamageStage's stages 1..4 and 1..2, drawn as frame k-1.
    o->Anim = platform::LoadAnimImage(*s, o->Image->Image->Width(), o->Image->Image->Height(), 0, o->Parazite ? 4 : 2);
    if (o->Anim) continue;
    // A picture that reads whole is too small for its frames; one that does not is damaged.
    const platform::StreamRef again = TPak::PakSmall(frames);
    if (again && platform::LoadImage(*again))
      DebugOutput("[TObstacle ERROR : Load] " + frames + " holds too few damage frames");
    else
      DebugOutput("[TObstacle ERROR : Load] " + frames + UnusableWords(frames));
  }
  // Sets ParaziteObstacleLeft from the obstacles just loaded.
  Update();
}

void TObstacle::Update() {
  ParaziteObstacleLeft = 0;
  for (const auto& o : Obstacles)
    if (o->Parazite) ParaziteObstacleLeft = 1;
}

// ------------------------------------------------------------------- hits

Ref<TEffect> TObstacle::BurstEffect() const {
  // A parasite obstacle always gets EffectBrick3; the level only decides for the others, and
  // EffectBrick2 covers every level not named here.
  if (Parazite) return EffectBrick3;
  const int level = GameState ? GameState->Level : 0;
  if (level == 60) return id == 6 ? EffectBrick1 : EffectBrick2;
  if (level == 66) return EffectBrick1;
  return EffectBrick2;
}

void TObstacle::ShowDamage() {
  if (!Anim || !Image) return;
  // Integer thresholds: with max_hp 100, a parasite obstacle hides its picture below 75 hp and any
  // other obstacle below 66. Nothing here shows the picture again, and an obstacle without frames
  // keeps its picture.
  const int threshold = Parazite ? (3 * max_hp) / 4 : (2 * max_hp) / 3;
  if (hp < threshold) Image->hided = 1;
}

void TObstacle::Hit(float x, float y, float r, float damage) {
  for (const auto& o : Snapshot(Obstacles)) {
    for (const auto& s : Snapshot(o->Statics)) {
      // A burst obstacle takes no more hits from the statics it had.
      if (o->removed_) break;
      // The circle's bounding square is tested against the static's bounds; the comparisons are
      // strict, so edges that only touch do not count.
      if (!(x + r > s->minx && x - r < s->maxx && y + r > s->miny && y - r < s->maxy)) continue;
      // Each overlapping static subtracts the damage once, so a circle over three statics of one
      // obstacle costs it 3 * damage.
      o->hp = Int(static_cast<float>(o->hp) - damage);
      o->ShowDamage();
      TVector p1(s->x1, s->y1), p2(s->x2, s->y2);
      // An emitter appears only where the circle crosses the static's segment; a bounds overlap
      // without a crossing still costs hp.
      if (Ref<TVector> at = IntersectLineCircle(TVector(x, y), r, p1, p2))
        AddEmitter(TEmitter::Create(at->x, at->y, o->BurstEffect(), 1));
      // Remove sets removed_, and the check at the top of the loop then stops this obstacle's
      // remaining statics.
      if (o->hp <= 0) o->Remove();
    }
  }
}

// Casts a vertical line at the claw's x from y 0 to 600 and keeps the crossed static with the
// smallest midpoint y below limit. With limit 300 and midpoints 250 and 120, it returns the static
// at 120. Returns null when there is no claw or nothing is crossed.
Ref<TPhysEngine_Static> TObstacle::RayHit(float limit) {
  if (!PlayerState || !PlayerState->Handle || !PlayerState->Handle->Connector) return nullptr;
  const float cx = PlayerState->Handle->Connector->x;
  const TVector a1(cx, 0), a2(cx, 600);
  Ref<TPhysEngine_Static> best;
  for (const auto& o : Obstacles)
    for (const auto& s : o->Statics) {
      if (!IntersectSegments(a1, a2, TVector(s->x1, s->y1), TVector(s->x2, s->y2))) continue;
      const float mid = (s->y1 + s->y2) / 2;
      if (mid < limit) {
        best = s;
        limit = mid;
      }
    }
  return best;
}

// ---------------------------------------------------------------- methods

void TObstacle::AddStatic(int x1, int y1, int x2, int y2) {
  // Without a world no static is made.
  if (!World) return;
  Ref<TPhysEngine_Static> s =
      TPhysEngine_Static::Create(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                 static_cast<float>(y2), 1, 1, 1, World->Physics.get());
  s->friction = 0.1f;
  Statics.AddLast(s);
}

void TObstacle::UpdateObstacle(float) {}

void TObstacle::Remove() {
  // A second call does not repeat the shake, the sound or the emitters.
  if (removed_) return;
  removed_ = true;
  TScreenShake::CreateScreenShake(4, 0.5f);
  PlaySoundEffect("SOUND_BRICK_EXPLOSION", 0, 0);
  const Ref<TEffect> effect = BurstEffect();
  for (const auto& s : Statics) {
    // Each static bursts at its midpoint and at both of its ends.
    AddEmitter(TEmitter::Create((s->x1 + s->x2) / 2, (s->y1 + s->y2) / 2, effect, 1));
    AddEmitter(TEmitter::Create(s->x1, s->y1, effect, 1));
    AddEmitter(TEmitter::Create(s->x2, s->y2, effect, 1));
  }
  if (Image) Image->Del();
  Image = nullptr;
  for (const auto& s : Statics) s->Remove();
  Statics.Clear();
  // Hit loops over copies, so taking the obstacle out here leaves its loop going.
  Obstacles.Remove(this);
  // Recounts ParaziteObstacleLeft, since this may have been the last parasite obstacle.
  Update();
}

// ---------------------------------------------------------------- drawing

void TObstacle::Draw(int layer) {
  Update();
  PushGraphicsState();
  for (const auto& o : Obstacles) o->DrawObstacle(layer);
  PopGraphicsState();
}

// A parasite obstacle is staged in fifths: with max_hp 100, hp 50 gives 2 and hp 81 gives 0. Other
// obstacles are staged in thirds: with max_hp 90, hp 30 gives 2, hp 59 gives 1 and hp 60 gives 0.
int TObstacle::DamageStage() const {
  if (Parazite) {
    const float h = static_cast<float>(hp), m = static_cast<float>(max_hp);
    if (h <= 0.2f * m) return 4;
    if (h <= 0.4f * m) return 3;
    if (h <= 0.6f * m) return 2;
    if (h <= 0.8f * m) return 1;
    return 0;
  }
  if (hp <= max_hp / 3) return 2;
  if (hp < 2 * max_hp / 3) return 1;
  return 0;
}

void TObstacle::DrawObstacle(int layer) {
  // Obstacles without frames or a picture, or on another layer, are skipped. Stage 0 draws
  // nothing, so an undamaged obstacle shows only its picture.
  if ((Image && Image->layer != layer) || !Anim || !Image) return;
  const int k = DamageStage();
  if (k == 0) return;
  using namespace platform;
  SetAlpha(Image->alpha);
  SetScale(Image->scale, Image->scale);
  SetRotation(Image->angle);
  float x = 0, y = 0;
  Image->Position(x, y);
  DrawImage(Anim, x, y, k - 1);
}

}  // namespace kelp
