/*
 * Splits a text into one TFlyingChar per UTF-8 character. Each letter starts just outside an 800 x
 * 600 field and follows a cubic Bezier curve to its place in the laid-out text. On arrival, a
 * TImpulse drives a springy overshoot, and the letter then hovers within 2 pixels for HangTime ms.
 * After that it either bursts into particles with a flash, or spawns a falling copy (xPlode 2)
 * that drops off the bottom under gravity. A light follows each letter; End marks it dead and
 * drops its light, impulse and path.
 */
#include "world/effects/flying_text.h"

#include <algorithm>
#include <cmath>

#include "framework/core/color.h"
#include "framework/core/frame_clock.h"
#include "framework/core/numeric.h"
#include "framework/core/random.h"
#include "framework/core/utf8.h"
#include "framework/media/bmfont.h"
#include "framework/media/particles.h"
#include "framework/media/sound.h"
#include "platform/graphics_state.h"
#include "world/effects/flash.h"
#include "world/light.h"
#include "world/game_interface.h"
#include "world/resource_bindings.h"

namespace kelp {

void TFlyingChar::CreateFlyingText(const std::string& text, float x, float y, int hang, float velocity,
                                   const Ref<TBMFont>& font, int xPlode, int wait, int sound) {
  if (!font) return;  // nothing to lay the letters out with
  // Sets the font so BMTextWidth below measures the prefixes in it.
  SetBMFont(font);
  const size_t n = utf8::Length(text);
  for (size_t i = 0; i < n; ++i) {
    // Each letter's target is x plus the width of the letters before it, jittered by up to 2
    // pixels.
    const int tx = Int(x + static_cast<float>(BMTextWidth(utf8::Left(text, i)))) + Rand(-2, 2);
    const int ty = Int(y) + Rand(-2, 2);
    // Spreads the hang times so the letters leave at different moments: ±300 ms for bursting
    // letters, ±100 ms otherwise.
    const int r = xPlode == 0 ? Rand(-300, 300) : Rand(-100, 100);
    CreateFlyingChar(utf8::Substr(text, i, 1), tx, ty, velocity, hang + r, font, xPlode, wait);
  }
  if (sound) PlaySoundEffect("SOUND_FLYING_TEXT", 0.0f, 0);
}

Ref<TFlyingChar> TFlyingChar::CreateFlyingChar(const std::string& letter, int targetX, int targetY, float velocity,
                                               int hang, const Ref<TBMFont>& font, int xPlode, int wait) {
  auto c = New<TFlyingChar>();
  c->Char = letter;
  c->velocity = velocity;
  c->HangTime = hang;
  c->Font = font;
  c->xPlode = xPlode;

  // Both coordinates fall outside the field, so the start is in one of four corner regions just
  // past its edges.
  const int sx = Rand(0, 1) == 0 ? Rand(-20, 0) : Rand(800, 820);
  const int sy = Rand(0, 1) == 0 ? Rand(-20, 0) : Rand(600, 620);
  const float dxs = static_cast<float>(targetX - sx), dys = static_cast<float>(targetY - sy);
  // Control points sit a third of the start–target distance in from each end on each axis,
  // jittered ±200: start (0, 0) and target (300, 400) give l = 500 / 3 ≈ 167, so c1 lies near
  // (167, 167) and c2 near (133, 233).
  const float l = std::sqrt(dxs * dxs + dys * dys) / 3.0f;
  const float lx = targetX >= sx ? l : -l;  // toward the target
  const float ly = targetY >= sy ? l : -l;
  const int c1x = Int(static_cast<float>(sx) + lx + static_cast<float>(Rand(-200, 200)));
  const int c1y = Int(static_cast<float>(sy) + ly + static_cast<float>(Rand(-200, 200)));
  const int c2x = Int(static_cast<float>(targetX) - lx + static_cast<float>(Rand(-200, 200)));
  const int c2y = Int(static_cast<float>(targetY) - ly + static_cast<float>(Rand(-200, 200)));
  c->Coords = {sx, sy, c1x, c1y, c2x, c2y, targetX, targetY};
  c->x = static_cast<float>(sx);
  c->y = static_cast<float>(sy);
  c->t = 0.0f;
  c->WaitTime = GameTime + wait;
  c->Light = New<TLight>();
  c->Light->Init2(Int(c->x), Int(c->y), ColorCream, 0.2f, 1);
  // A falling letter starts at its target, pushed 3 to 5 sideways either way and 3 to 5 upward; it
  // never uses the path.
  if (xPlode == 2) {
    c->x = static_cast<float>(targetX);
    c->y = static_cast<float>(targetY);
    c->_dx = Rand(0, 1) == 0 ? Rnd(-5.0f, -3.0f) : Rnd(3.0f, 5.0f);
    c->_dy = Rnd(-5.0f, -3.0f);
  }
  VisualsList.AddLast(c);
  return c;
}

void TFlyingChar::Remove() {
  Light.reset();
  impulse.reset();
  Coords.clear();
}

void TFlyingChar::End() {
  Death = 1;
  Remove();
}

void TFlyingChar::Update(float dt) {
  if (GameTime < WaitTime || Death) return;
  moving_ = true;

  if (xPlode == 2) {
    // Gravity adds 0.2 to the fall speed per unit of frame factor while the letter fades by 0.015;
    // it ends once it passes 650, below the field.
    _dy += 0.2f;
    x += dt * _dx;
    y += dt * _dy;
    alpha -= dt * 0.015f;
    if (y > 650.0f) {
      End();
      return;
    }
  } else if (Coords.size() == 8) {
    const float tx = static_cast<float>(Coords[6]), ty = static_cast<float>(Coords[7]);
    if (!impulsed && t < 1.0f) {
      // A letter without speed would never arrive: it lands at once.
      t = velocity > 0.0f ? std::min(1.0f, t + dt * velocity) : 1.0f;
      oldX = x;
      oldY = y;
      const float u = 1.0f - t;
      // Cubic Bernstein weights of the four points; at t = 1 they are 0, 0, 0, 1, so the letter
      // sits exactly on the target.
      const float a = u * u * u, b = 3.0f * t * u * u, c = 3.0f * t * t * u, d = t * t * t;
      x = a * static_cast<float>(Coords[0]) + b * static_cast<float>(Coords[2]) + c * static_cast<float>(Coords[4]) +
          d * tx;
      y = a * static_cast<float>(Coords[1]) + b * static_cast<float>(Coords[3]) + c * static_cast<float>(Coords[5]) +
          d * ty;
    }
    if (t >= 1.0f && !impulsed) {
      impulse = TImpulse::CreateImpulse(2.0f, 0.5f, 0.18f, 1);
      x = tx;
      y = ty;
      ImpulseX = tx;
      ImpulseY = ty;
      impulsed = 1;
      // Signs come from the last path step: a letter whose x and y were rising gets dx = dy = 1,
      // so the overshoot continues the way it came.
      dx = oldX >= x ? -1.0f : 1.0f;
      dy = oldY >= y ? -1.0f : 1.0f;
    }
    if (impulsed) {
      if (impulse && !impulse->Death) {
        // Springy overshoot along the direction of travel.
        x = ImpulseX + dx * impulse->impulse_strength;
        y = ImpulseY + dy * impulse->impulse_strength;
      } else if (phase == 0) {
        BirthTime = GameTime;
        x = ImpulseX;
        y = ImpulseY;
        // Reuses dx and dy as a slow drift; reversing at 2 pixels keeps the letter hovering about
        // its place.
        dx = Rnd(-0.05f, 0.05f);
        dy = Rnd(-0.1f, 0.1f);
        phase = 1;
      } else {
        x += dt * dx;
        y += dt * dy;
        if (std::fabs(x - ImpulseX) > 2.0f) dx = -dx;
        if (std::fabs(y - ImpulseY) > 2.0f) dy = -dy;
      }
      // BirthTime is set when hovering begins, so HangTime counts from the end of the spring.
      if (phase == 1 && GameTime > BirthTime + HangTime) {
        if (xPlode == 1) {
          // The copy is made with xPlode 2, so it starts where this letter stands and falls.
          CreateFlyingChar(Char, Int(x), Int(y), 0.02f, 0, Font, 2, 0);
          TFlash::CreateFlash(Int(x), Int(y), 1.9f, 0.45f, ColorWhite, 1.0f, 0);
        } else {
          auto burst = TEmitter::Create(x, y + 10.0f, EffectFlyingtext, 0);
          if (GameInterface) GameInterface->AddEmitter(burst);
          TFlash::CreateFlash(Int(x), Int(y + 10.0f), 1.9f, 0.45f, ColorWhite, 1.0f, 0);
        }
        End();
        return;
      }
    }
  }

  if (Light) {
    Light->x = x;
    // The light trails 12 pixels below the letter.
    Light->y = y + 12.0f;
    Light->Speed = 0.002f;
    Light->Update(dt);
  }
}

void TFlyingChar::Draw() {
  if (GameTime < WaitTime || !moving_) return;
  platform::SetBlend(3);
  platform::SetScale(1.0f, 1.0f);
  SetBMFont(Font);
  platform::SetAlpha(alpha);
  platform::SetColor(255, 255, 255);
  DrawBMText(Char, x, y);
}

}  // namespace kelp
