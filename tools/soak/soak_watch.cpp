/*
 * SoakWatch::Frame is called after each frame and adds to counters that persist across calls.
 * First it tallies the visible widgets into `screens` by their demangled class name. The running
 * level is keyed by its game type, and only modal widgets, widgets covering at least a quarter of
 * the virtual canvas, or widgets of a screen class are counted. Then it raises `most_glue` to the
 * physics engine's maximum and counts each particle that is not finite or lies beyond the field's
 * limit, describing only the first.
 */
#include "soak_watch.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "framework/ui/widget.h"
#include "physics/engine.h"
#include "platform/window.h"
#include "soak_report.h"
#include "world/game_state.h"
#include "world/world.h"

namespace soak {

namespace {

std::string ClassName(const kelp::TWidget& w) {
  const char* raw = typeid(w).name();
  int status = 0;
  // The demangled buffer is malloc'd and handed to std::free. On failure the status is nonzero and
  // the mangled name is kept.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  std::string out = status == 0 && name ? name.get() : raw;
  if (out.rfind("kelp::", 0) == 0) out.erase(0, 6);
  return out;
}

}  // namespace

void SoakWatch::Frame(long frame) {
  if (kelp::WidgetManager) {
    // A quarter of the virtual canvas area; for example, 800 by 600 gives 120000.
    const float quarter = platform::VirtualResolutionWidth() * platform::VirtualResolutionHeight() * 0.25f;
    for (const auto& w : kelp::WidgetManager->WidgetsList) {
      if (!w->Visible) continue;
      // The running level counts once per kind of level.
      if (w.get() == kelp::GameState.get()) {
        ++screens["TGame type " + std::to_string(kelp::GameState->GameType)];
        continue;
      }
      const std::string name = ClassName(*w);
      if (!w->Modal && static_cast<float>(w->_width) * static_cast<float>(w->_height) < quarter && !IsScreenClass(name))
        continue;
      ++screens[name];
    }
  }
  // The field is the canvas; a particle far beyond it has escaped.
  if (kelp::World && kelp::World->Physics) {
    most_glue = std::max(most_glue, kelp::World->Physics->MostGlueHeld());
    // The limit is four canvas widths, and never less than 3200, because the width is floored at
    // 800.
    const float limit = 4.0f * static_cast<float>(std::max(platform::VirtualResolutionWidth(), 800));
    for (const auto& p : kelp::World->Physics->Particles) {
      const bool finite = std::isfinite(p->x) && std::isfinite(p->y);
      if (finite && std::fabs(p->x) < limit && std::fabs(p->y) < limit) continue;
      // The post-increment is zero only for the first bad particle ever seen, so `first_bad` keeps
      // the earliest one.
      if (bad_particles++ == 0) {
        first_bad = "frame " + std::to_string(frame) + ": particle '" + p->name + "' at " + std::to_string(p->x) +
                    ", " + std::to_string(p->y);
      }
    }
  }
}

}  // namespace soak
