/*
 * Fills the level's LevelLinks hooks with lambdas that pass drawing, backdrop, panel and gauge
 * requests on to the in-game interface, the thermometer and the red line globals. Each hook checks
 * its global first. When that global is missing, drawing and setting do nothing, the goal percent
 * reads 0 and the marker is null. The backdrop hook then draws the still picture itself.
 */
#include "play/play_hooks.h"

#include "framework/media/anim_image.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/particles.h"
#include "framework/media/resources.h"
#include "play/in_game_interface.h"
#include "play/red_line.h"
#include "play/thermometer.h"
#include "world/level.h"

namespace kelp {

void InitPlayHooks() {
  LevelLinks.DrawInterface = [](int layer) {
    if (InGameInterface) InGameInterface->Draw(layer);
  };
  LevelLinks.DrawBackdrop = [](const std::function<void()>& still) {
    if (InGameInterface) {
      InGameInterface->DrawBackdrop(still);
    } else {
      still();
    }
  };
  LevelLinks.SetBackground = [](const platform::ImageRef& picture) {
    if (InGameInterface) InGameInterface->Back = picture;
  };
  LevelLinks.SetPanels = [](int island) {
    if (InGameInterface) InGameInterface->SetPanels(island);
  };
  LevelLinks.UpdateThermometer = [](float frameFactor) {
    if (Thermometer) Thermometer->Update(frameFactor);
  };
  LevelLinks.DrawThermometer = [] {
    if (Thermometer) Thermometer->Draw();
  };
  LevelLinks.GoalPercent = [] { return Thermometer ? Thermometer->percent : 0.0f; };
  LevelLinks.RedLineMarker = []() -> Ref<TAnimImage> { return RedLine ? RedLine->Pimpo : nullptr; };
  LevelLinks.InitLevelFrame = [] {
    if (Thermometer) Thermometer->Init();
    if (RedLine) RedLine->Init();
  };
  LevelLinks.MakeGaugeBubbles = [](int paused) {
    // The gauge gets at most one bubble emitter: an existing one is kept. None is made without a
    // resource manager or the bubble effect.
    if (!Thermometer || Thermometer->Effect) return;
    const Ref<TEffect> bubbles = ResManager ? ResManager->GetEffect("EFFECT_BUBBLE") : nullptr;
    if (!bubbles) return;
    // The emitter stands 20 right of the thermometer's x, less the canvas offset, and 5 above its
    // low end.
    Thermometer->Effect = TEmitter::Create(static_cast<float>(Thermometer->x + 20 - CanvasOffsetX),
                                           static_cast<float>(Thermometer->lowy - 5), bubbles, 0);
    Thermometer->Effect->Pause = paused;
  };
  LevelLinks.DropGaugeBubbles = [] {
    if (!Thermometer || !Thermometer->Effect) return;
    // Marking the emitter dead and dropping the reference lets the next MakeGaugeBubbles build a
    // fresh one.
    Thermometer->Effect->Death = 1;
    Thermometer->Effect = nullptr;
  };
}

}  // namespace kelp
