/*
 * On F12 a shot goes into the first of the two folders that can be created, as the first unused
 * N.bmp there, written through an atomic save. WriteBMP builds the whole file, header and pixels,
 * in one string and hands it to the stream in a single write, so the stream's result is the
 * function's result.
 */
#include "app/screenshot.h"

#include <cstdint>

#include "framework/files/log.h"
#include "frontend/save_folder.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/window.h"

namespace kelp {

namespace {

// Low byte first, because BMP fields are little-endian.
void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool ShootInto(const std::string& folder) {
  if (!platform::CreateFolder(folder)) return false;
  return SaveScreenshot(FreeScreenshotPath(folder));
}

}  // namespace

bool WriteBMP(platform::Stream& stream, const platform::Pixmap& pixmap) {
  const uint32_t width = static_cast<uint32_t>(pixmap.Width());
  const uint32_t height = static_cast<uint32_t>(pixmap.Height());
  // Bytes per row are rounded up to a multiple of 4: width 5 gives 15, and (15 + 3) & ~3 is 16.
  const uint32_t row = (width * 3 + 3) & ~3u;
  const uint32_t data = row * height;
  std::string out;
  out.reserve(54 + data);
  out += "BM";
  Put32(out, 54 + data);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, data);
  Put32(out, 2834);
  Put32(out, 2834);
  Put32(out, 0);
  Put32(out, 0);
  const uint32_t* pixels = pixmap.Pixels();
  // Counts down from height - 1 to 0 without wrapping the unsigned y, so the bottom row is written
  // first.
  for (uint32_t y = height; y-- > 0;) {
    const uint32_t* line = pixels + static_cast<size_t>(y) * width;
    for (uint32_t x = 0; x < width; ++x) {
      // The low three bytes go out lowest first, and the top byte is dropped.
      const uint32_t p = line[x];
      out += static_cast<char>(p & 0xFF);
      out += static_cast<char>((p >> 8) & 0xFF);
      out += static_cast<char>((p >> 16) & 0xFF);
    }
    out.append(row - width * 3, '\0');
  }
  return stream.WriteBytes(out);
}

std::string FreeScreenshotPath(const std::string& folder) {
  // There is no upper bound: this returns the first number whose file is absent.
  for (int n = 0;; ++n) {
    const std::string path = folder + std::to_string(n) + ".bmp";
    if (!platform::IsFile(path)) return path;
  }
}

bool SaveScreenshot(const std::string& path) {
  if (path.empty()) return false;
  const platform::PixmapRef canvas = platform::GrabCanvas();
  if (!canvas) return false;
  return platform::SaveFileAtomic(path, [&](platform::Stream& s) { return WriteBMP(s, *canvas); });
}

std::vector<std::string> ScreenshotFolders() { return {"Screenshots/", GetSaveFolder() + "Screenshots/"}; }

void SaveScreenshotOnKey() {
  if (!platform::KeyHit(platform::VK_F12)) return;
  const std::vector<std::string> folders = ScreenshotFolders();
  if (ShootInto(folders[0])) return;
  WriteLog("The program's folder cannot hold screenshots; they go to " + folders[1], LOG_WARNING);
  if (!ShootInto(folders[1])) WriteLog("Screenshot not saved", LOG_WARNING);
}

}  // namespace kelp
