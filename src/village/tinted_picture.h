#pragma once
// A picture as the village's light colours it, tinted once per colour on the
// CPU. Drawn untinted, it takes the renderer's plain copy or blend: the
// software renderer modulates every pixel of a tinted draw slowly.
#include "platform/image.h"

namespace kelp {

// A colour the renderer draws untinted (each channel 254 or more, at full alpha).
bool NearWhite(int r, int g, int b);

class TintedPicture {
 public:
  // The first frame of `source`, each channel times (r, g, b) / 255 as the
  // renderer modulates (a near-white colour as white), alpha kept, with the
  // source's handle and flags.
  // The same image while source and colour stay; null for a null source.
  // Draw it with the colour (255, 255, 255).
  const platform::ImageRef& Get(const platform::ImageRef& source, int r, int g, int b) {
    return Get(source, r, g, b, 0, -1);
  }
  // The same for the rows [top, top + rows) of the source only (to its last
  // row for rows < 0), its handle moved up by top as DrawImage of the whole
  // would place them; null when no row is left.
  const platform::ImageRef& Get(const platform::ImageRef& source, int r, int g, int b, int top, int rows);
  // One step, ahead of the copy's first draw, of making what that draw would
  // make in fresh memory: the copy (in (r, g, b)), then its texture. A later
  // Get in another colour only tints it again in place. False once both stand
  // (or for a null source), having done nothing.
  bool PrepareStep(const platform::ImageRef& source, int r, int g, int b, int top = 0, int rows = -1);
  // Lets the copy and the source's pixels go (the village hidden); the next
  // Get makes them again.
  void Forget();

 private:
  platform::ImageRef source_;
  platform::PixmapRef pixels_;  // the source's pixels, read once
  platform::PixmapRef tinted_pixels_;
  platform::ImageRef tinted_;
  int top_ = 0, rows_ = -1;  // as asked
  int from_ = 0;             // the first source row copied
  int r_ = -1, g_ = -1, b_ = -1;
  bool uploaded_ = false;  // PrepareStep made the copy's texture
};

// Makes the texture of an image's first frame now, as its first draw would.
void UploadAhead(const platform::ImageRef& image);

// Draws the first frame of `image` at (x, y) as the current colour tints it,
// through `lit`'s copy: the drawing state is as before afterwards.
void DrawTinted(TintedPicture& lit, const platform::ImageRef& image, float x, float y);

}  // namespace kelp
