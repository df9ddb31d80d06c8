// The village's day: six phases, the sky and village light blended through
// each, the star layer by evening and morning.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "village/village.h"
#include "world/effects/camp_fire.h"
#include "world/game_state.h"

namespace kelp {

namespace {

// Three colour channels, each 0 to 255 in the table below.
struct Rgb {
  int r, g, b;
};
// One phase's blend ends: where the sky starts and ends, then where the village light starts and
// ends in the desert and in the snow village.
struct PhaseColors {
  Rgb skyFrom, skyTo, desertFrom, desertTo, snowFrom, snowTo;
};

// Indexed by phase - 1.
constexpr PhaseColors kPhases[6] = {
    {{70, 70, 70}, {255, 120, 100}, {100, 100, 240}, {220, 220, 220}, {80, 80, 150}, {190, 180, 180}},
    {{255, 120, 100}, {255, 255, 255}, {220, 220, 220}, {255, 255, 255}, {190, 180, 180}, {255, 255, 255}},
    {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
    {{255, 255, 255}, {255, 100, 100}, {255, 255, 255}, {190, 180, 180}, {255, 255, 255}, {190, 180, 180}},
    {{255, 100, 100}, {70, 70, 70}, {190, 180, 180}, {100, 100, 240}, {190, 180, 180}, {80, 80, 150}},
    {{70, 70, 70}, {70, 70, 70}, {100, 100, 240}, {100, 100, 240}, {80, 80, 150}, {80, 80, 150}},
};

// The colour as last shown while it stays within a step of it, unless it is
// one of the blend's two ends; otherwise the colour, shown from now on.
void HoldLight(TColor& c, int shown[3]) {
  // At either end of its blend the colour is never held, so a phase's first and last colours
  // always show exactly, even when they lie within a step of the colour last shown.
  const bool end = (c.r == c.r0 && c.g == c.g0 && c.b == c.b0) || (c.r == c.r1 && c.g == c.g1 && c.b == c.b1);
  // Near means every channel lies less than kLightStep from the colour last shown; a channel
  // moving from 200 up to 200 + kLightStep - 1 keeps showing 200.
  const bool near = std::abs(c.r - shown[0]) < TVillageMode::kLightStep &&
                    std::abs(c.g - shown[1]) < TVillageMode::kLightStep &&
                    std::abs(c.b - shown[2]) < TVillageMode::kLightStep;
  // Held: the caller gets the old colour back and `shown` stays, so the light, and everything Draw
  // takes from its channels, changes only by whole steps.
  if (near && !end) {
    c.r = shown[0];
    c.g = shown[1];
    c.b = shown[2];
    return;
  }
  // A step was passed or an end reached: this colour is shown and becomes the new mark.
  shown[0] = c.r;
  shown[1] = c.g;
  shown[2] = c.b;
}

// Each of the four short phases lasts one twelfth of the day, DAY five twelfths and NIGHT three,
// which makes twelve in all. For dayLength 120000: p = 10000, DAY 50000, NIGHT 30000, the others
// 10000 each.
int PhaseLength(int dayLength, int phase) {
  const int p = Int(static_cast<float>(dayLength) / 12.0f);
  if (phase == TVillageMode::DAY) return Int(static_cast<float>(p) * 5.0f);
  if (phase == TVillageMode::NIGHT) return Int(static_cast<float>(p) * 3.0f);
  return p;
}

// The phase's blends of the sky and the village light; a phase out of range
// (an old or damaged save) is read as the night.
int PhaseLight(int phase, bool snow, TColor& day, TColor& village) {
  // The clamped phase is returned so that SetDayColor can store it back into DayTime.
  if (phase < TVillageMode::MORNING1 || phase > TVillageMode::NIGHT) phase = TVillageMode::NIGHT;
  // phase - 1 picks the row, with MORNING1 as the table's first row.
  const PhaseColors& c = kPhases[phase - 1];
  day.StartColor(c.skyFrom.r, c.skyFrom.g, c.skyFrom.b, 1.0f);
  day.EndColor(c.skyTo.r, c.skyTo.g, c.skyTo.b, 1.0f);
  // Any village that is not the snow one takes the desert light.
  const Rgb& from = snow ? c.snowFrom : c.desertFrom;
  const Rgb& to = snow ? c.snowTo : c.desertTo;
  village.StartColor(from.r, from.g, from.b, 1.0f);
  village.EndColor(to.r, to.g, to.b, 1.0f);
  return phase;
}

// The same wrap that NextDayTime applies: NIGHT, or any phase out of range, goes to MORNING1.
// LightNow uses it to look ahead without touching state.
int NextPhase(int phase) {
  return phase >= TVillageMode::NIGHT || phase < TVillageMode::MORNING1 ? TVillageMode::MORNING1 : phase + 1;
}

// Stars fade in from StarsTime over 2/12 of the day through EVENING1, EVENING2 and NIGHT, and fade
// out over 1.5/12 through MORNING1 and MORNING2. With dayLength 120000 the fade-in takes 20000, so
// 5000 in gives 0.25; the fade-out takes 15000, so 3000 in gives 0.8. With time stopped the stars
// show full in the evening phases and not at all in the mornings.
float StarsAlphaOf(int phase, int starsTime, int timeStop, int dayLength) {
  const float since = static_cast<float>(GameTime - starsTime);
  switch (phase) {
    case TVillageMode::EVENING1:
    case TVillageMode::EVENING2:
    case TVillageMode::NIGHT:
      return timeStop ? 1.0f : std::min(1.0f, since / (static_cast<float>(dayLength) * 2.0f / 12.0f));
    case TVillageMode::MORNING1:
    case TVillageMode::MORNING2:
      return timeStop ? 0.0f : std::max(0.0f, 1.0f - since / (static_cast<float>(dayLength) * 1.5f / 12.0f));
    default:
      return 0.0f;
  }
}

// The star alpha shown: it moves in light steps, as the colours do.
int HeldStars(float stars, int& shown) {
  // Any value at or below zero is 0; anything above 1 counts as 1, so the alpha always lies in 0
  // to 255.
  const int alpha = stars > 0.0f ? static_cast<int>(std::lround(std::min(stars, 1.0f) * 255.0f)) : 0;
  // The shown alpha follows only on reaching 0 or 255, or after moving by a full kLightStep, which
  // mirrors HoldLight.
  if (alpha == 0 || alpha == 255 || std::abs(alpha - shown) >= TVillageMode::kLightStep) shown = alpha;
  return shown;
}

}  // namespace

// Writes back the phase PhaseLight clamped, so a damaged DayTime is mended here.
void TVillageMode::SetDayColor() { DayTime = PhaseLight(DayTime, CurrentVillage == SNOW, *DayColor, *VillageColor); }

void TVillageMode::NextDayTime() {
  // The next phase, wrapping from NIGHT, or from any phase out of range, to MORNING1.
  DayTime = DayTime >= NIGHT || DayTime < MORNING1 ? MORNING1 : DayTime + 1;
  // Camp fire state by phase: 1 in MORNING1, 2 in MORNING2, 0 in DAY and EVENING1, and 1 in
  // EVENING2 and NIGHT through the default case.
  int fire = 0;
  switch (DayTime) {
    case MORNING1:
      fire = 1;
      // The stars start fading out from here; EVENING1 starts their fade-in the same way, and DAY
      // clears the mark.
      StarsTime = GameTime;
      break;
    case MORNING2:
      fire = 2;
      break;
    case DAY:
      fire = 0;
      StarsTime = 0;
      break;
    case EVENING1:
      fire = 0;
      StarsTime = GameTime;
      break;
    default:
      fire = 1;
      break;
  }
  if (CampFire) {
    CampFire->state = fire;
    // On stage 1 the fire stays out whatever the phase.
    if (GameState && GameState->Stage == 1) CampFire->state = 0;
  }
  SetDayColor();
  // The new phase is timed from now, and both blends are put back at their start colours.
  StartTime = GameTime;
  DayColor->CalcColor(0, 1);
  VillageColor->CalcColor(0, 1);
}

void TVillageMode::AdvanceDayColors() {
  // With time stopped StartTime keeps pace with the clock, so t stays 0 and the phase never runs
  // out.
  if (TimeStop) StartTime = GameTime;
  const int t = GameTime - StartTime;
  const int total = PhaseLength(DayLength, DayTime);
  DayColor->CalcColor(t, total);
  VillageColor->CalcColor(t, total);
  // Both blends share t and total, so DayColor finishing stands for both; the next phase starts in
  // the same frame.
  if (DayColor->fulltime) NextDayTime();
  // Held after any phase change, so a new phase's start colour, being an end of its blend, shows
  // at once.
  HoldLight(*DayColor, DayShown);
  HoldLight(*VillageColor, VillageShown);
}

float TVillageMode::StarsAlpha() const { return StarsAlphaOf(DayTime, StarsTime, TimeStop, DayLength); }

// Not const: each call may move StarsShown. Draw calls it once a frame.
int TVillageMode::ShownStarAlpha() { return HeldStars(StarsAlpha(), StarsShown); }

// Works out the light the next frame would show, leaving every member as it stands.
TVillageMode::Light TVillageMode::LightNow() const {
  Light light;
  // Without both colours the default Light is returned.
  if (!DayColor || !VillageColor) return light;
  // As AdvanceDayColors and ShownStarAlpha would go, on copies.
  TColor day = *DayColor, village = *VillageColor;
  int dayShown[3] = {DayShown[0], DayShown[1], DayShown[2]};
  int villageShown[3] = {VillageShown[0], VillageShown[1], VillageShown[2]};
  int phase = DayTime, starsTime = StarsTime, starsShown = StarsShown;
  // Time stopped is read as t = 0 rather than by moving StartTime, which a const method cannot do.
  const int t = TimeStop ? 0 : GameTime - StartTime;
  const int total = PhaseLength(DayLength, phase);
  day.CalcColor(t, total);
  village.CalcColor(t, total);
  if (day.fulltime) {
    phase = NextPhase(phase);
    // StarsTime follows NextDayTime's rules; the camp fire is left alone.
    if (phase == MORNING1 || phase == EVENING1) starsTime = GameTime;
    if (phase == DAY) starsTime = 0;
    // Also clamps the phase, as SetDayColor would.
    phase = PhaseLight(phase, CurrentVillage == SNOW, day, village);
    day.CalcColor(0, 1);
    village.CalcColor(0, 1);
  }
  HoldLight(day, dayShown);
  HoldLight(village, villageShown);
  // Drawn as the drawing colour, which stops at 254.
  const auto set = [](const TColor& c, int out[3]) {
    // Each channel ends within 0 to 254.
    out[0] = std::clamp(c.r, 0, 254);
    out[1] = std::clamp(c.g, 0, 254);
    out[2] = std::clamp(c.b, 0, 254);
  };
  set(day, light.day);
  set(village, light.village);
  // The stars are worked out from the phase and mark as they would be after any phase change
  // above.
  light.stars = HeldStars(StarsAlphaOf(phase, starsTime, TimeStop, DayLength), starsShown);
  return light;
}

}  // namespace kelp
