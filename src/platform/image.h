#pragma once
// Pixmaps (CPU pixel buffers, ARGB8888) and images (pixmap frames that become
// textures on first draw). Loading needs no window: images can be loaded
// before the renderer exists, and re-upload themselves after a renderer switch.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/stream.h"

namespace platform {

// Load flags of images. The values are the ones data and game code pass as
// plain numbers (2 filtered, 6 filtered and mipmapped). -1 means the default
// flags, masked and filtered. Mipmaps do not exist here; filtered images draw
// with linear filtering, others with nearest.
enum ImageFlags : int { MASKEDIMAGE = 1, FILTEREDIMAGE = 2, MIPMAPPEDIMAGE = 4, DYNAMICIMAGE = 8 };
constexpr int DEFAULT_IMAGE_FLAGS = MASKEDIMAGE | FILTEREDIMAGE;

// Pixel storage that comes zeroed from calloc: a large picture's fresh pages
// are zero already, so making one costs no pass of writing zeros over it
// before its decoder writes every pixel anyway.
template <class T>
struct ZeroedAllocator {
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (void* p = std::calloc(n ? n : 1, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, size_t) noexcept { std::free(p); }
  // Default-initialised elements keep calloc's zeros.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  bool operator==(const ZeroedAllocator&) const { return true; }
  bool operator!=(const ZeroedAllocator&) const { return false; }
};

class Pixmap {
 public:
  Pixmap(int width, int height);  // transparent black
  int Width() const { return width_; }
  int Height() const { return height_; }
  // ARGB; reads outside give 0, writes outside do nothing.
  uint32_t ReadPixel(int x, int y) const;
  void WritePixel(int x, int y, uint32_t argb);
  // Write access counts as a write (the texture is refreshed on the next draw).
  uint32_t* Pixels() { ++version_; return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }
  std::shared_ptr<Pixmap> Copy() const;
  std::shared_ptr<Pixmap> MirrorX() const;  // left-right mirrored copy
  // A width x height piece from (x, y); parts outside are transparent.
  std::shared_ptr<Pixmap> Window(int x, int y, int width, int height) const;
  // Pixels of exactly this RGB become fully transparent.
  void ApplyMask(int r, int g, int b);
  // Bumped on every write, so an image knows its texture is stale.
  uint64_t Version() const { return version_; }
  void Touch() { ++version_; }

 private:
  int width_, height_;
  std::vector<uint32_t, ZeroedAllocator<uint32_t>> pixels_;
  uint64_t version_ = 0;
};
using PixmapRef = std::shared_ptr<Pixmap>;

// The largest picture a file may hold: the game's own are at most 2400 wide
// and 1.4 million pixels. A file claiming more is refused before anything of
// that size is allocated, whatever its compression could hold, so decoding
// one never needs more than a few tens of megabytes.
inline constexpr int MaxPictureSide = 8192;
inline constexpr int64_t MaxPicturePixels = int64_t(1) << 22;

// PNG or JPEG (told apart by content), read from the stream's position to its
// end. A corrupt or truncated file, or one past the sizes above, gives null
// and a line on standard error; it never ends the process.
PixmapRef LoadPixmap(Stream& stream);
PixmapRef LoadPixmap(const std::string& path);
bool SavePixmapPNG(const Pixmap& pixmap, const std::string& path);

// The mask colour applied by image loading with MASKEDIMAGE (part of the
// default flags): pixels of exactly that colour become transparent black.
// (255, 0, 255 unless set.)
void SetMaskColor(int r, int g, int b);
void GetMaskColor(int& r, int& g, int& b);
// When on (the default), images from LoadImage and LoadAnimImage get their
// handle at their centre; made images (CreateImage, ImageFromPixmap,
// LoadImagePow2) keep theirs at 0, 0.
void SetAutoMidHandle(bool on);
bool AutoMidHandle();

class Image {
 public:
  Image(int width, int height, int frames, int flags = 0);
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Frames() const { return static_cast<int>(frames_.size()); }
  int Flags() const { return flags_; }
  float HandleX() const { return handle_x_; }
  float HandleY() const { return handle_y_; }
  void SetHandle(float x, float y) { handle_x_ = x; handle_y_ = y; }
  void MidHandle() { SetHandle(width_ * 0.5f, height_ * 0.5f); }
  // The pixels of a frame; write to them freely (the texture follows), null when out of range.
  // Once drawn, an image keeps its pixels only in its texture until something
  // asks for them here: then they are read back once and kept from then on.
  PixmapRef Frame(int frame) const;
  void SetFrame(int frame, PixmapRef pixmap);
  std::shared_ptr<Image> MirrorX() const;  // every frame mirrored, handle mirrored too

