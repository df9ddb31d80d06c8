/*
 * Turns the live village into a byte block and back. Writer appends each value little-endian to a
 * string. Reader walks a block in the same order, checking every value against its range and the
 * length of the block. LoadVillageBlock first reads the whole block into Saved* records and
 * touches the village only once it has reached the block's exact end. It then erases the village
 * and rebuilds it: villagers, then the buildings that name them by id, then trophies, portal and
 * gate, and finally the visit, id counter, parents, node graph and upgrade dialog.
 */
#include "village/village_save.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "framework/core/utf8.h"
#include "framework/files/log.h"
#include "village/nodes.h"
#include "village/snapshot.h"
#include "village/stage_visit.h"
#include "village/story_effects.h"
#include "village/trophy.h"
#include "village/upgrade_dialog.h"
#include "village/upgrade.h"
#include "village/village.h"
#include "village/villager.h"

namespace kelp {

namespace {

// Limits on what the reader accepts. The writer cuts the villager count, each building's id lists
// and villager names to them.
constexpr int kMaxVillagers = 500, kMaxBuildings = 200, kMaxIds = 500, kMaxTrophies = 200, kMaxString = 256;
// Saved villager coordinates must lie within plus or minus this.
constexpr int kCoordLimit = 100000;
constexpr int kMaxStage = 1000, kMaxFinished = 10000;

class Writer {
 public:
  // Two's complement bits, low byte first: -2 is FE FF FF FF and 258 is 02 01 00 00.
  void Int(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  // The float's bit pattern is written as an int32, so it reads back exactly.
  void Float(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    Int(static_cast<int32_t>(u));
  }
  // A count, then one byte per char, with no terminator.
  void Bytes(const std::string& s) {
    Int(static_cast<int32_t>(s.size()));
    for (char c : s) out.push_back(static_cast<char>(c & 0xFF));
  }
  // The count is in UTF-16 units, not bytes; each unit is written low byte first.
  void Wide(const std::string& utf8) {
    const std::u16string w = utf8::ToUtf16(utf8);
    Int(static_cast<int32_t>(w.size()));
    for (char16_t c : w) {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
  }
  std::string out;
};

class Reader {
 public:
  explicit Reader(const std::string& s) : s_(s) {}
  // False both when fewer than four bytes remain and when the value lies outside [lo, hi]. The
  // position has advanced either way, but every caller gives up on false.
  bool Int(int32_t& v, int lo = std::numeric_limits<int32_t>::min(), int hi = std::numeric_limits<int32_t>::max()) {
    if (pos_ + 4 > s_.size()) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(s_[pos_ + i])) << (8 * i);
    pos_ += 4;
    v = static_cast<int32_t>(u);
    return v >= lo && v <= hi;
  }
  bool Float(float& f) {
    int32_t v;
    if (!Int(v)) return false;
    const uint32_t u = static_cast<uint32_t>(v);
    std::memcpy(&f, &u, 4);
    // f == f rules out NaN, and the open bounds rule out infinities and anything at or beyond a
    // million.
    return f == f && f > -1e6f && f < 1e6f;
  }
  bool Bytes(std::string& out) {
    int32_t n;
    // The length must be 0 to kMaxString, and the bytes must all be present, before anything is
    // copied.
    if (!Int(n, 0, kMaxString) || pos_ + static_cast<size_t>(n) > s_.size()) return false;
    out.assign(s_, pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return true;
  }
  bool Wide(std::string& out) {
    int32_t n;
    // n units need 2n bytes.
    if (!Int(n, 0, kMaxString) || pos_ + 2 * static_cast<size_t>(n) > s_.size()) return false;
    std::u16string w;
    for (int i = 0; i < n; ++i) {
      w.push_back(static_cast<char16_t>(static_cast<unsigned char>(s_[pos_]) |
                                        (static_cast<unsigned char>(s_[pos_ + 1]) << 8)));
      pos_ += 2;
    }
    // Back to UTF-8, which may take more bytes than there were units.
    out = utf8::FromUtf16(w);
    return true;
  }
  // Used twice: to tell whether the optional visit follows, and to refuse trailing bytes.
  bool AtEnd() const { return pos_ == s_.size(); }

 private:
  // Only a reference is kept, so the block must outlive the Reader.
  const std::string& s_;
  size_t pos_ = 0;
};

// No building is written as an empty name, and the loader reads an empty name as none.
std::string BuildingName(const Ref<TUpgrade>& u) { return u ? u->upgrade_name : std::string(); }

// A villager as read from the block, before any of it is applied.
struct SavedVillager {
  int32_t id, x, y;
  float speed;
  std::string name;
  int32_t colour, sex, brainless, hided, unhideFlag, unhideLeft, settled, inHouse;
  std::string house, home;
};
struct SavedBuilding {
  std::string name;
  int32_t hide;
  std::vector<int32_t> inside, living;
};
struct SavedTrophy {
  std::string name;
  int32_t enabled, hide;
};

// Maps a building's class to its index in Buildings; -1 for a class with no flag there.
int KindOf(const std::string& c) {
  if (c == "tavern") return TVillageMode::TAVERN;
  if (c == "center") return TVillageMode::CENTER;
  if (c == "road2") return TVillageMode::ROADS;
  if (c == "market") return TVillageMode::MARKET;
  if (c == "school") return TVillageMode::SCHOOL;
  if (c == "telescope") return TVillageMode::TELESCOPE;
  if (c == "tower") return TVillageMode::TOWER;
  return -1;
}

// Returns false so that callers can return its result directly. The erase means a refused block
// leaves an empty village, never a half-loaded one.
bool Refuse(const std::string& why) {
  WriteLog("[Village ERROR : Load] the saved village is refused (" + why + "); the stage starts afresh", LOG_ERROR);
  EraseVillage();
  return false;
}

}  // namespace

std::string SaveVillageBlock() {
  Writer w;
  TVillageMode* v = VillageScreen.get();
  // With no screen, the screen's fields are written as zeros.
  w.Int(v ? v->ParaziteDamage : 0);
  const std::vector<Ref<TVillageCreature>> all = Snapshot(VillageCreatures);
  // The count and the loop break share one cap, so the count always matches the records written.
  w.Int(static_cast<int32_t>(std::min<size_t>(all.size(), kMaxVillagers)));
  int n = 0;
  for (const Ref<TVillageCreature>& c : all) {
    if (n++ >= kMaxVillagers) break;
    w.Int(c->ID);
    w.Int(Int(c->x));
    w.Int(Int(c->y));
    w.Float(c->speed);
    w.Wide(c->name.substr(0, kMaxString));
    w.Int(c->creature_color);
    w.Int(c->Sex);
    w.Int(c->Brainless);
    w.Int(c->hided);
    w.Int(c->unhide_flag);
    // Time left, negative once passed.
    w.Int(static_cast<int32_t>(std::clamp<int64_t>(int64_t{c->unhide_time} - GameTime, INT32_MIN, INT32_MAX)));
    w.Int(c->settled);
    w.Int(c->in_da_house);
    w.Bytes(BuildingName(c->House()));
    w.Bytes(BuildingName(c->Home()));
  }
  // Only finished buildings are saved; one under construction is left out.
  std::vector<Ref<TUpgrade>> built;
  for (const Ref<TUpgrade>& u : Upgrades)
    if (u->built && built.size() < kMaxBuildings) built.push_back(u);
  w.Int(static_cast<int32_t>(built.size()));
  for (const Ref<TUpgrade>& u : built) {
    w.Bytes(u->upgrade_name);
    w.Int(u->Hide);
    // Inside first, then living, the order the loader reads them in.
    for (const ObjectList<TVillageCreature>* list : {&u->CreatureList, &u->LivingCreatureList}) {
      std::vector<int32_t> ids;
      for (const Ref<TVillageCreature>& c : *list)
        if (ids.size() < kMaxIds) ids.push_back(c->ID);
      w.Int(static_cast<int32_t>(ids.size()));
      for (int32_t id : ids) w.Int(id);
    }
  }
  w.Int(static_cast<int32_t>(std::min<int>(Trophies.Count(), kMaxTrophies)));
  for (const Ref<TTrophy>& t : Trophies) {
    w.Bytes(t->name);
    w.Int(t->enabled);
    w.Int(t->hide);
  }
  w.Int(v ? v->Portal_state : 0);
  // A gate still coming down (new) is kept as the closed gate it becomes.
  w.Int(!v || !v->Gate ? 0 : v->Gate->state == TGate::NEW ? TGate::CLOSED : v->Gate->state);
  // The visit comes last, so blocks that end before it still read.
  const TStageVisit visit = CurrentStageVisit();
  w.Int(visit.stage);
  w.Int(visit.finishedBuilds);
  w.Int(visit.questDone);
  w.Int(visit.eventOver);
  return w.out;
}

bool LoadVillageBlock(const std::string& block) {
  // Read everything first: nothing is applied from a block that is refused.
  Reader r(block);
  int32_t damage = 0, count = 0;
  // A short or out-of-range header is refused before anything is sized from it.
  if (!r.Int(damage, 0, kMaxVillagers) || !r.Int(count, 0, kMaxVillagers)) return Refuse("header");
  // Sized from a count already checked, so at most kMaxVillagers records.
  std::vector<SavedVillager> villagers(static_cast<size_t>(count));
  for (SavedVillager& s : villagers) {
    // Fields are read in the writer's order; the first one that fails stops the read through ||.
    if (!r.Int(s.id, 0, 1000000) || !r.Int(s.x, -kCoordLimit, kCoordLimit) || !r.Int(s.y, -kCoordLimit, kCoordLimit) ||
        !r.Float(s.speed) || !r.Wide(s.name) || !r.Int(s.colour, 0, 15) || !r.Int(s.sex, 0, 2) ||
        !r.Int(s.brainless, 0, 1) || !r.Int(s.hided, 0, 1) || !r.Int(s.unhideFlag, 0, 1) || !r.Int(s.unhideLeft) ||
        !r.Int(s.settled, 0, 1) || !r.Int(s.inHouse, 0, 1) || !r.Bytes(s.house) || !r.Bytes(s.home))
      return Refuse("a villager");
  }
  int32_t b = 0;
  if (!r.Int(b, 0, kMaxBuildings)) return Refuse("building count");
  std::vector<SavedBuilding> buildings(static_cast<size_t>(b));
  for (SavedBuilding& s : buildings) {
    if (!r.Bytes(s.name) || !r.Int(s.hide, 0, 1)) return Refuse("a building");
    for (std::vector<int32_t>* list : {&s.inside, &s.living}) {
      int32_t k = 0;
      if (!r.Int(k, 0, kMaxIds)) return Refuse("a building's villagers");
      list->resize(static_cast<size_t>(k));
      // Ids are not range-checked here; one that names no villager is skipped when the buildings
      // are applied.
      for (int32_t& id : *list)
        if (!r.Int(id)) return Refuse("a building's villager");
    }
  }
  int32_t t = 0;
  if (!r.Int(t, 0, kMaxTrophies)) return Refuse("trophy count");
  std::vector<SavedTrophy> trophies(static_cast<size_t>(t));
  for (SavedTrophy& s : trophies)
    if (!r.Bytes(s.name) || !r.Int(s.enabled, 0, 1) || !r.Int(s.hide, 0, 1)) return Refuse("a trophy");
  int32_t portal = 0, gate = 0;
  // The gate may be any int: only BROKEN, 1 and 2 are acted on below, and any other non-zero value
  // makes a gate that is left as Create leaves it.
  if (!r.Int(portal, 0, 4) || !r.Int(gate)) return Refuse("portal or gate");
  // A save from before visits were kept ends here.
  TStageVisit visit;
  // No bytes left means an older block: the visit stays default-constructed.
  if (!r.AtEnd() && (!r.Int(visit.stage, 0, kMaxStage) || !r.Int(visit.finishedBuilds, 0, kMaxFinished) ||
                     !r.Int(visit.questDone, 0, 1) || !r.Int(visit.eventOver, 0, 1)))
    return Refuse("the visit");
  if (!r.AtEnd()) return Refuse("bytes after the end");

  // What the village no longer knows is skipped, the rest applied.
  int skipped = 0;
  // Only now, with the whole block read, is the live village erased.
  EraseVillage();
  TVillageMode* v = VillageScreen.get();
  for (const SavedVillager& s : villagers) {
    // Ids name villagers to their buildings: a second one of an id is not made.
    if (TVillageCreature::SearchByID(s.id)) {
      // When a block holds an id twice, the first villager with it wins.
      ++skipped;
      continue;
    }
    // A fresh speed within a quarter of the stored one, as every villager made gets.
    const Ref<TVillageCreature> c = TVillageCreature::Create(static_cast<float>(s.x), static_cast<float>(s.y), s.speed,
                                                             s.colour);
    c->ID = s.id;
    c->name = s.name;
    c->Sex = s.sex;
    // Of the ordinary villagers only a parasite's victim is held so, and its
    // parasite is not saved: nothing would ever let it go again.
    c->Brainless = s.id < 1000 && s.colour != TVillageCreature::PARAZITE ? 0 : s.brainless;
    c->hided = s.hided;
    c->unhide_flag = s.unhideFlag;
    // Turns time left back into a clock time, clamped to int; a negative value gives a time
    // already past.
    c->unhide_time = static_cast<int>(std::clamp<int64_t>(int64_t{GameTime} + s.unhideLeft,
                                                          std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max()));
    c->settled = s.settled;
    c->in_da_house = s.inHouse;
    // The homeless clock restarts at the loading.
    c->homeless_time = GameTime;
    if (!s.house.empty()) {
      c->house = TUpgrade::FindUpgrade(s.house);
      // A house that is not in this village: the villager is counted as skipped and no longer
      // inside.
      if (!c->House()) c->in_da_house = 0, ++skipped;
    }
    if (!s.home.empty()) {
      c->sweet_home = TUpgrade::FindUpgrade(s.home);
      if (!c->Home()) c->settled = 0, ++skipped;
    }
    // The villager's node is found from its saved position.
    c->CurrentNode = TNode::Find(s.x, s.y);
  }
  // The building flags are cleared, then set again only from the buildings restored below.
  if (v)
    for (int& kind : v->Buildings) kind = 0;
  for (const SavedBuilding& s : buildings) {
    const Ref<TUpgrade> u = TUpgrade::FindUpgrade(s.name);
    if (!u) {
      ++skipped;
      continue;
    }
    // A restored building stands finished, with no construction under way.
    u->built = 1;
    u->building = 0;
    u->Hide = s.hide;
    // Ids resolve against the villagers just made, so one skipped above is skipped here too.
    for (const auto& [ids, list] : {std::pair{&s.inside, &u->CreatureList}, std::pair{&s.living, &u->LivingCreatureList}})
      for (int32_t id : *ids) {
        if (const Ref<TVillageCreature> c = TVillageCreature::SearchByID(id))
          list->AddLast(c);
        else
          ++skipped;
      }
    const int kind = KindOf(u->class_);
    // Classes that KindOf does not know set no flag.
    if (v && kind >= 0) v->Buildings[kind] = 1;
  }
  for (const SavedTrophy& s : trophies)
    if (const Ref<TTrophy> tr = TTrophy::Get(s.name)) {
      tr->enabled = s.enabled;
      tr->hide = s.hide;
    } else {
      ++skipped;
    }
  // Without a screen, damage, portal and gate are not applied.
  if (v) {
    v->ParaziteDamage = damage;
    v->Portal_state = portal;
    if (gate) {
      v->Gate = TGate::Create();
      // BROKEN breaks the new gate and 1 or 2 opens it.
      if (gate == TGate::BROKEN)
        v->Gate->Broken();
      else if (gate == 1 || gate == 2)
        v->Gate->Open();
    }
  }
  if (skipped)
    WriteLog("[Village : Load] " + std::to_string(skipped) +
                 " name(s) or id(s) of the saved village are not in this village and were skipped",
             LOG_WARNING);
  SetStageVisit(visit);
  // Called once every restored id is in place.
  TVillageCreature::RestoreIdCounter();
  // Parents and the node graph are worked out from the buildings now marked built.
  TUpgrade::FindParents();
  TNode::UpdateGraph();
  // BUILD's offer and lock follow the buildings, coins and stage now restored.
  if (v && v->UpgradeDialog) v->UpgradeDialog->PrepareUpgrades();
  return true;
}

// With a screen, LoadClear empties villagers and buildings and the screen's portal, gate and
// parasite fields are reset; without one, only the villagers are reset. Trophies and the visit are
// cleared either way.
void EraseVillage() {
  if (VillageScreen) {
    VillageScreen->LoadClear();
    VillageScreen->Gate = nullptr;
    VillageScreen->Portal_state = 0;
    VillageScreen->ParaziteDamage = 0;
    VillageScreen->ParaziteMode = 0;
  } else {
    TVillageCreature::Clear();
    TVillageCreature::Init();
  }
  TTrophy::LoadClear();
  SetStageVisit(TStageVisit{});
}

}  // namespace kelp
