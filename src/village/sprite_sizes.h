#pragma once
// The villagers' and clouds' pictures at the sizes they are drawn, made on
// the CPU once and kept. A villager's size changes through every hop: scaled
// on the fly it costs the renderer its per-pixel stepping on every draw,
// while a copy made to size is drawn 1:1. The copies keep the picture's own
// colours; the light and a shadow's darkness are the renderer's colour, so
// a change of light makes no copy again.
#include <cstddef>
#include <list>
#include <unordered_map>

#include "platform/image.h"

namespace kelp {

class SpriteSizes {
 public:
  // At most `capacity` copies of at most `max_pixels` pixels in all: a zoom
  // asks for a new size of every sprite each frame, and the copies it leaves
  // would otherwise hold tens of megabytes.
  explicit SpriteSizes(size_t capacity = 600, size_t max_pixels = size_t(1) << 20)
      : capacity_(capacity), max_pixels_(max_pixels) {}

  // Frame `frame` of `image` resized to w x h (bilinear for a filtered
  // picture, else the nearest pixel), its handle at its top left. Kept until
  // `capacity` others have been asked for since its last use, or the copies
  // used since hold `max_pixels` (the one just made is always kept). Null for
  // no such frame or no size.
  platform::ImageRef Get(const platform::ImageRef& image, int frame, int w, int h);
  void Clear();
  size_t Size() const { return entries_.size(); }
  size_t Pixels() const { return pixels_; }

 private:
  struct Key {
    const platform::Image* image;
    int frame, w, h;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    Key key;
    platform::ImageRef source;  // holds the key's image alive
    platform::ImageRef sized;
  };
  size_t capacity_, max_pixels_;
  size_t pixels_ = 0;  // of the copies kept
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

// Draws frame `frame` of `image` at (x, y) as DrawImage would at the drawing
// state's scale, colour and alpha, through `sizes`' copy at its size on the
// canvas rounded to a multiple of `step` pixels (fewer copies for a size that
// keeps changing), in the state's colour and alpha: one copy serves every
// light and alpha. The drawing state is as before afterwards.
void DrawSized(SpriteSizes& sizes, const platform::ImageRef& image, float x, float y, int frame, int step = 1);

}  // namespace kelp