  // Texture cache, used by the drawing code only.
  struct Texture;
  std::vector<std::shared_ptr<Texture>>& Textures() const { return textures_; }
  // The frame's pixels when held (null once only the texture holds them), without reading back.
  const PixmapRef& HeldFrame(int frame) const;
  // The same without counting as a use or decoding: null also while the picture waits to be decoded.
  const PixmapRef& HeldPixels(int frame) const { return frames_[frame]; }
  // Lets go of a frame's pixels that its texture holds, unless they were ever
  // asked for, the image is dynamic, or someone else shares them.
  void DropPixels(int frame) const;
  // Gives a dropped frame its pixels back (read back before its texture goes).
  void RestorePixels(int frame, PixmapRef pixels) const;
  ~Image();

  // A loaded picture is decoded on its first use (drawn or its pixels asked
  // for), not when loaded: most are never shown in a session's first minutes.
  // It keeps its file's bytes, and once nothing has drawn it or asked for its
  // pixels for IdlePictureFrames frames (LetIdlePicturesGo) it goes back to
  // them, its texture and pixels let go, unless its pixels were written or are
  // held elsewhere, or it is kept when idle: the next use decodes it again.
  struct Source;
  bool Decoded() const { return !pending_; }
  // Goes back to the file's bytes now when the rules above allow it
  // (whatever the time since its last use); true when it did.
  bool LetGo() const;
  // A picture drawn at moments no screen foresees (a font's page: a caption
  // may fly in on any frame) stays decoded however long it is idle, so that
  // such a frame neither decodes nor uploads it. LetGo still lets it go.
  void KeepWhenIdle() const { kept_when_idle_ = true; }
  // True while a decode asked for by DecodeAhead has not been taken up by a use.
  bool DecodingAhead() const { return ahead_ != nullptr; }
  // True when a use now would not wait for a decode: decoded, or decoded ahead.
  bool Ready() const;
  // True when a draw now would cost no decode and no upload: decoded, and
  // every frame's texture made for the renderer open now.
  bool Prepared() const;

