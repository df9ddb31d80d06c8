#include "physics/engine.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "physics/contacts.h"
#include "physics/effects_hook.h"
#include "physics/static_free.h"
#include "physics/step_moves.h"
#include "physics/step_arrays.h"

namespace kelp {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

// Drops the rest of a chain one link at a time, so a long chain is not freed
// by nested destructors. Links that someone else still holds stay intact.
template <class T>
void ReleaseChain(Ref<T>& head) {
  Ref<T> p = std::move(head);
  while (p && p.use_count() == 1) {
    Ref<T> next = std::move(p->nxt);
    p.reset();
    p = std::move(next);
  }
}

// Unlinks `item` from the singly linked chain starting at `head`; the
// chain's reference to it, or null when it was not in the chain.
template <class T>
Ref<T> UnlinkFromChain(Ref<T>& head, const T* item) {
  for (Ref<T>* link = &head; *link; link = &(*link)->nxt) {
    if (link->get() == item) {
      Ref<T> keep = *link;  // item stays alive while the chain is rejoined
      *link = keep->nxt;
      return keep;
    }
  }
  return nullptr;
}

// The list's reference to `item` (null when it is not in the list): what
// keeps an object alive while it takes itself out of the list that may hold
// its last reference.
template <class T>
Ref<T> Held(const ObjectList<T>& list, const T* item) {
  return list.FindFirst([item](const T& o) { return &o == item; }).Value();
}

// Whether the first n bytes agree: eight at a time, the last eight read
// where they end (names are short; "constraint" takes two reads).
bool SamePrefix(const char* a, const char* b, size_t n) {
  if (n < 8) return std::memcmp(a, b, n) == 0;
  uint64_t x, y;
  for (size_t i = 0; i + 8 < n; i += 8) {
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  std::memcpy(&x, a + n - 8, 8);
  std::memcpy(&y, b + n - 8, 8);
  return x == y;
}

// The number in name(n), or 0 when `s` is not of that form (digits without a
// leading zero, n >= 2).
size_t NumberOf(const std::string& s, const std::string& name) {
  const size_t b = name.size();
  if (s.size() < b + 3 || s.size() > b + 11 || s[b] != '(' || s.back() != ')' || s[b + 1] == '0' ||
      !SamePrefix(s.data(), name.data(), b))
    return 0;
  size_t n = 0;
  for (size_t i = b + 1; i < s.size() - 1; ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    n = n * 10 + static_cast<size_t>(s[i] - '0');
  }
  return n >= 2 ? n : 0;
}

// The first of name, name(2), name(3), ... that no other member of the chain
// starting at `head` carries; `end` is set to the chain's empty last link.
// Names are compared by parsing, not hashing: glue is named on every contact.
// The numbers in use are marked in a word; with k other members the first
// free one is at most k + 2, so only a chain of more than 61 others is walked
// again for the larger ones. The first walk reads only name(2) to name(63),
// one or two digits, in place.
// `seen`, when given, gets the place of each member's link and name (what a
// later walk of the chain will read).
template <class T>
std::string FreeName(const std::string& name, Ref<T>& head, const T* self, Ref<T>** end = nullptr,
                     Ref<T>** last = nullptr, std::vector<const void*>* seen = nullptr) {
  const size_t b = name.size();
  const char* const base = name.data();
  size_t others = 0;
  uint64_t taken = 0;  // bit n: name(n) is in use, for n < 64
  bool plain = false;
  Ref<T>* link = &head;
  Ref<T>* held = nullptr;  // the link to the last member
  for (; *link; held = link, link = &(*link)->nxt) {
    const T* o = link->get();
    if (seen) seen->insert(seen->end(), {&o->nxt, o->name.data()});
    if (o == self) continue;
    ++others;
    const std::string& s = o->name;
    const size_t len = s.size();
    const char* const c = s.data();
    if (len == b) {
      plain |= std::memcmp(c, base, b) == 0;
      continue;
    }
    if ((len != b + 3 && len != b + 4) || c[b] != '(' || c[len - 1] != ')') continue;
    unsigned n = static_cast<unsigned char>(c[b + 1]) - unsigned{'0'};
    if (len == b + 4) {
      const unsigned ones = static_cast<unsigned char>(c[b + 2]) - unsigned{'0'};
      if (n == 0 || n > 9 || ones > 9) continue;  // no leading zero
      n = 10 * n + ones;
    } else if (n > 9) {
      continue;
    }
    if (n >= 2 && n < 64 && SamePrefix(c, base, b)) taken |= uint64_t{1} << n;
  }
  if (end) *end = link;
  if (last) *last = held;
  if (!plain) return name;
  size_t n = static_cast<size_t>(std::countr_one(taken | 3));  // the first free from 2 on
  if (n == 64) {
    std::vector<char> more(others + 3, 0);
    for (const T* o = head.get(); o; o = o->nxt.get()) {
      if (o == self) continue;
      const size_t k = NumberOf(o->name, name);
      if (k < more.size()) more[k] = 1;
    }
    while (n < more.size() && more[n]) ++n;
  }
  // Made at its final size: a short name such as "constraint(12)" then
  // stays within the string itself, without an allocation.
  char digits[24];
  const size_t nd = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
  std::string out(name.size() + nd + 2, '(');
  std::memcpy(out.data(), name.data(), name.size());
  std::memcpy(out.data() + name.size() + 1, digits, nd);
  out.back() = ')';
  return out;
}

// A box's particles hold four joints and, in a settled field, mostly four
// glues or fewer: room for eight at the first, so that most particles'
// joints take one allocation.
void AddJoint(TPhysEngine_Particle& p, TPhysEngine_Constraint* c, TPhysEngine_Particle* partner) {
  if (p.joints.capacity() == 0) p.joints.reserve(8);
  p.joints.push_back({c, partner});
}

void EraseJoint(TPhysEngine_Particle* p, const TPhysEngine_Constraint* c) {
  if (!p) return;
  auto& j = p->joints;
  auto it = std::find_if(j.begin(), j.end(), [c](const TPhysEngine_Particle::Joint& k) { return k.constraint == c; });
  if (it != j.end()) j.erase(it);
}

template <class T>
void Snapshot(const ObjectList<T>& list, std::vector<Ref<T>>& out) {
  out.clear();
  for (const auto& v : list) out.push_back(v);
}

// Calls f on every element in list order without touching their counts; f
// must not change the list.
template <class T, class F>
void Each(const ObjectList<T>& list, F f) {
  list.FindFirst([&f](T& v) {
    f(v);
    return false;
  });
}

// The list's elements as plain pointers. For lists whose elements nothing
// removes while the copy is in use.
template <class T>
void PlainSnapshot(const ObjectList<T>& list, std::vector<T*>& out) {
  out.clear();
  Each(list, [&out](T& v) { out.push_back(&v); });
}

bool Finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

// Keeps a body's glue count, which saturates (any count from the bound on
// answers alike).
void CountGlue(StepBody& b, int change) {
  const int n = b.glue + change;
  b.glue = static_cast<uint8_t>(n < 0 ? 0 : n > 255 ? 255 : n);
}

}  // namespace

// ---------------------------------------------------------------- particles

Ref<TPhysEngine_Particle> TPhysEngine_Particle::Create(TPhysEngine_Group* group, float x, float y,
                                                       TPhysEngine* engine) {
  if (!group || !engine) return nullptr;
  auto p = New<TPhysEngine_Particle>();
  p->Physics = engine;
  p->x = p->ox = x;
  p->y = p->oy = y;
  // Appended to the chain and named as Rename would name it there, in one walk.
  Ref<TPhysEngine_Particle>* end = nullptr;
  p->name = FreeName(std::string("particle"), group->frstp, p.get(), &end);
  *end = p;
  p->grp = group;
  p->place = engine->Particles.AddLast(p);
  return p;
}

Ref<TPhysEngine_Particle> TPhysEngine_Particle::Find(const TPhysEngine_Group* group, const std::string& name) {
  if (!group) return nullptr;
  for (const Ref<TPhysEngine_Particle>* link = &group->frstp; *link; link = &(*link)->nxt)
    if ((*link)->name == name) return *link;
  return nullptr;
}

namespace {

// The contact of one sub-step with a static whose box the particle is in.
// P is a particle or the step's copy of one (same field names). Kept out of
// line: the box tests before it are the hot path.
template <class P>
[[gnu::noinline]] void CollideStatic(P& p, TPhysEngine_Group* grp, TPhysEngine* engine, TPhysEngine_Static& s, int n, float sx,
                   float sy) {
  const float r = p.radius;
  const float ex = s.x2 - s.x1, ey = s.y2 - s.y1;
  const float t = (p.x - s.x1) * ex + (p.y - s.y1) * ey;
  const float e2 = ex * ex + ey * ey;
  float cx, cy;
  if (t <= 0) {
    cx = s.x1;
    cy = s.y1;
  } else if (t >= e2) {
    cx = s.x2;
    cy = s.y2;
  } else {
    cx = s.x1 + ex * t / e2;
    cy = s.y1 + ey * t / e2;
  }
  const float ddx = p.x - cx, ddy = p.y - cy;
  const float dist = std::sqrt(ddx * ddx + ddy * ddy);
  const float R = r + s.radius;
  if (!(dist < R)) return;

  const float px = p.x, py = p.y;
  if (dist > 0) {
    const float h = (dist - R) / dist;
    if (h < -2 && s.path != 0) s.blocked = 1;
    p.ox = p.x;
    p.oy = p.y;
    p.x += h * (cx - p.x);
    p.y += h * (cy - p.y);
  } else {
    // Centre right on the segment: out along its normal, to the side the
    // particle came from (straight up for a segment of no length).
    if (s.path != 0) s.blocked = 1;
    float nx = 0, ny = -1;
    if (e2 > 0) {
      const float el = std::sqrt(e2);
      nx = -ey / el;
      ny = ex / el;
      if (nx * -sx + ny * -sy < 0) {
        nx = -nx;
        ny = -ny;
      }
    }
    p.ox = p.x;
    p.oy = p.y;
    p.x = cx + nx * R;
    p.y = cy + ny * R;
  }
  if (!Finite(p.x, p.y)) {
    p.x = px;
    p.y = py;
  }

  p.col_occured = 1;
  if (p.dusty && n > 1 && PhysicsEffects.SpawnDust) PhysicsEffects.SpawnDust(Int(p.x), Int(p.y), 0);
  p.col_friction = (p.col_friction + s.friction) * 0.5f;
  if (grp && engine && engine->Contacts) engine->Contacts->HitStatic(*grp, s);
}

// Moves p by (dx, dy) in steps no longer than its radius; after each,
// `statics(n, sx, sy)` pushes it out of the statics it entered.
template <class P, class Statics>
void SweptMove(P& p, TPhysEngine_Group* grp, float dx, float dy, Statics&& statics) {
  if (dx == 0 && dy == 0) return;
  // A move that is not a number would spread NaN through every later step.
  if (!Finite(dx, dy)) return;
  const float len = std::sqrt(dx * dx + dy * dy);
  int n;
  if (p.radius != 0) {
    // A negative or NaN size gives no step. Most moves are shorter than the
    // radius: one step, without the rounding.
    const float q = len / p.radius;
    n = q > 0 && q <= 1 ? 1 : Int(std::ceil(q));
  } else {
    n = len > 0 ? 1 : 0;  // no size to step by: one step
  }
  if (n <= 0) return;
  if (len > 15 && grp) grp->fall = 1;
  const float sx = n == 1 ? dx : dx / static_cast<float>(n);
  const float sy = n == 1 ? dy : dy / static_cast<float>(n);
  const int steps = n > 50 ? 50 : n;
  for (int i = 0; i < steps; ++i) {
    const float nx = p.x + sx, ny = p.y + sy;
    if (!Finite(nx, ny)) return;  // at the edge of the float range: stay
    p.x = nx;
    p.y = ny;
    statics(n, sx, sy);
  }
}

}  // namespace

void TPhysEngine_Particle::Move(float dx, float dy) {
  TPhysEngine* engine = Physics;
  SweptMove(*this, grp, dx, dy, [&](int n, float sx, float sy) {
    if (!engine) return;
    const float r = radius;
    auto test = [&](TPhysEngine_Static& s) {
      if (s.minx - r < x && x < s.maxx + r && s.miny - r < y && y < s.maxy + r)
        CollideStatic(*this, grp, engine, s, n, sx, sy);
    };
    if (engine->inStep_) {
      for (const auto& s : engine->stepStatics_) test(*s);
    } else {
      for (const auto& s : engine->Statics) test(*s);
    }
  });
}

void TPhysEngine_Particle::Rename(const std::string& newName) {
  name = grp ? FreeName(newName, grp->frstp, this) : newName;
}

void TPhysEngine_Particle::Position(float px, float py) {
  x = ox = px;
  y = oy = py;
  tx = ty = 0;
}

void TPhysEngine_Particle::Translate(float dx, float dy) {
  x += dx;
  y += dy;
  ox = x;
  oy = y;
}

void TPhysEngine_Particle::Remove() {
  if (Physics) {
    // Its joints name every constraint that ends here: those the engine
    // lists go.
    std::vector<Ref<TPhysEngine_Constraint>> ends;
    ends.reserve(joints.size());
    for (const Joint& j : joints)
      if (auto c = Physics->Listed(j.constraint)) ends.push_back(std::move(c));
    for (const auto& c : ends) c->Remove();
  }
  Ref<TPhysEngine_Particle> self = grp ? UnlinkFromChain(grp->frstp, this) : nullptr;
  if (Physics) {
    if (place.InList() && place.Value().get() == this) {
      if (!self) self = place.Value();
      place.Remove();
    } else {  // put into the list by hand: walk it
      if (!self) self = Held(Physics->Particles, this);
      Physics->Particles.Remove(this);
    }
  }
  place = {};
  Del();
}

void TPhysEngine_Particle::Del() {
  nxt = nullptr;
  grp = nullptr;
}

TPhysEngine_Particle::~TPhysEngine_Particle() { ReleaseChain(nxt); }

// -------------------------------------------------------------- constraints

TPhysEngine_Constraint::~TPhysEngine_Constraint() {
  EraseJoint(p1.get(), this);
  EraseJoint(p2.get(), this);
  ReleaseChain(nxt);
}

Ref<TPhysEngine_Constraint> TPhysEngine_Constraint::Create(TPhysEngine_Group* group,
                                                           const Ref<TPhysEngine_Particle>& p1,
                                                           const Ref<TPhysEngine_Particle>& p2,
                                                           TPhysEngine* engine) {
  if (!engine || !group || !p1 || !p2 || p1 == p2) return nullptr;
  const float dx = p2->x - p1->x, dy = p2->y - p1->y;
  return Join(group, p1, p2, engine, std::sqrt(dx * dx + dy * dy));
}

Ref<TPhysEngine_Constraint> TPhysEngine_Constraint::Join(TPhysEngine_Group* group,
                                                         const Ref<TPhysEngine_Particle>& p1,
                                                         const Ref<TPhysEngine_Particle>& p2, TPhysEngine* engine,
                                                         float length) {
  if (!engine || !group || !p1 || !p2 || p1 == p2) return nullptr;
  // Ends are only set here and cleared after leaving the joints: a partner
  // listed is joined by a constraint that still has both ends.
  for (const TPhysEngine_Particle::Joint& j : p1->joints)
    if (j.partner == p2.get()) return nullptr;

  auto c = New<TPhysEngine_Constraint>();
  c->Physics = engine;
  c->ctype = TPhysEngine::PULLPUSH;
  c->stiffness = 1.0f;
  c->p1 = p1;
  c->p2 = p2;
  c->length = length;
  AddJoint(*p1, c.get(), p2.get());
  AddJoint(*p2, c.get(), p1.get());

  engine->InsertConstraint(c);

  // Appended to the chain and named as Rename would name it there, in one walk.
  for (const void* at : group->chainSeen_) __builtin_prefetch(at);
  Ref<TPhysEngine_Constraint>* end = nullptr;   // the chain's empty last link
  Ref<TPhysEngine_Constraint>* last = nullptr;  // the link to its last constraint
  group->chainSeen_.clear();
  c->name = FreeName(std::string("constraint"), group->frstc, c.get(), &end, &last, &group->chainSeen_);
  *end = c;
  c->grp = group;
  c->first_ = last == nullptr;
  if (last) c->behind_ = *last;
  return c;
}

Ref<TPhysEngine_Constraint> TPhysEngine_Constraint::Find(const TPhysEngine_Group* group, const std::string& name) {
  if (!group) return nullptr;
  for (const Ref<TPhysEngine_Constraint>* link = &group->frstc; *link; link = &(*link)->nxt)
    if ((*link)->name == name) return *link;
  return nullptr;
}

void TPhysEngine_Constraint::Rename(const std::string& newName) {
  name = grp ? FreeName(newName, grp->frstc, this) : newName;
}

Ref<TPhysEngine_Constraint> TPhysEngine_Constraint::LeaveChain() {
  if (!grp) return nullptr;
  Ref<TPhysEngine_Constraint>* link = nullptr;
  Ref<TPhysEngine_Constraint> before = behind_.lock();  // alive while its link is rejoined
  if (first_ ? grp->frstc.get() == this : before && before->grp == grp && before->nxt.get() == this) {
    link = first_ ? &grp->frstc : &before->nxt;
  } else {
    Ref<TPhysEngine_Constraint>* at = nullptr;  // the link to the one before
    for (link = &grp->frstc; *link && link->get() != this; at = link, link = &(*link)->nxt) {
    }
    if (!*link) return nullptr;
    before = at ? *at : nullptr;
  }
  Ref<TPhysEngine_Constraint> self = std::move(*link);
  *link = nxt;
  if (nxt) {  // what followed now stands where this stood
    nxt->first_ = before == nullptr;
    nxt->behind_ = before;
  }
  return self;
}

void TPhysEngine_Constraint::Remove() {
  Ref<TPhysEngine_Constraint> self = LeaveChain();
  if (Physics) {
    if (!self) self = Held(Physics->Constraints, this);
    Physics->ConstraintLeaves(this);
    if (place.InList() && place.Value().get() == this)
      place.Remove();
    else
      Physics->Constraints.Remove(this);  // it was taken out and put back by hand
  }
  place = {};
  Del();
}

void TPhysEngine_Constraint::Del() {
  EraseJoint(p1.get(), this);
  EraseJoint(p2.get(), this);
  p1 = nullptr;
  p2 = nullptr;
  nxt = nullptr;
  grp = nullptr;
  behind_.reset();
}

// Keeps Constraints longest first: the new one goes before the first shorter
// one. Within a step the step's index of the list finds that place (glue is
// made by the hundred in a full field); otherwise the list is walked.
void TPhysEngine::InsertConstraint(const Ref<TPhysEngine_Constraint>& c) {
  const float len = c->length;
  if (order_.On()) {
    TPhysEngine_Constraint* before = order_.Before(len);
    ObjectList<TPhysEngine_Constraint>::Link at;
    if (before) at = before->place;
    if (!before || (at.InList() && at.Value().get() == before)) {
      c->place = Constraints.InsertBefore(at, c);
      order_.Inserted(c.get(), len, before);
      return;
    }
    order_.Off();  // the list was changed by hand: walk it
  }
  auto shorter = Constraints.FindFirst([len](const TPhysEngine_Constraint& o) { return o.length < len; });
  c->place = Constraints.InsertBefore(shorter, c);
}

Ref<TPhysEngine_Constraint> TPhysEngine::Listed(const TPhysEngine_Constraint* c) const {
  if (c->Physics == this && c->place.InList())
    if (auto v = c->place.Value(); v.get() == c) return v;
  return Held(Constraints, c);  // put into the list by hand
}

void TPhysEngine::ConstraintLeaves(const TPhysEngine_Constraint* c) {
  if (!order_.On()) return;
  const auto& order = step_->constraints;
  if (relaxing_ < order.size() && order[relaxing_] == c)
    order_.Left(relaxing_);
  else
    order_.Off();
}

// ------------------------------------------------------------------- groups

TPhysEngine_Group::~TPhysEngine_Group() {
  ClearContacts();
  for (auto p = frstp.get(); p; p = p->nxt.get()) p->grp = nullptr;
  for (auto c = frstc.get(); c; c = c->nxt.get()) c->grp = nullptr;
  ReleaseChain(frstc);
  ReleaseChain(frstp);
}

void GroupGameFields::ClearContacts() {
  CollideList.Clear();
  CollideList2.Clear();
  CollideList3.Clear();
  CollideListBonus.Clear();
}

void TPhysEngine_Group::Del() {
  ClearContacts();
  ReleaseChain(frstc);
  ReleaseChain(frstp);
}

Ref<TPhysEngine_Group> TPhysEngine_Group::Create(TPhysEngine* engine) {
  if (!engine) return nullptr;
  auto g = New<TPhysEngine_Group>();
  g->Physics = engine;
  g->docollisions = 1;
  g->name = "group";
  engine->Groups.AddLast(g);
  return g;
}

Ref<TPhysEngine_Group> TPhysEngine_Group::Find(const std::string& name, const TPhysEngine* engine) {
  if (!engine) return nullptr;
  for (const auto& g : engine->Groups)
    if (g->name == name) return g;
  return nullptr;
}

void TPhysEngine_Group::Move(float dx, float dy) {
  for (auto p = frstp.get(); p; p = p->nxt.get())
    if (p->mass > 0) p->Move(dx, dy);
}

void TPhysEngine_Group::Reset() {
  for (auto p = frstp.get(); p; p = p->nxt.get()) {
    p->tx = p->ty = 0;
    p->ox = p->x;
    p->oy = p->y;
  }
}

void TPhysEngine_Group::Rename(const std::string& newName) { name = newName; }

bool TPhysEngine_Group::ComputeCenter() {
  auto p = frstp.get();
  if (!p) return false;
  float minx = p->x, maxx = p->x, miny = p->y, maxy = p->y;
  for (p = p->nxt.get(); p; p = p->nxt.get()) {
    minx = std::min(minx, p->x);
    maxx = std::max(maxx, p->x);
    miny = std::min(miny, p->y);
    maxy = std::max(maxy, p->y);
  }
  centerx = Int((minx + maxx) * 0.5f);
  centery = Int((miny + maxy) * 0.5f);
  return true;
}

void TPhysEngine_Group::Position(float px, float py, int stop) {
  if (!ComputeCenter()) return;
  const float dx = px - static_cast<float>(centerx);
  const float dy = py - static_cast<float>(centery);
  for (auto p = frstp.get(); p; p = p->nxt.get()) {
    p->x += dx;
    p->y += dy;
    if (stop) {
      p->ox = p->x;
      p->oy = p->y;
    } else {
      p->ox += dx;
      p->oy += dy;
    }
  }
}

void TPhysEngine_Group::Translate(float dx, float dy) {
  ComputeCenter();
  for (auto p = frstp.get(); p; p = p->nxt.get()) p->Translate(dx, dy);
}

void TPhysEngine_Group::Remove() {
  std::vector<Ref<TPhysEngine_Constraint>> cons;
  for (const Ref<TPhysEngine_Constraint>* l = &frstc; *l; l = &(*l)->nxt) cons.push_back(*l);
  for (const auto& c : cons) c->Remove();
  std::vector<Ref<TPhysEngine_Particle>> parts;
  for (const Ref<TPhysEngine_Particle>* l = &frstp; *l; l = &(*l)->nxt) parts.push_back(*l);
  for (const auto& p : parts) p->Remove();
  Ref<TPhysEngine_Group> self;
  if (Physics) {
    self = Held(Physics->Groups, this);
    Physics->Groups.Remove(this);
  }
  Del();
}

void TPhysEngine_Group::Scale(float f) {
  for (auto c = frstc.get(); c; c = c->nxt.get()) c->length *= f;
  for (auto p = frstp.get(); p; p = p->nxt.get()) p->radius *= f;
}

namespace {

// Where a particle lands when turned about (cx, cy) by `angle` degrees.
void TurnPoint(const TPhysEngine_Particle& p, int cx, int cy, float angle, float& outx, float& outy) {
  const float dx = p.x - static_cast<float>(cx), dy = p.y - static_cast<float>(cy);
  const float dist = std::sqrt(dx * dx + dy * dy);
  const float a = (std::atan2(dy, dx) * kRadToDeg + angle) * kDegToRad;
  outx = static_cast<float>(cx) + std::cos(a) * dist;
  outy = static_cast<float>(cy) + std::sin(a) * dist;
}

}  // namespace

void TPhysEngine_Group::Turn(float angle) {
  if (centerx == 0 && centery == 0) ComputeCenter();
  for (auto p = frstp.get(); p; p = p->nxt.get()) {
    float nx, ny;
    TurnPoint(*p, centerx, centery, angle, nx, ny);
    p->Move(nx - p->x, ny - p->y);
  }
}

void TPhysEngine_Group::Rotate(float angle) {
  if (centerx == 0 && centery == 0) ComputeCenter();
  for (auto p = frstp.get(); p; p = p->nxt.get()) {
    float nx, ny;
    TurnPoint(*p, centerx, centery, angle, nx, ny);
    p->Position(nx, ny);
  }
}

// ------------------------------------------------------------------ statics

Ref<TPhysEngine_Static> TPhysEngine_Static::Create(float x1, float y1, float x2, float y2, float friction,
                                                   float radius, int add, TPhysEngine* engine) {
  if (!engine) return nullptr;
  auto s = New<TPhysEngine_Static>();
  s->Physics = engine;
  s->x1 = x1;
  s->y1 = y1;
  s->x2 = x2;
  s->y2 = y2;
  s->friction = friction;
  s->radius = radius;
  s->Update();
  if (add) engine->Statics.AddLast(s);
  return s;
}

void TPhysEngine_Static::Move(float mx, float my) {
  x1 += mx;
  y1 += my;
  x2 += mx;
  y2 += my;
  Update();
}

void TPhysEngine_Static::Position(float px, float py) { Move(px - ox, py - oy); }

void TPhysEngine_Static::Update() {
  minx = std::min(x1, x2) - radius;
  maxx = std::max(x1, x2) + radius;
  miny = std::min(y1, y2) - radius;
  maxy = std::max(y1, y2) + radius;
}

void TPhysEngine_Static::Remove() {
  if (Physics) Physics->Statics.Remove(this);
}

// ------------------------------------------------------------------- forces

void TForce::Update() {
  if (constant == 0 && static_cast<int64_t>(birth) + life < GameTime) death = 1;
}

void TForce::Force(int px, int py, float& fx, float& fy, int underwater) {
  const float dx = static_cast<float>(px) - static_cast<float>(x);
  const float dy = static_cast<float>(py) - static_cast<float>(y);
  const float dist = std::sqrt(dx * dx + dy * dy);
  if (!(dist < radius)) return;
  const int angle = Int(std::atan2(dy, dx) * kRadToDeg);
  float e = dist / radius;
  if (underwater) e *= 0.5f;
  const float a = static_cast<float>(angle) * kDegToRad;
  fx += std::cos(a) * strength * e;
  fy += std::sin(a) * strength * e;
}

Ref<TForce> TForce::Create(int x, int y, float radius, float strength, int life, TPhysEngine* engine,
                           int constant) {
  if (!engine) return nullptr;
  auto f = New<TForce>();
  f->Physics = engine;
  f->x = x;
  f->y = y;
  f->radius = radius;
  f->strength = strength;
  f->life = life;
  f->constant = constant;
  f->birth = GameTime;
  engine->Forces.AddLast(f);
  return f;
}

// ------------------------------------------------------------------- engine

TPhysEngine::TPhysEngine() : step_(std::make_unique<StepArrays>()) {}

TPhysEngine::~TPhysEngine() { ForgetObjects(); }

void TPhysEngine::ForgetObjects() {
  Each(Constraints, [](TPhysEngine_Constraint& c) { c.Physics = nullptr; });
  Each(Particles, [](TPhysEngine_Particle& p) { p.Physics = nullptr; });
  Each(Statics, [](TPhysEngine_Static& s) { s.Physics = nullptr; });
  Each(Forces, [](TForce& f) { f.Physics = nullptr; });
  Each(Groups, [](TPhysEngine_Group& g) {
    g.Physics = nullptr;
    g.ClearContacts();  // groups naming each other would keep each other alive
  });
}

void TPhysEngine::Del() {
  for (const auto& g : Groups) g->ClearContacts();
  Constraints.Clear();
  Groups.Clear();
  Particles.Clear();
  Statics.Clear();
  Forces.Clear();
}

void TPhysEngine::ClearWorld() {
  GRAVITY = 100.0f;
  ITERATIONS = 1;
  TIMESTEP = 0.05f;
  STOPLIMIT = 0.05f;
  SLEEPMODE = 0;
  COLSTOPLIMIT = 0.1f;
  for (const auto& g : Groups) g->ClearContacts();
  Constraints.Clear();
  Groups.Clear();
  Particles.Clear();
  Statics.Clear();
}

void TPhysEngine::Gather() {
  StepArrays& s = *step_;
  const bool same = s.kept && s.particlesSeen == Particles.Changes() && s.groupsSeen == Groups.Changes() &&
                    s.constraintsSeen == Constraints.Changes();
  bool reordered = false;
  if (!same || !LoadStep()) {
    GatherOrder();
    LoadStep();
    reordered = true;
  }
  groupScratch_.clear();
  for (const Ref<TPhysEngine_Group>* g : s.groups) groupScratch_.push_back(*g);
  Snapshot(Statics, stepStatics_);
  s.statics.clear();
  for (const auto& st : stepStatics_) s.statics.push_back({st->minx, st->maxx, st->miny, st->maxy, st.get()});
  FindStaticFree(reordered);
  gathered_ = true;
}

// For each body, a box around where it stands clear of every static's box.
// Found again for every body when the statics' boxes or the slots changed,
// else only for those whose move left their box or whose size changed.
void TPhysEngine::FindStaticFree(bool reordered) {
  StepArrays& s = *step_;
  const size_t n = s.bodies.size();
  bool all = reordered || s.free.size() != n || s.freeFor.size() != 4 * s.statics.size();
  for (size_t k = 0; !all && k < s.statics.size(); ++k) {
    const StepStatic& st = s.statics[k];
    const float* was = &s.freeFor[4 * k];
    all = std::memcmp(was, &st.minx, 4 * sizeof(float)) != 0;
  }
  if (all) {
    s.freeFor.clear();
    for (const StepStatic& st : s.statics) s.freeFor.insert(s.freeFor.end(), {st.minx, st.maxx, st.miny, st.maxy});
    s.free.resize(n);
    s.freeStale.assign(n, 1);
  }
  for (size_t i = 0; i < n; ++i) {
    const StepBody& p = s.bodies[i];
    if (!s.freeStale[i] && std::memcmp(&s.free[i].r, &p.radius, sizeof p.radius) == 0) continue;
    s.freeStale[i] = 0;
    s.free[i] = FreeOfStatics(p.x, p.y, p.radius, s.statics);
  }
}

// The order of everything from the engine's lists; a body for every particle
// they name, in the order first met.
void TPhysEngine::GatherOrder() {
  StepArrays& s = *step_;
  s.objects.clear();
  s.order.clear();
  s.groups.clear();
  s.groupStart.clear();
  s.groupSlots.clear();
  s.groupLinks.clear();
  s.constraints.clear();
  s.links.clear();
  auto slotOf = [&s](TPhysEngine_Particle* p) -> uint32_t {
    if (p->slot_ < s.objects.size() && s.objects[p->slot_] == p) return p->slot_;
    const auto slot = static_cast<uint32_t>(s.objects.size());
    p->slot_ = slot;
    s.objects.push_back(p);
    return slot;
  };
  Particles.FindFirst([&](TPhysEngine_Particle& p) {
    s.order.push_back(slotOf(&p));
    return false;
  });
  for (const Ref<TPhysEngine_Group>& g : Groups) {
    s.groups.push_back(&g);
    s.groupStart.push_back(static_cast<uint32_t>(s.groupSlots.size()));
    for (const Ref<TPhysEngine_Particle>* l = &g->frstp; *l; l = &(*l)->nxt) {
      s.groupSlots.push_back(slotOf(l->get()));
      s.groupLinks.push_back(l);
    }
  }
  s.groupStart.push_back(static_cast<uint32_t>(s.groupSlots.size()));
  PlainSnapshot(Constraints, s.constraints);
  for (const TPhysEngine_Constraint* c : s.constraints)
    if (c->p1 && c->p2) {
      slotOf(c->p1.get());
      slotOf(c->p2.get());
    }
  s.ordered = true;
  for (size_t i = 0; i < s.order.size(); ++i) s.ordered &= s.order[i] == i;
  s.kept = true;
  ++s.orders;
  s.particlesSeen = Particles.Changes();
  s.groupsSeen = Groups.Changes();
  s.constraintsSeen = Constraints.Changes();
}

// The values of the step along the order; false (and nothing to use) when a
// chain or a constraint's end is no longer where the order has it.
// The objects are read well ahead of where the copy stands: they lie all
// over the heap, and a full field's do not fit the nearest caches (nor the
// second level: two dozen reads under way hide the third level's wait).
constexpr size_t kReadAhead = 24;

// Every line of an object from its start to `last`, the last byte of the
// fields read (constraints: the ends; particles: grp) or written.
template <class T, class F>
void ReadAhead(const T* object, const F& lastField) {
  const char* const at = reinterpret_cast<const char*>(object);
  const size_t last = static_cast<size_t>(reinterpret_cast<const char*>(&lastField) - at) + sizeof(F) - 1;
  for (size_t k = 0; k < last; k += 64) __builtin_prefetch(at + k);
  __builtin_prefetch(at + last);
}

bool TPhysEngine::LoadStep() {
  StepArrays& s = *step_;
  const size_t n = s.objects.size();
  // Every body must be named by what was checked before its fields are read.
  for (size_t gi = 0; gi < s.groups.size(); ++gi) {
    const Ref<TPhysEngine_Particle>* l = &(*s.groups[gi])->frstp;
    for (uint32_t k = s.groupStart[gi]; k < s.groupStart[gi + 1]; ++k) {
      if (k + kReadAhead < s.groupSlots.size()) __builtin_prefetch(s.objects[s.groupSlots[k + kReadAhead]]);
      if (s.groupLinks[k] != l || l->get() != s.objects[s.groupSlots[k]]) return false;
      l = &(*l)->nxt;
    }
    if (*l) return false;
  }
  s.links.resize(s.constraints.size());
  // The glue ending at each body, counted on the way (saturating as CountGlue).
  std::vector<uint8_t>& glue = glueScratch_;
  glue.assign(n, 0);
  s.glueEnds.assign(n, GlueEnds{});
  float last = std::numeric_limits<float>::infinity();
  s.longestFirst = true;
  for (size_t i = 0; i < s.constraints.size(); ++i) {
    if (i + kReadAhead < s.constraints.size()) {
      const TPhysEngine_Constraint* ahead = s.constraints[i + kReadAhead];
      ReadAhead(ahead, ahead->p2);
    }
    const TPhysEngine_Constraint& c = *s.constraints[i];
    StepLink& l = s.links[i];
    TPhysEngine_Particle* p1 = c.p1.get();
    TPhysEngine_Particle* p2 = c.p2.get();
    if (p1 && p2) {
      // The slots of the last step, when they still name the same ends, spare
      // reading the particles.
      if (l.a >= n || s.objects[l.a] != p1) {
        if (p1->slot_ >= n || s.objects[p1->slot_] != p1) return false;
        l.a = p1->slot_;
      }
      if (l.b >= n || s.objects[l.b] != p2) {
        if (p2->slot_ >= n || s.objects[p2->slot_] != p2) return false;
        l.b = p2->slot_;
      }
    } else {
      l.a = l.b = StepLink::kNone;
    }
    l.length = c.length;
    l.stiffness = c.stiffness;
    l.ctype = c.ctype;
    l.temporary = c.temporary;
    s.longestFirst &= l.length <= last;  // false for NaN
    last = l.length;
    if (l.temporary && l.a != StepLink::kNone) {
      glue[l.a] += glue[l.a] != 255;
      glue[l.b] += glue[l.b] != 255;
      s.glueEnds[l.a].Add(l.b);
      s.glueEnds[l.b].Add(l.a);
    }
  }
  s.bodies.resize(n);
  s.owners.resize(n);
  for (size_t i = 0; i < n; ++i) {
    if (i + kReadAhead < n) __builtin_prefetch(s.objects[i + kReadAhead]);
    const TPhysEngine_Particle& p = *s.objects[i];
    StepBody& b = s.bodies[i];
    s.owners[i] = p.grp;
    b.x = p.x;
    b.y = p.y;
    b.ox = p.ox;
    b.oy = p.oy;
    b.tx = p.tx;
    b.ty = p.ty;
    b.mass = p.mass;
    b.radius = p.radius;
    b.friction = p.friction;
    b.col_friction = p.col_friction;
    b.static_ = p.static_;
    b.underwater = p.underwater;
    b.inactive = p.inactive;
    b.col_occured = p.col_occured;
    b.breakable = p.breakable != 0;
    b.sticky = p.sticky != 0;
    b.dusty = p.dusty != 0;
    b.glue = glue[i];
  }
  return true;
}

void TPhysEngine::Scatter() {
  const StepArrays& s = *step_;
  for (size_t i = 0; i < s.objects.size(); ++i) {
    if (i + kReadAhead < s.objects.size()) __builtin_prefetch(s.objects[i + kReadAhead], 1);
    TPhysEngine_Particle& p = *s.objects[i];
    const StepBody& b = s.bodies[i];
    p.x = b.x;
    p.y = b.y;
    p.ox = b.ox;
    p.oy = b.oy;
    p.tx = b.tx;
    p.ty = b.ty;
    p.col_friction = b.col_friction;
    p.static_ = b.static_;
    p.inactive = b.inactive;
    p.col_occured = b.col_occured;
  }
  gathered_ = false;
  stepStatics_.clear();
  groupScratch_.clear();
}

// After a step whose only changes to the lists were its own glue, made and
// dropped through the index, the index knows the new order of Constraints.
void TPhysEngine::KeepOrder() {
  StepArrays& s = *step_;
  if (order_.On() && s.kept && s.particlesSeen == Particles.Changes() && s.groupsSeen == Groups.Changes() &&
      s.constraintsSeen + order_.Edits() == Constraints.Changes()) {
    order_.Merge(s.constraints);
    s.constraintsSeen = Constraints.Changes();
  } else {
    s.kept = false;
  }
}

void TPhysEngine::HitStatics(StepBody& p, TPhysEngine_Group* grp, int n, float sx, float sy) {
  const float r = p.radius;
  for (const StepStatic& s : step_->statics)
    if (s.minx - r < p.x && p.x < s.maxx + r && s.miny - r < p.y && p.y < s.maxy + r)
      CollideStatic(p, grp, this, *s.s, n, sx, sy);
}

void TPhysEngine::MoveBodyTested(uint32_t slot, float dx, float dy) {
  StepBody& p = step_->bodies[slot];
  TPhysEngine_Group* grp = step_->owners[slot];
  const float d2 = dx * dx + dy * dy, r = p.radius;
  if (d2 > 1e-12f && d2 < 200.0f && r < 1e6f && d2 < 0.98f * r * r) {
    const float nx = p.x + dx, ny = p.y + dy;
    if (!Finite(nx, ny)) return;
    p.x = nx;
    p.y = ny;
    HitStatics(p, grp, 1, dx, dy);
    return;
  }
  SweptMove(p, grp, dx, dy, [&](int n, float sx, float sy) { HitStatics(p, grp, n, sx, sy); });
}

void TPhysEngine::Update(float frameFactor) {
  const int t0 = GameTime;
  Gather();
  inStep_ = true;
  Verlet(frameFactor);
  SatisfyConstraints(frameFactor);
  ParticleCollisions();
  UpdateForces();
  UpdateBounds();
  Scatter();
  KeepOrder();
  inStep_ = false;
  order_.Off();
  PHYSICSTIME = (PHYSICSTIME * 9 + static_cast<float>(GameTime - t0)) * 0.1f;
  TimeStepOld = TIMESTEP;
}

void TPhysEngine::UpdateForces() {
  for (auto it = Forces.begin(); it != Forces.end(); ++it) {
    (*it)->Update();
    if ((*it)->death == 1) it.link().Remove();
  }
}

// On the step's arrays, for the groups the step started with.
void TPhysEngine::UpdateBounds() {
  const StepArrays& s = *step_;
  // A group without particles keeps the extremes of the group before it.
  float minx = 0, maxx = 0, miny = 0, maxy = 0;
  for (size_t gi = 0; gi < groupScratch_.size(); ++gi) {
    TPhysEngine_Group& g = *groupScratch_[gi];
    const uint32_t first = s.groupStart[gi], end = s.groupStart[gi + 1];
    if (first < end) {
      const StepBody& p = s.bodies[s.groupSlots[first]];
      minx = p.x - p.radius;
      maxx = p.x + p.radius;
      miny = p.y - p.radius;
      maxy = p.y + p.radius;
      for (uint32_t k = first + 1; k < end; ++k) {
        const StepBody& q = s.bodies[s.groupSlots[k]];
        minx = std::min(minx, q.x - q.radius);
        maxx = std::max(maxx, q.x + q.radius);
        miny = std::min(miny, q.y - q.radius);
        maxy = std::max(maxy, q.y + q.radius);
      }
    }
    g.centerx = Int((minx + maxx) * 0.5f);
    g.centery = Int((miny + maxy) * 0.5f);
    const float w = maxx - minx, h = maxy - miny;
    float r = 0.5f * std::sqrt(w * w + h * h);
    const float below = static_cast<float>(g.centery) - miny;
    if (below > r) r = below;
    g.radius = r;
  }
}

void TPhysEngine::Verlet(float /*frameFactor*/) {
  const bool own = !gathered_;
  if (own) Gather();
  const float dt2 = TIMESTEP * TIMESTEP;
  forceScratch_.clear();
  for (const auto& f : Forces) forceScratch_.push_back(f.get());
  // The settings, read once: the bodies' fields would otherwise have them
  // read again for every body.
  const bool sleeps = SLEEPMODE != 0, forces = !forceScratch_.empty();
  const float rangeX = static_cast<float>(RANGECENTERX), rangeY = static_cast<float>(RANGECENTERY);
  const float rangeW = static_cast<float>(RANGEWIDTH), rangeH = static_cast<float>(RANGEHEIGHT);
  const float stop = STOPLIMIT, colStop = COLSTOPLIMIT;
  const float gravityX = GRAVITYX, gravity = GRAVITY, gravityY = GRAVITYY;
  StepBody* const bodies = step_->bodies.data();
  const std::vector<uint32_t>& order = step_->order;
  const size_t done = sleeps || forces ? 0 : VerletByEights(dt2);  // the first bodies, eight at a time
  for (size_t i = done; i < order.size(); ++i) {
    const uint32_t slot = order[i];
    StepBody& p = bodies[slot];
    const float cx = p.x, cy = p.y;
    if (sleeps && (std::fabs(cx - rangeX) > rangeW || std::fabs(cy - rangeY) > rangeH)) {
      p.inactive = 1;
    } else {
      float vx = cx - p.ox, vy = cy - p.oy;
      if (p.col_occured) {
        const float f = p.col_friction;
        p.col_friction = 0;
        const float k = (f + p.friction) * 0.5f;
        vx = (-colStop < vx && vx < colStop) ? 0.0f : k * vx;
        vy = (-colStop < vy && vy < colStop) ? 0.0f : k * vy;
        p.col_occured = 0;
      } else {
        if (-stop < vx && vx < stop) vx = 0;
        if (-stop < vy && vy < stop) vy = 0;
      }
      if (vx == 0 && vy == 0 && sleeps) {
        p.inactive = 1;
      } else {
        p.inactive = 0;
        if (p.mass > 0 && p.static_ == 0) {
          float fx = 0, fy = 0;
          if (forces)
            for (TForce* f : forceScratch_) f->Force(Int(p.x), Int(p.y), fx, fy, p.underwater);
          const float k = dt2 / p.mass;
          MoveBody(slot, vx + fx * k + gravityX * k, vy + fy * k + gravity * k + gravityY * k);
        }
      }
    }
    p.ox = cx;
    p.oy = cy;
  }
  forceScratch_.clear();
  if (own) Scatter();
}

void TPhysEngine::SatisfyConstraints(float /*frameFactor*/) {
  const bool own = !gathered_;
  if (own) Gather();
  // Within a step the index stays for the glue made by the collisions.
  if (inStep_) order_.Arm(step_->constraints, step_->links, step_->longestFirst);
  std::vector<StepBody>& bodies = step_->bodies;
  // Nothing in the loop resizes the copy (dropped glue only marks its link).
  StepLink* const links = step_->links.data();
  StepBody* const body = bodies.data();
  const size_t linkCount = step_->links.size();
  for (int pass = 0; pass < ITERATIONS; ++pass) {
    for (size_t slot = 0; slot < linkCount; ++slot) {
      StepLink& c = links[slot];
      if (c.a == StepLink::kNone) continue;  // no ends, or removed earlier in this step
      StepBody& a = body[c.a];
      StepBody& b = body[c.b];
      if ((a.inactive != 0) & (b.inactive != 0)) continue;
      const float m1 = a.mass, m2 = b.mass;
      const float dx = b.x + b.tx - a.x - a.tx;
      const float dy = b.y + b.ty - a.y - a.ty;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (d == 0) continue;
      if (d >= 1.6f * c.length) [[unlikely]] {
        if (a.static_ && a.breakable) a.static_ = 0;
        if (b.static_ && b.breakable) b.static_ = 0;
      }
      if (c.ctype == PULLPUSH || (c.ctype == PULL && d > c.length) || (c.ctype == PUSH && d < c.length)) {
        const float msum = -m1 - m2;
        if (msum != 0) {  // two weightless ends cannot share a correction
          const float w = (d - c.length) / (d * msum) * c.stiffness;
          const float ax = dx * -m1 * w, ay = dy * -m1 * w;
          const float bx = dx * -m2 * w, by = dy * -m2 * w;
          // x * 0 is 0 for a finite x and NaN otherwise: one test for all four.
          if (std::isfinite(ax * 0.0f + ay * 0.0f + bx * 0.0f + by * 0.0f)) [[likely]] {
            a.tx += ax;
            a.ty += ay;
            b.tx -= bx;
            b.ty -= by;
          }
        }
      }
      if (c.temporary && d - c.length > 4.5f) {
        // Later passes still find it in the copy: it stays alive till the end.
        TPhysEngine_Constraint& glue = *step_->constraints[slot];
        auto held = glue.place.Value();
        if (held.get() != &glue)
          held = Constraints.FindFirst([&glue](const TPhysEngine_Constraint& o) { return &o == &glue; }).Value();
        constraintScratch_.push_back(std::move(held));
        relaxing_ = slot;
        glue.Remove();
        relaxing_ = static_cast<size_t>(-1);
        CountGlue(a, -1);
        CountGlue(b, -1);
        step_->glueEnds[c.a].Drop(c.b);
        step_->glueEnds[c.b].Drop(c.a);
        c.a = c.b = StepLink::kNone;
      }
    }
  }
  constraintScratch_.clear();

  const std::vector<uint32_t>& order = step_->order;
  for (size_t i = CorrectByEights(); i < order.size(); ++i) {  // the first ones eight at a time
    const uint32_t slot = order[i];
    StepBody& p = bodies[slot];
    if (!p.static_) MoveBody(slot, p.tx, p.ty);
    p.tx = p.ty = 0;
  }
  if (own) Scatter();
}

static_assert(TPhysEngine::kMostGlue < 255, "a body's glue count saturates at 255");

// Whether the particle may take one more glue: the glue in the engine at it,
// counted when the step copies the constraints and kept as it makes and drops
// glue (a resting pile asks at every contact).
bool TPhysEngine::GlueRoom(uint32_t slot) { return static_cast<size_t>(step_->bodies[slot].glue) < kMostGlue; }

bool TPhysEngine::GlueAt(uint32_t i, uint32_t j, uint32_t ia, uint32_t ib, float d) {
  if (!GlueRoom(ia) || !GlueRoom(ib)) return false;
  StepArrays& s = *step_;
  // Most contacts ask again for the glue they hold; Join would refuse it too
  // (and does, for glue its list had no room for).
  if (s.glueEnds[ia].Has(ib)) return false;
  const Ref<TPhysEngine_Particle>& pa = *s.groupLinks[i];
  auto glue = TPhysEngine_Constraint::Join(pa->grp, pa, *s.groupLinks[j], this, d);
  if (!glue) return false;
  glue->temporary = 1;
  CountGlue(step_->bodies[ia], 1);
  CountGlue(step_->bodies[ib], 1);
  s.glueEnds[ia].Add(ib);
  s.glueEnds[ib].Add(ia);
  lanes_.Changed(step_->bodies[ia], ia);
  lanes_.Changed(step_->bodies[ib], ib);
  return true;
}

void TPhysEngine::SelfCollide(size_t group) {
  const uint32_t first = step_->groupStart[group], end = step_->groupStart[group + 1];
  for (uint32_t i = first; i < end; ++i) {
    const uint32_t ia = step_->groupSlots[i];
    StepBody& a = step_->bodies[ia];
    const float aox = a.ox, aoy = a.oy;
    for (uint32_t j = i + 1; j < end; ++j) {
      const uint32_t ib = step_->groupSlots[j];
      const StepBody& b = step_->bodies[ib];
      if (a.inactive && b.inactive) continue;
      const float dx = b.x - a.x, dy = b.y - a.y;
      const float R = a.radius + b.radius;
      if (!(std::fabs(dx) < R && std::fabs(dy) < R)) continue;
      const float d = std::sqrt(dx * dx + dy * dy);
      if (0 < d && d < R) Push(ia, ib, dx, dy, d, R);
    }
    a.ox = aox;
    a.oy = aoy;
  }
}

void TPhysEngine::ParticleCollisions() {
  const bool own = !gathered_;
  if (own) Gather();
  const size_t count = groupScratch_.size();
  // The bounding circles stay as the last step left them until its end: the
  // sweep finds the overlapping pairs of groups, each group's in group order.
  circleScratch_.resize(count);
  step_->collides.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const TPhysEngine_Group& g = *groupScratch_[i];
    circleScratch_[i] = {static_cast<float>(g.centerx), static_cast<float>(g.centery), g.radius};
    step_->collides[i] = g.docollisions == 1;
  }
  sweep_.Build(circleScratch_);
  if (lanesOrder_ != step_->orders) {
    lanes_.Arrange(step_->groupSlots, step_->groupStart);
    lanesOrder_ = step_->orders;
  }
  lanes_.Fill(step_->bodies.data(), kMostGlue);
  for (size_t gi = 0; gi < count; ++gi) {
    const Ref<TPhysEngine_Group>& g = groupScratch_[gi];
    if (!g->docollisions) continue;
    if (g->selfcollision) SelfCollide(gi);
    GroupPairs(gi);
  }
  if (own) Scatter();
}

}  // namespace kelp
