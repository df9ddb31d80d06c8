#pragma once
// Shared between the platform's picture files only: decoding picture files
// held in memory, now or later.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"

namespace platform::internal {

// The largest picture file read: a stored (uncompressed) PNG of the largest
// picture the decoder takes (2048x2048), with room to spare. Larger files are
// refused before they are read.
constexpr size_t kMaxPictureFile = size_t(24) << 20;

// PNG or JPEG bytes decoded; null and a line on standard error when corrupt.
PixmapRef DecodePicture(const Bytes& bytes, const std::string& what);
// True, with the picture's size, when the bytes are a PNG whose header passes
// every size check and whose chunks are all present with sound checksums:
// then decoding it later is safe to promise. False means decode it now.
bool PngSoundForLater(const Bytes& bytes, int& width, int& height);

}  // namespace platform::internal
