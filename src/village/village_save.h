#pragma once
// The village's part of the save game: a block of bytes the profile keeps
// behind its header. Little-endian:
//   ParaziteDamage int32
//   V int32, then V villagers: ID, x, y (int32), speed (float32), name (int32 n,
//     n UTF-16LE units), creature_color, Sex, Brainless, hided, unhide_flag,
//     unhide time left (ms), settled, in_da_house (int32), house, home
//     (int32 n, n Latin-1 bytes: building names, "" for none)
//   B int32, then B built buildings: name (int32 n, n bytes), Hide, C int32 +
//     C villager ids inside, L int32 + L villager ids living there
//   T int32, then T trophies: name (int32 n, n bytes), enabled, hide (int32)
//   Portal_state int32, gate state int32
//   the visit (absent in saves from before it was kept): stage,
//     buildings finished on it, quest answered, event over (int32; stage_visit.h)
// A block that is cut short, too long or holds a value out of its range is
// refused whole with a log line, and the village is left empty for its stage
// to start afresh. Within a sound block, what the village does not know is
// skipped (logged): a building or trophy name not in this village, a
// villager id no villager has (and a second villager of an id); a house or a
// home that is not in the village leaves its villager out of it
// (`in_da_house` or `settled` cleared). Each villager gets a fresh speed
// within a quarter of the stored one, and its time left to unhide (negative
// once passed) counts from the game clock of the loading. An ordinary
// villager (id below 1000, not a parasite) comes back with its mind: only a
// parasite holds one so, and no parasite's hold is saved.
#include <string>

namespace kelp {

// The live village as a block.
std::string SaveVillageBlock();
// Clears the village and restores it from the block; false (logged, village
// left cleared) when the block is refused.
bool LoadVillageBlock(const std::string& block);
// A new game: no villagers, nothing built, trophies reset, the visit's story cleared,
// no visit under way or saved.
void EraseVillage();

}  // namespace kelp
