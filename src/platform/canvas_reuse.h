#pragma once
// Reusing a stretch of drawing that repeats. What stands still (a level's
// backdrop and frame, the village's scene) is otherwise drawn again wherever
// what lies over it moves: the draws between Begin and End are held back,
// and when they are the very draws of the last time (same geometry, colours,
// blends, clips and textures, right after the same clear), the canvas is
// restored from the picture they made then instead of drawing them again.
// Only the software canvas does this; elsewhere both calls do nothing. (A
// modal box's dimming needs none: a frame that repeats the last one is not
// drawn at all, and one whose draws under the dimming move is drawn again
// only where they do, which costs less than drawing it whole: the build
// dialog and the results cost 1.6 and 2.9 ms a frame without it, 4.0 and
// 4.9 with it. Drawn every frame instead, the village's scene costs the
// villages and the build dialog 1.05-1.31 times their CPU, a level's still
// picture the levels and the results 1.07-1.21 times: road benchmark,
// medians of three runs side by side at both layouts. Kept.)
#include <memory>

namespace platform {

// One stretch's memory: its last draws and, once they have come twice alike,
// the canvas-sized picture they made.
class ReusableDrawing {
 public:
  ReusableDrawing();
  ~ReusableDrawing();
  ReusableDrawing(const ReusableDrawing&) = delete;
  ReusableDrawing& operator=(const ReusableDrawing&) = delete;

  // While another stretch holds draws back, both do nothing: this one's
  // draws are part of that one. End is true when the canvas was restored
  // from the picture.
  void Begin();
  bool End();
  // The same, but a restore leaves the rectangle (x, y, w, h) in virtual
  // units as it lay: the caller covers all of it straight after (the sky
  // under a level's backdrop), so it is not copied twice a frame.
  bool End(int x, int y, int w, int h);
  // A stretch right after a clear that changes in places every frame (a
  // village whose clouds and people move under its falling snow, a level
  // whose clouds drift and creatures stir under its results' fireworks), in a
  // frame held whole: where only the draws after it change, the canvas is
  // restored from its picture instead of drawing it again; where its own
  // draws change, they are drawn and the picture takes them in. Outside a
  // held frame, or not first after the clear, its draws are drawn as they
  // come. Ended by End.
  void BeginBackdrop();
  // Lets the picture and the remembered draws go; the next stretch is drawn.
  void Forget();
  // True while a picture is kept (the memory it costs).
  bool Keeps() const;
  // The bounds, in virtual units, of where the kept picture shows what lay
  // under it when it was drawn (w and h 0 where it hides it all); false when
  // no picture is kept.
  bool SeeThrough(int& x, int& y, int& w, int& h) const;

  struct Memory;

 private:
  std::unique_ptr<Memory> memory_;
};

}  // namespace platform
