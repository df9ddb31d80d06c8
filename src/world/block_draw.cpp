// Drawing of the boxes: shadows, the box images stretched over the body's
// corners, the armour glint, the motion trail and the bosses' health bars.
#include <array>
#include <span>

#include "framework/core/draw_motion.h"
#include "framework/core/frame_clock.h"
#include "framework/core/held_points.h"
#include "framework/media/anim_image.h"
#include "framework/media/rope.h"
#include "framework/media/textured_poly.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "world/light.h"
#include "world/block.h"
#include "world/resource_bindings.h"

namespace kelp {

namespace {

// A box image that was never fetched gives a null image, which DrawQuad then skips.
platform::ImageRef ImageOf(const Ref<TAnimImage>& anim) { return anim ? anim->Image : nullptr; }

// The image and frame of a box, by its class.
struct Picture {
  platform::ImageRef image;
  int frame = 0;
};

Picture MainPicture(const TBlock& b) {
  const bool blink = b.Blink != 0;
  switch (b.class_) {
    case TBlock::RED:
    case TBlock::GREEN:
    case TBlock::BLUE:
    case TBlock::ORANGE:
    case TBlock::PURPLE:
    case TBlock::BROWN:
    case TBlock::SKY: {
      // Indexed by class_ - 1, so the order must follow RED 1 through SKY 7.
      static const std::array<Ref<TAnimImage>*, 7> kImages = {&ImageBlockRed,    &ImageBlockGreen, &ImageBlockBlue,
                                                              &ImageBlockOrange, &ImageBlockPurple, &ImageBlockBrown,
                                                              &ImageBlockSky};
      // A blinking box shows the EYES_BLINK frame, unless it is in the OUCH state, which wins.
      const int frame = blink && b.State != TBlock::OUCH ? TBlock::EYES_BLINK : b.State;
      return {ImageOf(*kImages[b.class_ - 1]), frame};
    }
    // Class 8 is both GREY and PARAZITE; its blink is a separate image, not a frame.
    case TBlock::GREY: return {blink ? ImageBlockGreyBlink : ImageBlockGrey, 0};
    case TBlock::BONUS:
      switch (b.bonus_class) {
        case TBlock::EXPLOSION: return {ImageOf(ImageBonusExplosion), 0};
        case TBlock::CHEST_01: return {ImageOf(ImageChest01), 0};
        case TBlock::CHEST_02: return {ImageOf(ImageChest02), 0};
        case TBlock::PARABOMB: return {ImageOf(ImageBonusParabomb), 0};
        case TBlock::ICE: return {ImageOf(ImageBlockIce), 0};
        case TBlock::TIME_FREEZE: return {ImageOf(ImageBonusFreeze), 0};
        case TBlock::RESIZE: return {ImageOf(ImageBonusResize), 0};
        case TBlock::RAY: return {ImageOf(ImageBonusRay), 0};
        default: return {};
      }
    case TBlock::BOSS:
      switch (b.boss_class) {
        case TBlock::PARAZ: return {blink ? ImageBlockBoss01Blink : ImageBlockBoss01, 0};
        case TBlock::YETI: return {blink ? ImageBlockBossYetiBlink : ImageBlockBossYeti, 0};
        case TBlock::EVIL_YETI: return {blink ? ImageBlockEvilYetiBlink : ImageBlockEvilYeti, 0};
        case TBlock::ELITE: return {blink ? ImageBlockBossEliteBlink : ImageBlockBossElite, 0};
        case TBlock::BROWNIE_FULL: return {blink ? ImageBlockBrownieFullBlink : ImageBlockBrownieFull, 0};
        case TBlock::BROWNIE: return {blink ? ImageBlockBrownieBlink : ImageBlockBrownie, 0};
        case TBlock::SMALL_ELITE: return {blink ? ImageBlockSmallEliteBlink : ImageBlockSmallElite, 0};
        default: return {};
      }
    default: return {};
  }
}

// The frame of a bonus box's image.
int BonusFrame(const TBlock& b) {
  switch (b.bonus_class) {
    // Chests and ice show wear by frame: CHEST_01 shows frame 1 once its armour is 0, and CHEST_02
    // and ice go from frame 0 to 1 to 2 as armour falls to 1 and then 0.
    case TBlock::CHEST_01: return b.armor == 0 ? 1 : 0;
    case TBlock::CHEST_02:
    case TBlock::ICE: return b.armor == 0 ? 2 : b.armor == 1 ? 1 : 0;
    // Every other bonus animates through BonusAnimFrame.
    default: return b.BonusAnimFrame;
  }
}

// How far the picture reaches beyond the body, by boss kind.
float Expansion(int boss_class) {
  switch (boss_class) {
    // Bosses are drawn beyond their body: PARAZ reaches 1.6 times the corner distance from the
    // centre, while a plain box reaches 1.5.
    case TBlock::PARAZ: return 1.6f;
    case TBlock::YETI: return 2.0f;
    case TBlock::EVIL_YETI: return 2.3f;
    case TBlock::ELITE: return 1.7f;
    case TBlock::BROWNIE_FULL: return 1.7f;
    case TBlock::BROWNIE: return 1.6f;
    case TBlock::SMALL_ELITE: return 1.7f;
    default: return 1.5f;
  }
}

// Box quads in drawing order, those of one image and frame in a row drawn in
// one call: every box of a kind, and every shadow, is the same picture.
class QuadRun {
 public:
  void Add(const platform::ImageRef& image, int frame, std::span<const float> xyuv) {
    // A change of image or frame draws what was gathered first, so a row of boxes with one colour
    // and frame costs one draw call.
    if (image != image_ || frame != frame_) Flush();
    image_ = image;
    frame_ = frame;
    batch_.Add(xyuv);
  }
  // Before the draw state changes or anything else is drawn.
  void Flush() {
    // Nothing is drawn when no image has been added since the last flush.
    if (image_) batch_.Draw(image_, frame_);
    image_ = nullptr;
  }

