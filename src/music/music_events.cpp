/*
 * Keeps the added event hooks in a list, in the order added, each with an id counted up from 1.
 * Emitting walks a snapshot of that list and calls each hook that is still listed when its turn
 * comes.
 */
#include "music/music_events.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kelp {

namespace {

struct Hook {
  int id;
  MusicEventHook fn;
};

std::vector<Hook> g_hooks;
// Ids are never reused within a run, so a stale id removes nothing; clearing all hooks does not
// restart the count.
int g_next = 1;

}  // namespace

int AddMusicEventHook(MusicEventHook hook) {
  g_hooks.push_back({g_next, std::move(hook)});
  return g_next++;
}

void RemoveMusicEventHook(int id) {
  g_hooks.erase(std::remove_if(g_hooks.begin(), g_hooks.end(), [&](const Hook& h) { return h.id == id; }), g_hooks.end());
}

void RemoveAllMusicEventHooks() { g_hooks.clear(); }

void EmitMusicEvent(const TEvent& event) {
  // Over a copy, each still checked: a hook may unhook itself or another.
  const std::vector<Hook> hooks = g_hooks;
  for (const Hook& h : hooks) {
    const bool live = std::any_of(g_hooks.begin(), g_hooks.end(), [&](const Hook& o) { return o.id == h.id; });
    if (live && h.fn) h.fn(event);
  }
}

}  // namespace kelp
