#pragma once
// The music module's events: what a source tells whoever listens, such as
// the line event of a tracker song (id 501, data the line just played, sent
// when EmitTick is set). Hooks are called in the order added, on the main
// thread, after the request that raised the event has been filled, so a hook
// may change the source it hears from (jump, stop) without disturbing a mix.
#include <functional>

#include "framework/core/object.h"

namespace kelp {

struct TEvent {
  int id = 0;
  const Object* source = nullptr;  // not owned
  int data = 0;
};

constexpr int kTrkLineEvent = 501;

using MusicEventHook = std::function<void(const TEvent&)>;

// The id removes the hook again; a hook may remove itself or another while called.
int AddMusicEventHook(MusicEventHook hook);
void RemoveMusicEventHook(int id);
// Calls every hook added before the call and not removed since.
void EmitMusicEvent(const TEvent& event);
// Tests: no hooks.
void RemoveAllMusicEventHooks();

}  // namespace kelp
