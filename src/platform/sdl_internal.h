#pragma once
// Shared between the platform's own files only: never included by game code.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/image.h"

namespace platform::internal {

SDL_Window* Window();      // null when headless or closed

// Once SDL's video runs on X11: a focus or raise request the X server refuses
// (the window not viewable, or gone) is noted and passed over instead of
// ending the process through Xlib's default error handler; other errors go
// on to the handler that stood before. Nothing on other video drivers.
void PassOverRefusedFocus();
SDL_Renderer* Renderer();  // null when no graphics are open

// The persistent canvas every draw call renders into: the renderer's target
// texture, or with the software renderer the surface it draws into (the
// other one is null).
SDL_Texture* Canvas();
SDL_Surface* SoftwareCanvas();
// The software canvas takes textured triangles from raster.h: textures are
// made streaming, and their locks show their texels.
bool RasterReady();
int CanvasWidth();
int CanvasHeight();
// SDL's software renderer: it cuts the fractions off upright quads' corners
// and sizes separately, so neighbours would leave a gap unless we round.
bool SoftwareRenderer();
// Virtual to canvas pixels, per axis.
float CanvasScaleX();
float CanvasScaleY();
// Counts renderers made: textures tagged with an older one are stale (SDL
// freed them with their renderer) and are made again.
uint64_t RendererGeneration();
// The clip rectangle last handed to SDL is unknown (after a target switch).
void ForgetClip();
// The viewport ResetDrawState restores: the whole virtual screen.
void SetDefaultViewport(int width, int height);

// Shows the software canvas (drawn and flushed) in the window, stretched into
// `box` of the window surface, sending only what changed since the frame last
// shown; false when it cannot (the caller then blits it whole).
bool PresentSoftwareCanvas(SDL_Window* window, const SDL_Surface* canvas, const SDL_Rect& box);
// The window lost its picture (exposed, resized): the next present sends all of it.
void RepaintWindow();

// The texture of an image frame for the current renderer, made or refreshed
// as needed; `masked` gives the alpha-tested copy that mask blend draws.
// Null when graphics are closed or the frame does not exist.
SDL_Texture* FrameTexture(const Image& image, int frame, bool masked);
// The frame has its texture for the current renderer, up to date: a draw
// makes none.
bool TextureCurrent(const Image& image, int frame);
// A texture was made for a picture (counted as a draw's unless TexturesAhead made it).
void CountUpload(int64_t pixels);
// The picture decoded (waiting for a decode ahead) and its textures made now, as TexturesAhead makes them.
void PrepareNow(const Image& image);
// Images whose pixels only their textures hold: the pixels of a frame read
// back from its texture (null without one), and the register that closing the
// renderer reads them all back from before the textures go.
PixmapRef ReadBackFrame(const Image& image, int frame);
void RememberDroppedPixels(const Image* image);
void ForgetDroppedPixels(const Image* image);
void ReadBackAllDroppedPixels();

// Reusable drawing (canvas_reuse.h). While draws are held back, Geometry
// hands each to HoldDraw (it had its clip set, `clip`) instead of drawing it;
// DrawHeld draws one later as it would have been drawn then. Anything that
// makes a texture, draws outside Geometry or reads the canvas tells first;
// so does whatever refreshes or destroys a texture, naming it (null names
// none): every picture drawn with it is then stale.
bool HoldingDraws();
void HoldDraw(SDL_Texture* texture, SDL_BlendMode mode, SDL_Color color, const SDL_Rect& clip,
              const SDL_Vertex* vertices, int count, const int* indices, int index_count, bool as_triangles);
// The texels of an uploaded picture that are fully opaque: all of them, or
// a rectangle within (fractions of its width and height, empty when u1 <= u0)
// that keeps a texel away from any see-through one, so that a filtered or
// resized copy is opaque there too. The texture's user data points at it.
struct Opacity {
  bool all = false;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
// A draw in this blend and colour replaces what lies under it: a copy, or an
// opaque texture alpha blended at full alpha.
bool Replaces(SDL_Texture* texture, SDL_BlendMode mode, SDL_Color color);
// A draw in this blend and colour replaces what lies under some of it.
bool ReplacesSome(SDL_Texture* texture, SDL_BlendMode mode, SDL_Color color);
void DrawHeld(SDL_Texture* texture, SDL_BlendMode mode, SDL_Color color, const SDL_Rect& clip,
              const SDL_Vertex* vertices, int count, const int* indices, int index_count, bool as_triangles);
void TexturesChanging();
void TextureChanging(SDL_Texture* texture);
void CanvasTouched();
// The canvas is read (a grab): a frame held back so far is drawn first.
void CanvasRead();
// From Flip, before it shows the canvas: a frame held back whole is drawn,
// where it differs from the last one.
void FrameFlipping();
// Calls `covered` with each canvas rectangle whose every pixel the draw
// replaces, whatever lay under it (opaque texels of upright quads); nothing
// for the rest.
void EachCover(SDL_Texture* texture, SDL_BlendMode mode, SDL_Color color, const SDL_Rect& clip,
               const SDL_Vertex* vertices, int count, const int* indices, int index_count, bool as_triangles,
               const std::function<void(const SDL_Rect&)>& covered);
// The canvas pixels a draw's vertices may touch, a pixel wider for rounding.
SDL_Rect DrawBounds(const SDL_Vertex* vertices, int count);
// A draw that shows the same pixels however it is clipped (ours, stretched
// pictures included, and SDL's unscaled copies); SDL's own triangles may not.
bool ClipsExactly(SDL_Texture* texture, SDL_BlendMode mode, SDL_Color color, const SDL_Vertex* vertices, int count,
                  const int* indices, int index_count, bool as_triangles);
// True when the software canvas will be cleared only when next touched
// (CanvasTouched): a picture restored whole first makes the clear needless.
bool CanvasCleared(SDL_Color color);

}  // namespace platform::internal

namespace platform {

struct Image::Texture {
  SDL_Texture* texture = nullptr;
  SDL_Texture* masked = nullptr;
  uint64_t generation = 0;
  const Pixmap* source = nullptr;
  uint64_t version = 0;
  uint64_t masked_version = 0;
  // Where the frame is not fully opaque, found when uploaded (w 0: opaque throughout).
  SDL_Rect see_through{0, 0, 0, 0};
  internal::Opacity opacity;  // the texture's user data
  Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();
};

}  // namespace platform
