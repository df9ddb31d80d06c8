#pragma once
// Picture files for the decoding tests: a PNG whose every pixel differs from
// its neighbours, and the picture a plain load of such bytes gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/stream.h"
#include "test_env.h"

namespace platform {

// A picture file of w x h, written into `dir`, read back as bytes.
inline Bytes PictureFile(const testenv::TempDir& dir, int w, int h, uint32_t seed) {
  Pixmap p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.WritePixel(x, y, 0xFF000000u | ((seed * 2654435761u + uint32_t(x * 131 + y * 7)) & 0xFFFFFFu));
  const std::string path = dir / ("p" + std::to_string(seed) + ".png");
  EXPECT_TRUE(SavePixmapPNG(p, path));
  return OpenFileRead(path)->ReadAll();
}

inline ImageRef Loaded(const Bytes& file) {
  return LoadImage(*OpenMemory(std::vector<uint8_t>(file.begin(), file.end())), 0);
}

}  // namespace platform
