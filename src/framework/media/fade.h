#pragma once
// The black full-screen fade. One shared instance, ScreenFade, runs every
// screen change; it is Constant, so clearing the effects keeps it. A user
// starts it with Init and waits for alpha to reach exactly 0 or max_alpha
// while `set` is 1, then clears `set` when it takes the fade over.
#include "framework/media/visuals.h"

namespace kelp {

class TFade : public TVisuals {
 public:
  float alpha = 0.0f;
  float speed = 0.0f;  // per unit of frame factor; positive darkens
  int pause = 0;       // 1 freezes and hides the fade
  int paused = 0;      // state saved by SetPaused(1)
  int set = 0;         // started and not yet taken over by its user
  float max_alpha = 0.0f;
  int _over = 0, _pause = 0, _set = 0;
  float _speed = 0.0f, _alpha = 0.0f, _max_alpha = 0.0f;

  // A fade at its full that is to lift first waits for a frame drawn under
  // it (one update at most), then, up to kMostHeldFrames frames, until the
  // pictures that frame left out are ready to draw (platform/draw.h's
  // covers): a screen shown under it is decoded meanwhile, not on a frame.
  void Update(float dt) override;
  // Ends the frame's cover (platform::EndCover): what is drawn after shows.
  void Draw() override;
  // At its full over the whole screen: what the frame draws before it is hidden.
  bool Covers() const { return !pause && alpha >= 1.0f; }
  static constexpr int kMostHeldFrames = 110;

  static Ref<TFade> Create(float alpha, float speed, float max);
  void Init(float alpha, float speed, float max);
  void InitOut(float alpha, float speed, float max) { Init(alpha, speed, max); }
  void InitMenuIn(float alpha, float speed, float max) { Init(alpha, speed, max); }
  void InitMenuOut(float alpha, float speed, float max) { Init(alpha, speed, max); }
  // 1 saves alpha, speed, Over, pause, set and max_alpha; 0 restores them.
  void SetPaused(int flag);

 private:
  int held_ = 0;            // updates it has waited at its full
  bool drawn_full_ = false;  // drawn at its full since it was started
};

// The size of the fade's rectangle, set by every fade start.
extern int FadeWidth, FadeHeight;

// The shared screen fade; made at start-up.
extern Ref<TFade> ScreenFade;

}  // namespace kelp
