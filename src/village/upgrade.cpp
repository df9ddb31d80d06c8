/*
 * Loads and keeps the current village's buildings. LoadFrom reads one tag line per building,
 * skipping unnamed, repeated or unloadable ones, and builds each through Create, which loads its
 * picture and optional companions (masked when a mask file exists). The list Upgrades is the
 * shared state: Search, FindUpgrade and FindDoorUpgrade look through it, FindParents links
 * children to parents by name, and CountBuilt, SettleAllCreatures and the creature calls use those
 * links and flags. IDs follow list order: Del renumbers every remaining building, so an ID is only
 * good until the next removal.
 */
#include "village/snapshot.h"
#include "village/upgrade.h"

#include <cmath>
#include <set>

#include "framework/core/numbers.h"
#include "framework/core/numeric.h"
#include "framework/core/path.h"
#include "framework/files/line_reader.h"
#include "framework/files/log.h"
#include "framework/files/pak.h"
#include "framework/core/random.h"
#include "world/resource_bindings.h"
#include "framework/media/particles.h"
#include "framework/media/resources.h"
#include "village/info_scroll.h"
#include "village/nodes.h"
#include "village/village.h"
#include "village/villager.h"

namespace kelp {

// Every loaded building, in file order. UpgradeIdCounter holds the last ID given out.
ObjectList<TUpgrade> Upgrades;
int UpgradeIdCounter = 0;
int FinishedBuildCount = 0;
Ref<TUpgrade> HoveredUpgrade;
float HoverAlpha = 0.0f;
int HoverActive = 0;
int HoverStartTime = 0;
int HoverOffsetX = 0, HoverOffsetY = 0;

namespace {

// A building's place and its offsets: numbers the village can hold, else 0
// with a log line (an overflowing value would reach drawing, the mouse test
// and the sums that place its labels).
template <class T>
T InVillage(T v, const std::string& line, const char* attr, const std::string& key) {
  // Anything not finite or farther than 100000 from 0 is replaced by 0 and logged with the text as
  // written.
  constexpr double kFarthest = 100000.0;
  if (std::isfinite(static_cast<double>(v)) && std::fabs(static_cast<double>(v)) <= kFarthest) return v;
  WriteLog("[Upgrades WARNING : Load] \"" + key + "\": " + attr + " \"" + GetLineAttr(line, attr) +
               "\" is no place in the village; 0 is used",
           LOG_WARNING);
  return T{0};
}

bool Exists(const std::string& path) { return !path.empty() && OpenPakStream(path) != nullptr; }

// A companion picture: masked when its mask exists, plain when only it does.
// Most buildings lack most companions: a missing one is looked up once.
platform::ImageRef LoadCompanion(const std::string& path, const std::string& suffix) {
  // A companion of "hut.png" with suffix "_shadow" is looked for through CompanionPath, and its
  // mask under suffix "_shadow_".
  const std::string file = CompanionPath(path, suffix);
  platform::StreamRef s = OpenPakStream(file);
  if (!s) return nullptr;
  const std::string mask = CompanionPath(path, suffix + "_");
  platform::ImageRef image = Exists(mask) ? LoadMaskedImage(file, mask) : platform::LoadImage(*s);
  // Buildings are placed by their top-left corner.
  if (image) image->SetHandle(0, 0);
  return image;
}

// Stops new particles and drops the reference; particles already out run out on their own.
void StopEmitter(Ref<TEmitter>& e) {
  if (!e) return;
  e->GenerationStop = 1;
  e = nullptr;
}

// Gives IDs 1 to n in list order.
void Renumber() {
  UpgradeIdCounter = 0;
  for (const Ref<TUpgrade>& u : Upgrades) u->ID = ++UpgradeIdCounter;
}

}  // namespace

// Residents a building of this type can hold; any type not named here holds 4.
int CapacityOf(const std::string& c) {
  if (c == "hut") return 2;
  if (c == "hut2") return 3;
  if (c == "hut3") return 4;
  if (c == "tavern") return 5;
  return 4;
}

std::string CompanionPath(const std::string& path, const std::string& suffix) {
  return WithNameSuffix(path, suffix);
}

// Each new building takes the next ID; Renumber may change it later.
TUpgrade::TUpgrade() { ID = ++UpgradeIdCounter; }

// Public buildings take visitors but no residents: SettleCreature refuses them.
bool TUpgrade::IsPublic() const {
  return class_ == "tavern" || class_ == "market" || class_ == "telescope" || class_ == "school" ||
         class_ == "tower";
}

// Returns 1 in all cases. Removing first, then renumbering, gives the remaining buildings IDs 1 to
// n.
int TUpgrade::Del() {
  Upgrades.Remove(this);
  Image = nullptr;
  Shadow = nullptr;
  CreatureList.Clear();
  LivingCreatureList.Clear();
  StopEmitter(smoke_effect);
  StopEmitter(building_effect);
  StopEmitter(Emitter01);
  StopEmitter(Emitter02);
  StopEmitter(Emitter03);
  if (scroll) scroll->Death = 1;
  scroll = nullptr;
  parent = nullptr;
  Blinker = nullptr;
  Ambient = nullptr;
  Renumber();
  return 1;
}

void TUpgrade::Clear() {
  // Del takes each one out of the list: walk a copy.
  std::vector<Ref<TUpgrade>> all = Snapshot(Upgrades);
  for (const Ref<TUpgrade>& u : all) {
    u->Del();
    u->Hide = 1;
  }
  Upgrades.Clear();
  UpgradeIdCounter = 0;
  HoveredUpgrade = nullptr;
  HoverAlpha = 0.0f;
  HoverActive = 0;
  // Each village building counter goes back to 0.
  if (VillageScreen)
    for (int& b : VillageScreen->Buildings) b = 0;
}

Ref<TUpgrade> TUpgrade::Create(const std::string& path, float x, float y) {
  platform::ImageRef image;
  const std::string mask = CompanionPath(path, "_");
  // The main picture is masked when "<path>_" exists. When nothing loads, the building is never
  // made and the list is left as it was.
  if (Exists(mask)) {
    image = LoadMaskedImage(path, mask);
  } else if (platform::StreamRef s = OpenPakStream(path)) {
    image = platform::LoadImage(*s);
  }
  if (!image) return nullptr;
  image->SetHandle(0, 0);
  auto u = New<TUpgrade>();
  u->name = FileName(path);
  u->path = path;
  u->x = x;
  u->y = y;
  u->Image = image;
  u->Shadow = LoadCompanion(path, "_shadow");
  u->Light = LoadCompanion(path, "_light");
  if (u->Light) u->Light_speed = 0.008f;
  // When both lights exist, the second light's speed, 0.003, wins.
  u->Light2 = LoadCompanion(path, "_light2");
  if (u->Light2) u->Light_speed = 0.003f;
  u->Banner = LoadCompanion(path, "_banner");
  u->Over = LoadCompanion(path, "_over");
  u->w = image->Width();
  u->h = image->Height();
  Upgrades.AddLast(u);
  return u;
}

// Village 1 is the desert and 2 the snow village; any other gives an empty path and Load logs a
// failure.
std::string TUpgrade::FileFor(int village) {
  if (village == 1) return "data/img/villages/desert/upgrades.xml";
  if (village == 2) return "data/img/villages/snow/upgrades.xml";
  return "";
}

int TUpgrade::Load() {
  const std::string file = FileFor(CurrentVillage);
  platform::StreamRef s = file.empty() ? nullptr : OpenPakStream(file);
  if (!s) {
    WriteLog("[Upgrades ERROR  :  Load] Failed to load the specified url!", LOG_MESSAGE, "");
    return 0;
  }
  return LoadFrom(*s);
}

int TUpgrade::LoadFrom(platform::Stream& in) {
  // A wrong first tag returns 0 and leaves the current buildings in place; Clear runs only after
  // this check.
  if (GetLineTag(ReadTagLine(in)) != "upgrades") {
    WriteLog("[Upgrades ERROR : Load] The file does not begin with upgrades tag!", LOG_MESSAGE, "");
    return 0;
  }
  Clear();
  std::set<std::string> names;
  // Reading stops at the first empty line or the first tag that is not a building.
  for (std::string line = ReadTagLine(in); !line.empty(); line = ReadTagLine(in)) {
    const std::string tag = GetLineTag(line);
    if (tag != "upgrade" && tag != "upgrade/") {
      WriteLog("[Upgrades WARNING : Load] reading ends at the tag \"" + tag + "\"", LOG_WARNING);
      break;
    }
    // The tree links buildings by name: a building without a name of its own
    // would break it.
    const std::string key = Lower(GetLineAttr(line, "name"));
    // Names match without regard to case; of two buildings sharing one, the first to load a
    // picture keeps it.
    if (key.empty() || names.count(key)) {
      WriteLog("[Upgrades WARNING : Load] skipped a building with " +
                   (key.empty() ? std::string("no name") : "the repeated name \"" + key + "\""),
               LOG_WARNING);
      continue;
    }
    const std::string path = GetLineAttr(line, "path");
    const Ref<TUpgrade> u = Create(path, 0, 0);
    if (!u) {
      WriteLog("[Upgrades WARNING : Load] skipped \"" + key + "\": its picture " + path + " does not load",
               LOG_WARNING);
      continue;
    }
    names.insert(key);
    u->Rent = ResManager ? ResManager->GetImage("IMAGE_RENT") : nullptr;
    u->x = InVillage(ToFloat(GetLineAttr(line, "x")), line, "x", key);
    u->y = InVillage(ToFloat(GetLineAttr(line, "y")), line, "y", key);
    // cx and cy are read as decimals and rounded to ints before the range check.
    u->cx = InVillage(Int(ToFloat(GetLineAttr(line, "cx"))), line, "cx", key);
    u->cy = InVillage(Int(ToFloat(GetLineAttr(line, "cy"))), line, "cy", key);
    u->px = InVillage(ToInt(GetLineAttr(line, "px")), line, "px", key);
    u->py = InVillage(ToInt(GetLineAttr(line, "py")), line, "py", key);
    u->class_ = GetLineAttr(line, "type");
    u->capacity = CapacityOf(u->class_);
    u->upgrade_name = GetLineAttr(line, "name");
    // The file's level is 0-based; appear_level is one higher.
    u->appear_level = ToInt(GetLineAttr(line, "level")) + 1;
    u->appear_ID = ToInt(GetLineAttr(line, "id"));
    u->upgrade_parent = GetLineAttr(line, "parent");
    u->upgrade_connected = ToInt(GetLineAttr(line, "connected"));
    u->cost = ToInt(GetLineAttr(line, "cost"));
    u->happiness = ToFloat(GetLineAttr(line, "happiness"));
    // Every building starts hidden; FindParents and building later show them.
    u->Hide = 1;
  }
  TNode::UpdateGraph();
  return 1;
}

Ref<TUpgrade> TUpgrade::Search(int id) {
  for (const Ref<TUpgrade>& u : Upgrades)
    if (u->ID == id) return u;
  return nullptr;
}

// Name compared without regard to case; the first match in list order is returned.
Ref<TUpgrade> TUpgrade::FindUpgrade(const std::string& name) {
  const std::string key = Lower(name);
  for (const Ref<TUpgrade>& u : Upgrades)
    if (Lower(u->upgrade_name) == key) return u;
  return nullptr;
}

// Needs a built building with exactly this name. If it is hidden, its first built, shown child
// stands in for it.
Ref<TUpgrade> TUpgrade::FindDoorUpgrade(const std::string& name) {
  for (const Ref<TUpgrade>& u : Upgrades) {
    if (u->upgrade_name != name || !u->built) continue;
    if (!u->Hide) return u;
    for (const Ref<TUpgrade>& c : Upgrades)
      if (c->parent == u && c->built && !c->Hide) return c;
  }
  return nullptr;
}

Ref<TNode> TUpgrade::FindDoorNode(const Ref<TUpgrade>& upgrade) {
  if (!upgrade) return nullptr;
  for (const Ref<TNode>& n : Nodes) {
    const size_t p = n->ParentUpgrade.find("_door");
    // A node named "hut_door" belongs to "hut"; a name starting with "_door" belongs to nothing.
    // The node may belong to the building or to its parent.
    if (p == std::string::npos || p == 0) continue;
    const std::string owner = n->ParentUpgrade.substr(0, p);
    if (owner == upgrade->upgrade_name || (upgrade->parent && owner == upgrade->parent->upgrade_name)) return n;
  }
  return nullptr;
}

// Returns 1 when the creature now lives there, 0 for a null argument or a public building.
int TUpgrade::SettleCreature(const Ref<TVillageCreature>& creature, const Ref<TUpgrade>& upgrade) {
  if (!creature || !upgrade || upgrade->IsPublic()) return 0;
  upgrade->LivingCreatureList.AddLast(creature);
  creature->sweet_home = upgrade;
  creature->settled = 1;
  return 1;
}

// A visit: the creature goes into the building's guest list and not its residents.
void TUpgrade::AddCreature(const Ref<TVillageCreature>& creature, const Ref<TUpgrade>& upgrade) {
  if (!creature || !upgrade) return;
  upgrade->CreatureList.AddLast(creature);
  creature->in_da_house = 1;
  creature->house = upgrade;
}

void TUpgrade::SettleAllCreatures() {
  for (const Ref<TVillageCreature>& c : VillageCreatures) {
    // Creatures that already have a home keep it.
    if (c->sweet_home.lock()) continue;
    // Parasites, the yeti and the story characters have no hut of their own.
    if (c->creature_color == TVillageCreature::PARAZITE || c->creature_color == TVillageCreature::YETI ||
        c->ID >= 1000)
      continue;
    // Each creature goes to the first shown hut in list order that still has room.
    for (const Ref<TUpgrade>& u : Upgrades) {
      if (u->Hide || !u->IsHut()) continue;
      if (static_cast<int>(u->LivingCreatureList.Count()) < u->capacity) {
        SettleCreature(c, u);
        break;
      }
    }
  }
}

// Parent names match case for case. A connected child of a built parent is shown and counted built
// at once.
void TUpgrade::FindParents() {
  for (const Ref<TUpgrade>& r : Upgrades)
    for (const Ref<TUpgrade>& c : Upgrades) {
      if (r == c || c->upgrade_parent != r->upgrade_name) continue;
      c->parent = r;
      if (c->upgrade_connected && r->built) {
        c->Hide = 0;
        c->built = 1;
      }
    }
}

// A shown, built building gets the number of built buildings of its class, itself included, when
// there are at least two; else 0. The last loop gives every building of a class the count held by
// the last one of that class in the list.
void TUpgrade::CountBuilt() {
  for (const Ref<TUpgrade>& u : Upgrades) u->upgrade_count = 0;
  for (const Ref<TUpgrade>& u : Upgrades) {
    if (!u->built || u->Hide) continue;
    int others = 0;
    for (const Ref<TUpgrade>& o : Upgrades)
      if (o != u && o->built && o->class_ == u->class_) ++others;
    if (others > 0) u->upgrade_count = 1 + others;
  }
  for (const Ref<TUpgrade>& p : Upgrades)
    for (const Ref<TUpgrade>& c : Upgrades)
      if (c->class_ == p->class_) c->upgrade_count = p->upgrade_count;
}

// Starts building every connected child of this one; always returns 1.
int TUpgrade::BuildConnected() {
  for (const Ref<TUpgrade>& u : Upgrades)
    if (u.get() != this && u->upgrade_connected && u->parent.get() == this) u->BuildStart();
  return 1;
}

void TUpgrade::StartSmoke() {
  // A building with no pipe offset (px and py both 0) never smokes. A paused emitter is resumed
  // rather than replaced.
  if (smoke || (px == 0 && py == 0)) return;
  smoke = 1;
  if (smoke_effect) {
    smoke_effect->Pause = 0;
    return;
  }
  // Big or little smoke is chosen at random, at the pipe: the building's corner plus its offset.
  smoke_effect = VillageEmitter(x + px, y + py, Rand(0, 1) ? EffectSmokePipeBig : EffectSmokePipeLittle);
}

// The emitter is dropped, so the next StartSmoke makes a new one.
void TUpgrade::StopSmoke() {
  smoke = 0;
  StopEmitter(smoke_effect);
}

}  // namespace kelp