 private:
  struct Ahead;
  friend void DecodeAhead(const std::vector<std::shared_ptr<Image>>& pictures, bool textures);
  friend void TexturesAhead(int64_t pixels);
  friend struct PendingImage;
  friend void LetIdlePicturesGo();
  friend size_t DecodedPictureBytes();
  void DecodeSource() const;
  friend std::shared_ptr<Image> ImageFromPixmap(std::shared_ptr<Pixmap> pixmap, int flags);
  friend std::shared_ptr<Image> ImageFromFrames(int width, int height, std::vector<std::shared_ptr<Pixmap>> frames,
                                                int flags);
  int width_, height_, flags_;
  float handle_x_ = 0, handle_y_ = 0;
  mutable std::vector<PixmapRef> frames_;
  mutable std::vector<std::shared_ptr<Texture>> textures_;
  mutable bool keep_pixels_ = false;
  mutable std::shared_ptr<const Source> source_;  // null for a made image, or once written by SetFrame
  mutable bool pending_ = false;                   // the frames wait to be decoded from source_
  mutable uint64_t used_ = 0;                      // the picture clock at its last use
  mutable std::vector<uint64_t> clean_;            // each frame's pixmap version as decoded
  mutable std::shared_ptr<Ahead> ahead_;           // a decode running on the picture worker
  mutable bool upload_queued_ = false;             // waits for TexturesAhead to make its textures
  mutable bool kept_when_idle_ = false;
};
using ImageRef = std::shared_ptr<Image>;

// Frames a decoded picture stays after its last use, and the clock they are
// counted on: one tick per call of LetIdlePicturesGo, which the game's frame
// loop makes once a frame (about 11 seconds at 55 frames a second).
inline constexpr uint64_t IdlePictureFrames = 600;
void LetIdlePicturesGo();
// Starts decoding, on a worker thread and in this order, those of the pictures
// that wait for their first use or went back to their files, so that the frame
// that next uses one (a screen about to be shown) takes its pixels ready
// instead of decoding them then; it waits only for a decode still running.
// A picture decoded ahead and not used within IdlePictureFrames lets its
// pixels go again. Only the pictures' own file bytes are read on the worker.
// `textures`: the pictures will be drawn (not only their pixels read), and
// TexturesAhead makes their textures once they are decoded.
void DecodeAhead(const std::vector<ImageRef>& pictures, bool textures = false);
// The pictures asked for ahead get their textures ahead too: called once
// between frames (the game's frame loop does), TexturesAhead makes the
// textures of those the worker has decoded, in the order asked, until
// `pixels` pixels of them are made (one picture at least), so that their
// first draw neither decodes nor uploads. A picture drawn or let go first
// leaves the queue; one still decoding waits for a later call.
void TexturesAhead(int64_t pixels);
// The work the game's thread did at a picture's use rather than ahead:
// pictures it decoded itself when drawn or their pixels asked for, and
// textures a draw made, and their pixels. For tests, which count a screen's
// first frames.
struct PictureWork {
  uint64_t decoded_at_use = 0;
  uint64_t uploaded_at_draw = 0;
  uint64_t decoded_pixels_at_use = 0;
  uint64_t uploaded_pixels_at_draw = 0;
};
PictureWork PictureWorkDone();
// Pictures decoded from their files and held now (for tests and the soak).
size_t DecodedPictureCount();
// Bytes of pixels those pictures hold decoded, their textures' or their own.
size_t DecodedPictureBytes();

// One-frame image from a file or stream, with the mask colour and the auto handle.
ImageRef LoadImage(Stream& stream, int flags = -1);
ImageRef LoadImage(const std::string& path, int flags = -1);
// A strip of `frames` cells of cell_w x cell_h from cell `first`, read left to
// right, top to bottom; null when the picture holds fewer cells.
ImageRef LoadAnimImage(Stream& stream, int cell_w, int cell_h, int first, int frames, int flags = -1);
ImageRef LoadAnimImage(const std::string& path, int cell_w, int cell_h, int first, int frames, int flags = -1);
// An image of one pixmap; the pixmap is shared, not copied.
ImageRef ImageFromPixmap(PixmapRef pixmap, int flags = 0);
ImageRef CreateImage(int width, int height, int frames = 1, int flags = DYNAMICIMAGE);
// An image of these frames, each width x height; the pixmaps are shared, not copied.
ImageRef ImageFromFrames(int width, int height, std::vector<PixmapRef> frames, int flags = 0);
// A picture whose alpha comes from a second one: the colour's red, green and
// blue, alpha = (the colour's alpha XOR 255) XOR the mask's blue, 0 where the
// mask is smaller; default flags, handle at 0, 0; as a strip of `frames` cells
// of cell_w x cell_h from `first`, or whole when cell_w is 0. Decoded on first
// use as LoadImage's pictures are. Null when either file is not a PNG sound
// enough to promise that (or the cells do not fit): decode them now instead.
ImageRef LoadAlphaMasked(Stream& color, Stream& mask, int cell_w = 0, int cell_h = 0, int first = 0, int frames = 1);
// Pads each side up to a power of two (font pages): unchanged when both are
// powers of two, else each side is 2 doubled until it holds the picture; the
// picture sits at the top left. The handle stays at 0, 0.
ImageRef LoadImagePow2(Stream& stream, int flags = -1);
ImageRef LoadImagePow2(const std::string& path, int flags = -1);

}  // namespace platform
