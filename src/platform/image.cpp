#include "platform/image.h"

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <deque>
#include <future>
#include <unordered_map>
#include <unordered_set>

#include "platform/files.h"
#include "platform/frame_timer.h"
#include "platform/picture_internal.h"
#include "platform/picture_worker.h"
#include "platform/sdl_internal.h"

namespace platform {

namespace {

int g_mask_r = 255, g_mask_g = 0, g_mask_b = 255;
bool g_auto_mid_handle = true;

int ResolveFlags(int flags) { return flags == -1 ? DEFAULT_IMAGE_FLAGS : flags; }

void PrepareLoaded(Pixmap& pixmap, int flags) {
  if (flags & MASKEDIMAGE) pixmap.ApplyMask(g_mask_r, g_mask_g, g_mask_b);
}

// Cells first..first+frames-1 of a picture, row by row; the whole picture is
// its own single cell, with no second copy of its pixels.
std::vector<PixmapRef> CutCells(const PixmapRef& pixmap, int cell_w, int cell_h, int first, int frames) {
  std::vector<PixmapRef> cut;
  if (frames == 1 && first == 0 && cell_w == pixmap->Width() && cell_h == pixmap->Height()) {
    cut.push_back(pixmap);
    return cut;
  }
  const int across = pixmap->Width() / cell_w;
  for (int i = 0; i < frames; ++i) {
    const int cell = first + i;
    cut.push_back(pixmap->Window((cell % across) * cell_w, (cell / across) * cell_h, cell_w, cell_h));
  }
  return cut;
}

ImageRef CutStrip(const PixmapRef& pixmap, int cell_w, int cell_h, int first, int frames, int flags) {
  if (!pixmap) return nullptr;
  if (cell_w <= 0 || cell_h <= 0 || first < 0 || frames <= 0) {
    std::fprintf(stderr, "LoadAnimImage: bad cells %dx%d, first %d, count %d\n", cell_w, cell_h, first, frames);
    return nullptr;
  }
  const int across = pixmap->Width() / cell_w;
  const int cells = across * (pixmap->Height() / cell_h);
  if (int64_t(first) + frames > cells) {
    std::fprintf(stderr, "LoadAnimImage: %dx%d picture holds %d cells of %dx%d, %d wanted\n", pixmap->Width(),
                 pixmap->Height(), cells, cell_w, cell_h, first + frames);
    return nullptr;
  }
  auto image = ImageFromFrames(cell_w, cell_h, CutCells(pixmap, cell_w, cell_h, first, frames), flags);
  if (g_auto_mid_handle) image->MidHandle();
  return image;
}

bool IsPow2(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The size a picture of w x h is padded to: itself when both sides are powers
// of two, else each side up to the next power of two (2 at least).
void PaddedSize(int& w, int& h) {
  if (IsPow2(w) && IsPow2(h)) return;
  const auto up = [](int n) {
    int p = 2;
    while (p < n) p *= 2;
    return p;
  };
  w = up(w);
  h = up(h);
}

ImageRef PadPow2(const PixmapRef& pixmap, int flags) {
  if (!pixmap) return nullptr;
  int w = pixmap->Width(), h = pixmap->Height();
  PaddedSize(w, h);
  return ImageFromPixmap(w == pixmap->Width() && h == pixmap->Height() ? pixmap : pixmap->Window(0, 0, w, h), flags);
}

}  // namespace

// How a loaded picture becomes the image's frames once decoded.
struct Image::Source {
  Bytes bytes;
  std::string what;
  bool masked = false;
  int mask_r = 0, mask_g = 0, mask_b = 0;
  bool pow2 = false;  // padded (one frame), else cut into cells
  int cell_w = 0, cell_h = 0, first = 0;
  Bytes alpha;  // a second picture whose blue gives the alpha (see LoadAlphaMasked), or none
};

namespace {

// The frames a decoded picture gives, as its load asked; empty when it cannot.
std::vector<PixmapRef> FramesOf(PixmapRef pixmap, const Image::Source& how, int frames) {
  std::vector<PixmapRef> out;
  if (!pixmap) return out;
  if (how.masked) pixmap->ApplyMask(how.mask_r, how.mask_g, how.mask_b);
  if (how.pow2) {
    int w = pixmap->Width(), h = pixmap->Height();
    PaddedSize(w, h);
    out.push_back(w == pixmap->Width() && h == pixmap->Height() ? pixmap : pixmap->Window(0, 0, w, h));
    return out;
  }
  return CutCells(pixmap, how.cell_w, how.cell_h, how.first, frames);
}

// A picture's frames as its file gives them; `ok` false when it cannot be decoded.
struct DecodedFrames {
  bool ok = false;
  std::vector<PixmapRef> frames;
};

// The colour's red, green and blue with alpha = (its alpha XOR 255) XOR the
// mask's blue, 0 where the mask is smaller.
void TakeAlphaFromMask(Pixmap& color, const Pixmap& mask) {
  uint32_t* dst = color.Pixels();
  const int w = color.Width(), h = color.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t& p = dst[size_t(y) * w + x];
      p = (p ^ 0xFF000000u) ^ (mask.ReadPixel(x, y) << 24);
    }
}

DecodedFrames DecodeFrames(const Image::Source& how, int frames) {
  PixmapRef picture = internal::DecodePicture(how.bytes, how.what);
  if (picture && !how.alpha.empty()) {
    const PixmapRef mask = internal::DecodePicture(how.alpha, how.what + " (its mask)");
    if (mask)
      TakeAlphaFromMask(*picture, *mask);
    else
      picture = nullptr;
  }
  DecodedFrames out;
  out.ok = picture != nullptr;
  out.frames = FramesOf(std::move(picture), how, frames);
  return out;
}

}  // namespace

struct Image::Ahead {
  std::future<DecodedFrames> frames;
  uint64_t asked = 0;  // the picture clock when it was asked for
};

// Stands for the image's private parts while a picture is loaded.
struct PendingImage {
  static ImageRef Make(Bytes bytes, std::string what, int w, int h, int frames, int flags, Image::Source how) {
    auto image = std::make_shared<Image>(w, h, 0, flags);
    how.bytes = std::move(bytes);
    how.what = std::move(what);
    image->frames_.resize(frames);
    image->textures_.resize(frames);
    image->clean_.resize(frames);
    image->source_ = std::make_shared<const Image::Source>(std::move(how));
    image->pending_ = true;
    return image;
  }
};

namespace {

uint64_t g_picture_clock = 0;
PictureWork g_work;
bool g_uploading_ahead = false;

// Pictures decoded ahead whose textures TexturesAhead makes, in the order asked.
std::deque<std::weak_ptr<const Image>>& UploadQueue() {
  static std::deque<std::weak_ptr<const Image>> queue;
  return queue;
}

// The pictures decoded from the bytes they keep, which may go back to them.
std::unordered_set<const Image*>& DecodedPictures() {
  static std::unordered_set<const Image*> pictures;
  return pictures;
}

// The pictures with a decode ahead not yet taken up.
std::unordered_set<const Image*>& AheadPictures() {
  static std::unordered_set<const Image*> pictures;
  return pictures;
}

}  // namespace

void Image::DecodeSource() const {
  DecodedFrames made;
  bool taken = false;
  if (ahead_) {
    try {
      made = ahead_->frames.get();
      taken = true;
    } catch (const std::future_error&) {
      // Dropped with the stopped worker before it began: decoded here instead.
    }
    ahead_.reset();
    AheadPictures().erase(this);
  }
  if (!taken) {
    made = DecodeFrames(*source_, Frames());
    ++g_work.decoded_at_use;
    g_work.decoded_pixels_at_use += uint64_t(Width()) * uint64_t(Height()) * uint64_t(Frames());
  }
  std::vector<PixmapRef>& decoded = made.frames;
  // A picture whose checked file still fails to decode shows as transparent;
  // it keeps that rather than be decoded (and reported) again.
  for (int i = 0; i < Frames(); ++i) {
    frames_[i] = size_t(i) < decoded.size() ? std::move(decoded[i]) : std::make_shared<Pixmap>(width_, height_);
    clean_[i] = frames_[i]->Version();
  }
  pending_ = false;
  if (made.ok)
    DecodedPictures().insert(this);
  else
    source_.reset();
}

const PixmapRef& Image::HeldFrame(int frame) const {
  used_ = g_picture_clock;
  if (pending_) DecodeSource();
  return frames_[frame];
}

bool Image::LetGo() const {
  if (pending_ || !source_ || (flags_ & DYNAMICIMAGE)) return false;
  for (int i = 0; i < Frames(); ++i) {
    // Written since decoded, or shared: the file's bytes no longer stand for them.
    if (frames_[i] && (frames_[i].use_count() > 1 || frames_[i]->Version() != clean_[i])) return false;
    if (textures_[i] && textures_[i].use_count() > 1) return false;
  }
  for (int i = 0; i < Frames(); ++i) {
    frames_[i].reset();
    textures_[i].reset();
  }
  pending_ = true;
  keep_pixels_ = false;
  internal::ForgetDroppedPixels(this);
  DecodedPictures().erase(this);
  return true;
}

bool Image::Ready() const {
  if (!pending_) return true;
  return ahead_ && ahead_->frames.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool Image::Prepared() const {
  if (pending_) return false;
  if (!internal::Renderer()) return true;
  for (int i = 0; i < Frames(); ++i)
    if (!internal::TextureCurrent(*this, i)) return false;
  return true;
}

void DecodeAhead(const std::vector<ImageRef>& pictures, bool textures) {
  for (const ImageRef& image : pictures) {
    if (!image) continue;
    if (textures && !image->upload_queued_ && !image->Prepared()) {
      image->upload_queued_ = true;
      UploadQueue().push_back(image);
    }
    if (!image->pending_ || !image->source_ || image->ahead_) continue;
    auto task = std::make_shared<std::packaged_task<DecodedFrames()>>(
        [how = image->source_, frames = image->Frames()] { return DecodeFrames(*how, frames); });
    image->ahead_ = std::make_shared<Image::Ahead>();
    image->ahead_->frames = task->get_future();
    image->ahead_->asked = g_picture_clock;
    AheadPictures().insert(image.get());
    OnPictureWorker([task] { (*task)(); });
  }
}

void TexturesAhead(int64_t pixels) {
  auto& queue = UploadQueue();
  if (queue.empty() || !internal::Renderer()) return;
  int64_t made = 0;
  for (auto it = queue.begin(); it != queue.end() && (made == 0 || made < pixels);) {
    const std::shared_ptr<const Image> image = it->lock();
    // Drawn already, let go again, or gone: nothing left to make ahead.
    if (!image || image->Prepared() || (image->pending_ && !image->ahead_)) {
      if (image) image->upload_queued_ = false;
      it = queue.erase(it);
      continue;
    }
    // On a test's frame time the worker is taken as done by the next frame
    // (PrepareNow waits for it), so that the frames never depend on its speed.
    if (!image->Ready() && !FrameWaitHooked()) {
      ++it;
      continue;
    }
    internal::PrepareNow(*image);
    made += int64_t(image->Width()) * image->Height() * image->Frames();
    image->upload_queued_ = false;
    it = queue.erase(it);
  }
}

void internal::PrepareNow(const Image& image) {
  if (image.Prepared()) return;
  g_uploading_ahead = true;
  for (int i = 0; i < image.Frames(); ++i) FrameTexture(image, i, false);
  g_uploading_ahead = false;
}

PictureWork PictureWorkDone() { return g_work; }

void internal::CountUpload(int64_t pixels) {
  if (g_uploading_ahead) return;
  ++g_work.uploaded_at_draw;
  g_work.uploaded_pixels_at_draw += uint64_t(pixels);
}

void LetIdlePicturesGo() {
  ++g_picture_clock;
  // A look every 32 frames is enough, and costs nothing the other 31.
  if (g_picture_clock % 32 != 0) return;
  std::vector<const Image*> idle;
  for (const Image* image : DecodedPictures())
    if (!image->kept_when_idle_ && g_picture_clock - image->used_ > IdlePictureFrames) idle.push_back(image);
  for (const Image* image : idle) image->LetGo();
  // Decoded ahead for a screen that never came: the pixels go unused.
  idle.clear();
  for (const Image* image : AheadPictures())
    if (g_picture_clock - image->ahead_->asked > IdlePictureFrames &&
        image->ahead_->frames.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      idle.push_back(image);
  for (const Image* image : idle) {
    image->ahead_.reset();
    AheadPictures().erase(image);
  }
}

size_t DecodedPictureCount() { return DecodedPictures().size(); }

size_t DecodedPictureBytes() {
  size_t bytes = 0;
  for (const Image* image : DecodedPictures())
    for (int i = 0; i < image->Frames(); ++i)
      if (image->frames_[i] || image->textures_[i]) bytes += size_t(image->Width()) * size_t(image->Height()) * 4;
  return bytes;
}

void SetMaskColor(int r, int g, int b) {
  g_mask_r = r;
  g_mask_g = g;
  g_mask_b = b;
}

void GetMaskColor(int& r, int& g, int& b) {
  r = g_mask_r;
  g = g_mask_g;
  b = g_mask_b;
}

void SetAutoMidHandle(bool on) { g_auto_mid_handle = on; }
bool AutoMidHandle() { return g_auto_mid_handle; }

Image::Image(int width, int height, int frames, int flags)
    : width_(std::max(0, width)), height_(std::max(0, height)), flags_(ResolveFlags(flags)) {
  frames_.resize(std::max(0, frames));
  for (PixmapRef& frame : frames_) frame = std::make_shared<Pixmap>(width_, height_);
  textures_.resize(frames_.size());
}

Image::~Image() {
  // Always: a frame read back since its drop leaves the image on the list.
  internal::ForgetDroppedPixels(this);
  DecodedPictures().erase(this);
  AheadPictures().erase(this);
}

PixmapRef Image::Frame(int frame) const {
  if (frame < 0 || frame >= Frames()) return nullptr;
  used_ = g_picture_clock;
  if (pending_) DecodeSource();
  keep_pixels_ = true;
  if (!frames_[frame]) {
    frames_[frame] = internal::ReadBackFrame(*this, frame);
    // Unreadable (no renderer): blank pixels beat a null the callers never expect.
    if (!frames_[frame]) frames_[frame] = std::make_shared<Pixmap>(width_, height_);
    // What the texture showed is what the file gave.
    if (size_t(frame) < clean_.size()) clean_[frame] = frames_[frame]->Version();
  }
  return frames_[frame];
}

void Image::DropPixels(int frame) const {
  if (keep_pixels_ || (flags_ & DYNAMICIMAGE) || frame < 0 || frame >= Frames() || !frames_[frame] ||
      frames_[frame].use_count() > 1)
    return;
  frames_[frame].reset();
  internal::RememberDroppedPixels(this);
}

void Image::RestorePixels(int frame, PixmapRef pixels) const {
  if (frame >= 0 && frame < Frames() && !frames_[frame]) frames_[frame] = std::move(pixels);
}

void Image::SetFrame(int frame, PixmapRef pixmap) {
  if (frame < 0 || frame >= Frames() || !pixmap) return;
  if (pending_) DecodeSource();
  frames_[frame] = std::move(pixmap);
  textures_[frame].reset();
  // A made picture from now on: its file no longer tells its pixels.
  source_.reset();
  DecodedPictures().erase(this);
}

std::shared_ptr<Image> Image::MirrorX() const {
  std::vector<PixmapRef> mirrored;
  for (int i = 0; i < Frames(); ++i) mirrored.push_back(Frame(i)->MirrorX());
  auto mirror = ImageFromFrames(width_, height_, std::move(mirrored), flags_);
  mirror->SetHandle(width_ - handle_x_, handle_y_);
  return mirror;
}

namespace {

bool ReadPicture(Stream& stream, Bytes& bytes, const std::string& what) {
  if (ReadStreamBytes(stream, bytes, internal::kMaxPictureFile)) return true;
  std::fprintf(stderr, "LoadPixmap: %s: file too large for a picture\n", what.c_str());
  return false;
}

bool ReadPicture(const std::string& path, Bytes& bytes) {
  StreamRef stream = OpenFileRead(path);
  if (!stream) {
    std::fprintf(stderr, "LoadPixmap: %s: cannot open\n", path.c_str());
    return false;
  }
  return ReadPicture(*stream, bytes, path);
}

// How a picture loaded now decodes later: masked with today's mask colour.
Image::Source LaterSource(int flags) {
  Image::Source how;
  how.masked = (flags & MASKEDIMAGE) != 0;
  how.mask_r = g_mask_r;
  how.mask_g = g_mask_g;
  how.mask_b = g_mask_b;
  return how;
}

// A strip of cells from picture bytes: a sound PNG is decoded on first use,
// anything else now (so that a damaged file is refused here, as it always was).
ImageRef StripFromBytes(Bytes bytes, const std::string& what, int cell_w, int cell_h, int first,
                        int frames, int flags, bool whole) {
  flags = ResolveFlags(flags);
  int w = 0, h = 0;
  if (internal::PngSoundForLater(bytes, w, h)) {
    if (whole) {
      cell_w = w;
      cell_h = h;
      first = 0;
      frames = 1;
    }
    if (cell_w <= 0 || cell_h <= 0 || first < 0 || frames <= 0) {
      std::fprintf(stderr, "LoadAnimImage: bad cells %dx%d, first %d, count %d\n", cell_w, cell_h, first, frames);
      return nullptr;
    }
    const int cells = (w / cell_w) * (h / cell_h);
    if (int64_t(first) + frames > cells) {
      std::fprintf(stderr, "LoadAnimImage: %dx%d picture holds %d cells of %dx%d, %d wanted\n", w, h, cells, cell_w,
                   cell_h, first + frames);
      return nullptr;
    }
    Image::Source how = LaterSource(flags);
    how.cell_w = cell_w;
    how.cell_h = cell_h;
    how.first = first;
    ImageRef image = PendingImage::Make(std::move(bytes), what, cell_w, cell_h, frames, flags, std::move(how));
    if (g_auto_mid_handle) image->MidHandle();
    return image;
  }
  PixmapRef pixmap = internal::DecodePicture(bytes, what);
  if (!pixmap) return nullptr;
  PrepareLoaded(*pixmap, flags);
  if (whole) return CutStrip(pixmap, pixmap->Width(), pixmap->Height(), 0, 1, flags);
  return CutStrip(pixmap, cell_w, cell_h, first, frames, flags);
}

ImageRef Pow2FromBytes(Bytes bytes, const std::string& what, int flags) {
  int w = 0, h = 0;
  if (internal::PngSoundForLater(bytes, w, h)) {
    Image::Source how = LaterSource(ResolveFlags(flags));
    how.pow2 = true;
    PaddedSize(w, h);
    // The handle stays at 0, 0, as for any made image.
    return PendingImage::Make(std::move(bytes), what, w, h, 1, flags, std::move(how));
  }
  PixmapRef pixmap = internal::DecodePicture(bytes, what);
  if (pixmap) PrepareLoaded(*pixmap, ResolveFlags(flags));
  return PadPow2(pixmap, flags);
}

}  // namespace

ImageRef LoadImage(Stream& stream, int flags) {
  Bytes bytes;
  if (!ReadPicture(stream, bytes, "stream")) return nullptr;
  return StripFromBytes(std::move(bytes), "stream", 0, 0, 0, 1, flags, true);
}

ImageRef LoadImage(const std::string& path, int flags) {
  Bytes bytes;
  if (!ReadPicture(path, bytes)) return nullptr;
  return StripFromBytes(std::move(bytes), path, 0, 0, 0, 1, flags, true);
}

ImageRef LoadAnimImage(Stream& stream, int cell_w, int cell_h, int first, int frames, int flags) {
  Bytes bytes;
  if (!ReadPicture(stream, bytes, "stream")) return nullptr;
  return StripFromBytes(std::move(bytes), "stream", cell_w, cell_h, first, frames, flags, false);
}

ImageRef LoadAnimImage(const std::string& path, int cell_w, int cell_h, int first, int frames, int flags) {
  Bytes bytes;
  if (!ReadPicture(path, bytes)) return nullptr;
  return StripFromBytes(std::move(bytes), path, cell_w, cell_h, first, frames, flags, false);
}

ImageRef ImageFromPixmap(PixmapRef pixmap, int flags) {
  if (!pixmap) return nullptr;
  auto image = std::make_shared<Image>(pixmap->Width(), pixmap->Height(), 0, flags);
  image->frames_.push_back(std::move(pixmap));
  image->textures_.resize(1);
  return image;
}

ImageRef ImageFromFrames(int width, int height, std::vector<PixmapRef> frames, int flags) {
  auto image = std::make_shared<Image>(width, height, 0, flags);
  image->frames_ = std::move(frames);
  image->textures_.resize(image->frames_.size());
  return image;
}

ImageRef CreateImage(int width, int height, int frames, int flags) {
  if (width <= 0 || height <= 0 || frames <= 0) return nullptr;
  return std::make_shared<Image>(width, height, frames, flags);
}

ImageRef LoadAlphaMasked(Stream& color, Stream& mask, int cell_w, int cell_h, int first, int frames) {
  Bytes color_bytes, mask_bytes;
  int w = 0, h = 0, mw = 0, mh = 0;
  if (!ReadPicture(color, color_bytes, "stream") || !ReadPicture(mask, mask_bytes, "stream") ||
      !internal::PngSoundForLater(color_bytes, w, h) || !internal::PngSoundForLater(mask_bytes, mw, mh))
    return nullptr;
  const bool whole = cell_w == 0;
  if (whole) {
    cell_w = w;
    cell_h = h;
    first = 0;
    frames = 1;
  }
  if (cell_w <= 0 || cell_h <= 0 || first < 0 || frames <= 0 ||
      int64_t(first) + frames > int64_t(w / cell_w) * (h / cell_h))
    return nullptr;
  Image::Source how;  // no mask colour: the alpha is the mask's
  how.cell_w = cell_w;
  how.cell_h = cell_h;
  how.first = first;
  how.alpha = std::move(mask_bytes);
  // A made picture's handle: 0, 0.
  return PendingImage::Make(std::move(color_bytes), "stream", cell_w, cell_h, frames, DEFAULT_IMAGE_FLAGS,
                            std::move(how));
}

ImageRef LoadImagePow2(Stream& stream, int flags) {
  Bytes bytes;
  if (!ReadPicture(stream, bytes, "stream")) return nullptr;
  return Pow2FromBytes(std::move(bytes), "stream", flags);
}

ImageRef LoadImagePow2(const std::string& path, int flags) {
  Bytes bytes;
  if (!ReadPicture(path, bytes)) return nullptr;
  return Pow2FromBytes(std::move(bytes), path, flags);
}

}  // namespace platform
