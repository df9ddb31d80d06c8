#pragma once
// Shared between the platform's own files only: stretched pictures kept.
// A picture drawn at one size frame after frame (the clouds drifting over a
// village or a level's sky, the villagers) is otherwise stretched again at
// every draw, and a frame drawn again in pieces stretches it once a piece.
// Once the stretches of a picture at one size have made twice as many pixels
// as the whole picture at that size holds, its whole stretch is made and kept
// while its texture is unchanged; each draw then blends the kept rows, which
// are the rows the stretch would make (its mapping spans the whole picture,
// so a clip cuts it without moving a texel). A size met for a frame or two
// only (a zoom, a comic page growing) is never kept: making it would cost
// more than stretching what is drawn of it.
#include <SDL.h>

#include "platform/raster.h"

namespace platform::internal {

// The `from` texels of `texture` (its texels `source`) stretched over the
// size of `to`, nearest or `linear`, unblended, for a draw at `to` cut to
// `clip`: kept, or made now, as above. Null when it is not kept; the caller
// stretches the draw itself.
const RasterTexture* KeptStretch(SDL_Texture* texture, const RasterTexture& source, const SDL_Rect& from,
                                 const SDL_Rect& to, const SDL_Rect& clip, bool linear);

// From Flip: a frame ends. Stretches not drawn for a while go.
void KeptStretchesFrameEnded();

}  // namespace platform::internal
