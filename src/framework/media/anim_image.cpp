/*
 * Plays animated images whose frames come from a strip resource looked up by name in ResManager.
 * Load2 copies the strip's image, frame count, frame size and speed into a TAnimImage, and Draw
 * and Update both call Step, which moves Frame on by one when enough GameTime has passed and wraps
 * it to 0. With OneShoot set, Draw pauses on the last frame and leaves it showing, while Update
 * pauses and rewinds to frame 0. CreateMirrorImage switches the player between the strip's image
 * and a flipped copy kept on the strip.
 */
#include "framework/media/anim_image.h"

#include <algorithm>
#include <cstdint>

#include "framework/core/draw_motion.h"
#include "framework/core/frame_clock.h"
#include "framework/files/log.h"
#include "framework/media/resources.h"
#include "platform/draw.h"

namespace kelp {

namespace {

// Null when there is no resource manager.
Ref<TResAnimImage> FindStrip(const std::string& id) {
  return ResManager ? As<TResAnimImage>(ResManager->GetRes(id)) : nullptr;
}

// The strip's data may hold something other than an image; then the player gets no image.
platform::ImageRef StripImage(const TResAnimImage& strip) {
  if (auto* image = std::get_if<platform::ImageRef>(&strip.Data)) return *image;
  return nullptr;
}

}  // namespace

Ref<TAnimImage> TAnimImage::Load2(const std::string& id, int animSpeed) {
  auto anim = New<TAnimImage>();
  anim->ResName = id;
  anim->UpdTime = GameTime;
  Ref<TResAnimImage> strip = FindStrip(id);
  if (!strip) {
    // Callers keep setting fields of the player, so it must exist: one that draws nothing.
    WriteLog("no animated image \"" + id + "\"", LOG_WARNING);
    anim->Frames = 1;
    anim->AnimSpeed = std::max(animSpeed, 0);
    return anim;
  }
  anim->Image = StripImage(*strip);
  anim->Frames = strip->FramesNum;
  anim->FrameWidth = strip->FrameWidth;
  anim->FrameHeight = strip->FrameHeight;
  // -1 asks for the strip's own speed; any other value overrides it.
  anim->AnimSpeed = animSpeed == -1 ? strip->AnimSpeed : animSpeed;
  return anim;
}

// A one-frame player is always complete.
bool TAnimImage::CheckComplete() const { return Frame >= Frames - 1; }

void TAnimImage::Step() {
  if (AnimSpeed <= 0 || Paused) return;
  // The sum is taken in 64 bits; with UpdTime 100 and AnimSpeed 50, time 150 does nothing and 151
  // moves one frame and sets UpdTime to 151.
  if (static_cast<int64_t>(GameTime) <= static_cast<int64_t>(UpdTime) + AnimSpeed) return;
  ++Frame;
  if (Frame >= Frames) Frame = 0;
  UpdTime = GameTime;
}

void TAnimImage::Draw(float x, float y) {
  if (OneShoot && Frame == Frames - 1) Paused = 1;
  if (AnimSpeed > 0 && !Paused && Frames > 1) DrawMovesOn();  // drawing steps it
  Step();
  if (!Image) return;
  // Callers set Frame directly; never ask for a frame the strip lacks.
  const int frame = std::clamp(Frame, 0, std::max(Image->Frames() - 1, 0));
  platform::DrawImage(Image, x, y, frame);
}

void TAnimImage::Update() {
  if (OneShoot && Frame == Frames - 1) {
    Paused = 1;
    Frame = 0;
  }
  Step();
}

void DrawAnimImage(const Ref<TAnimImage>& anim, float x, float y) {
  if (anim) anim->Draw(x, y);
}

Ref<TAnimImage> CreateMirrorImage(const Ref<TAnimImage>& anim) {
  if (!anim) return nullptr;
  Ref<TResAnimImage> strip = FindStrip(anim->ResName);
  if (!strip) return nullptr;
  const platform::ImageRef normal = StripImage(*strip);
  // Mirrored players go back to the strip's image, others use a mirror already built; either way
  // the flag flips and null is returned.
  platform::ImageRef image = anim->Mirrored ? normal : strip->MirrorImage;
  if (image) {
    anim->Image = image;
    anim->Mirrored = anim->Mirrored ? 0 : 1;
    return nullptr;
  }
  anim->Image = normal;
  // The mirror is built only from a strip image; the return value is the player only when a mirror
  // was newly made here.
  if (!normal) return nullptr;
  // Every frame flipped left to right; the handle is mirrored with it.
  strip->MirrorImage = normal->MirrorX();
  anim->Image = strip->MirrorImage;
  WriteLog("Create mirror image for: " + anim->ResName, LOG_MESSAGE);
  anim->Mirrored = anim->Mirrored ? 0 : 1;
  return anim;
}

}  // namespace kelp