 private:
  platform::ImageRef image_;
  int frame_ = 0;
  TTexturedBatch batch_;
};

QuadRun& Quads() {
  static QuadRun run;
  return run;
}

// The picture stretched over the box's drawn corners, e times as far from the centre.
void DrawQuad(TBlock& b, const platform::ImageRef& image, int frame, float e, float shiftX = 0.0f,
              float shiftY = 0.0f) {
  // Null points mean a box without a body, which is drawn as nothing.
  const float* p = b.DrawnPoints();
  if (!image || !p) return;
  const float cx = p[0], cy = p[1];
  auto at = [&](int corner, float& x, float& y) {
    // With e 1.5, centre (100, 100) and a corner at (110, 90), the quad corner lands at (115, 85)
    // before the shift.
    x = cx + e * (p[2 * corner] - cx) + shiftX;
    y = cy + e * (p[2 * corner + 1] - cy) + shiftY;
  };
  float xyuv[16];
  // Corners go UpRight, UpLeft, DownLeft, DownRight with u, v of (1,0), (0,0), (0,1), (1,1), so
  // the image turns with the body.
  at(1, xyuv[0], xyuv[1]);
  xyuv[2] = 1, xyuv[3] = 0;
  at(2, xyuv[4], xyuv[5]);
  xyuv[6] = 0, xyuv[7] = 0;
  at(3, xyuv[8], xyuv[9]);
  xyuv[10] = 0, xyuv[11] = 1;
  at(4, xyuv[12], xyuv[13]);
  xyuv[14] = 1, xyuv[15] = 1;
  Quads().Add(image, frame, xyuv);
}

void ResetDraw(float alpha) {
  platform::SetScale(1.0f, 1.0f);
  platform::SetRotation(0.0f);
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetAlpha(alpha);
}

}  // namespace

const float* TBlock::DrawnPoints() {
  // This order fixes the corner indices 0..4 that DrawQuad reads.
  const TPhysEngine_Particle* at[5] = {Center.get(), UpRight.get(), UpLeft.get(), DownLeft.get(), DownRight.get()};
  float now[10];
  for (int i = 0; i < 5; ++i) {
    if (!at[i]) return nullptr;
    now[2 * i] = at[i]->x;
    now[2 * i + 1] = at[i]->y;
  }
  // The result is what drawn_ holds, not the raw particle positions of this frame.
  return drawn_.Hold(now).data();
}

void TBlock::DrawBlockLights() {
  // Shadows share alpha 0.8 for the whole pass; the final Flush draws the last run before anything
  // else is drawn.
  ResetDraw(0.8f);
  for (const auto& b : BlockList) b->DrawLight();
  Quads().Flush();
}

void TBlock::DrawLight() {
  if (hided || Deleted()) return;
  // The shadow is ImageShadow at 1.6 times the box, shifted 5 right and 5 down.
  DrawQuad(*this, ImageShadow, 0, 1.6f, 5.0f, 5.0f);
}

void TBlock::DrawBlocks() {
  ResetDraw(1.0f);
  for (const auto& b : BlockList) b->Draw();
  // Every quad is drawn before DrawOver, whose health bars are plain rectangles that must land on
  // top of the boxes.
  Quads().Flush();
  for (const auto& b : BlockList) b->DrawOver();
}

void TBlock::Draw() {
  if (hided || Deleted()) return;
  platform::ImageRef overlay;
  // Armour 1 gets the steel overlay, armour 2 or 3 the gold one, and any other value none.
  if (armor == 1) overlay = ImageOf(ImageBlockSteel);
  else if (armor == 2 || armor == 3) overlay = ImageOf(ImageBlockGold);
  const Picture main = MainPicture(*this);
  const float e = class_ == BOSS ? Expansion(boss_class) : 1.5f;

  // The light's colour is refreshed on every draw, so a class change shows in the light.
  Color = ClassColor();
  if (Light) Light->Color = Color;

  if (Blur && BlurAlpha > 0) {
    DrawMovesOn();  // the trail fades as it is drawn
    // The gathered run is drawn first, so boxes before this one are not covered by the trail and
    // do not pick up its draw state.
    Quads().Flush();
    // BlurAlpha drops 0.06 at most once per 20 ms of game time, so a trail starting at alpha 1
    // fades in about 17 steps.
    if (GameTime > Blurtime + 20) {
      Blurtime = GameTime;
      BlurAlpha -= 0.06f;
    }
    platform::SetRotation(Angle);
    platform::SetAlpha(BlurAlpha);
    platform::SetScale(0.85f, 0.85f);
    if (Center)
      DrawImageTriple(RenderX, RenderY, Center->x - Center->ox, Center->y - Center->oy, main.image, main.frame);
    platform::SetRotation(0.0f);
    platform::SetScale(1.0f, 1.0f);
    platform::SetAlpha(1.0f);
  }

  if (class_ == BONUS) {
    // A bonus box draws only its own frame, with no armour overlay and no parasite effects.
    DrawQuad(*this, main.image, BonusFrame(*this), e);
    return;
  }
  DrawQuad(*this, main.image, main.frame, e);
  // The overlay uses BoxBlinkFrame; with no armour the overlay is null and draws nothing.
  DrawQuad(*this, overlay, BoxBlinkFrame, e);
  if (EvilSmoke || FreezeEffect) {
    // Flushed so the effects come after this box's quads.
    Quads().Flush();
    DrawParaziteEffects();
  }
}

void TBlock::DrawOver() {
  if (class_ != BOSS || hided || Deleted()) return;
  // A boss read without its kind has no armour to show.
  const float r = max_armor != 0 ? static_cast<float>(armor) / static_cast<float>(max_armor) : 0.0f;
  float x, y, w, h;
  switch (boss_class) {
    case YETI:
    case EVIL_YETI: x = RenderX - 45, y = RenderY - 50, w = 80, h = 6; break;
    case SMALL_ELITE: x = RenderX - 12, y = RenderY - 20, w = 30, h = 3; break;
    default: x = RenderX - 40, y = RenderY - 50, w = 80, h = 6; break;
  }
  // A 40% dark shadow 2 right and 2 down comes first, then the near-black bar, then the filled
  // part r * w wide.
  ApplyColor(ColorDark);
  platform::SetAlpha(0.4f);
  platform::DrawRect(x + 2, y + 2, w, h);
  platform::SetColor(20, 20, 20);
  platform::SetAlpha(1.0f);
  platform::DrawRect(x, y, w, h);
  if (r > 0) {
    if (r > 0.6f) platform::SetColor(20, 150, 20);
    else if (r > 0.3f) platform::SetColor(222, 201, 24);
    else platform::SetColor(182, 19, 34);
    platform::DrawRect(x, y, r * w, h);
  }
  // The colour goes back to white for later drawing.
  platform::SetColor(255, 255, 255);
}

}  // namespace kelp
