// contact_sheet: one picture showing every generated image with its id, so a
// person can look over the whole art set at once.
// The options are in kTool's help below.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tool_args.h"

namespace {

// One manifest row: the image's id, its kind, its file under the root, its frame count, the width
// and height of one frame, and the handle text shown in its label.
struct Entry {
  std::string id, kind, file;
  int frames = 1, w = 0, h = 0;
  std::string handle;
};

// Reads the manifest as tab-separated rows. Empty lines, lines starting with '#' and rows with
// fewer than seven cells are skipped, and a file that cannot be opened gives an empty list.
std::vector<Entry> ReadManifest(const std::string& path) {
  std::vector<Entry> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    if (f.size() < 7) continue;
    Entry e;
    e.id = f[0];
    e.kind = f[1];
    e.file = f[2];
    // atoi gives 0 for text that is not a number, so a blank or bad frame count is taken as one
    // frame. A bad width or height stays 0.
    e.frames = std::max(1, std::atoi(f[3].c_str()));
    e.w = std::atoi(f[4].c_str());
    e.h = std::atoi(f[5].c_str());
    e.handle = f[6];
    out.push_back(e);
  }
  return out;
}

// A cairo surface from a pixmap (straight ARGB to premultiplied).
cairo_surface_t* ToSurface(const platform::Pixmap& p) {
  // Cairo's ARGB32 format wants premultiplied colour, so each channel is scaled by alpha. A pixel
  // with alpha 128 and red 200 becomes red 200 * 128 / 255 = 100.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.Width(), p.Height());
  // The surface is flushed before its memory is written directly and marked dirty afterwards, so
  // cairo sees the new pixels.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < p.Height(); ++y) {
    // Rows lie stride bytes apart, which can be more than four bytes times the width.
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < p.Width(); ++x) {
      uint32_t v = p.ReadPixel(x, y);
      uint32_t a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
      r = r * a / 255;
      g = g * a / 255;
      b = b * a / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// Fills the box with 8 px squares in two light greys, alternating by the parity of column plus
// row, so transparent parts of an image show. The last row and column of squares are cut to fit
// the box.
void Checker(cairo_t* cr, double x, double y, double w, double h) {
  const double t = 8;
  for (double yy = y; yy < y + h; yy += t)
    for (double xx = x; xx < x + w; xx += t) {
      bool dark = (static_cast<int>((xx - x) / t) + static_cast<int>((yy - y) / t)) % 2;
      cairo_set_source_rgb(cr, dark ? 0.78 : 0.88, dark ? 0.78 : 0.88, dark ? 0.8 : 0.9);
      cairo_rectangle(cr, xx, yy, std::min(t, x + w - xx), std::min(t, y + h - yy));
      cairo_fill(cr);
    }
}

// Draws `src` region (sx, sy, sw, sh) fitted into the box (x, y, w, h).
void Fit(cairo_t* cr, cairo_surface_t* src, double sx, double sy, double sw, double sh, double x, double y,
         double w, double h) {
  if (sw <= 0 || sh <= 0) return;
  // The scale is set by the tighter of the two directions and capped at 2, so small art is at most
  // doubled. A 32x32 frame in a 176x126 box would scale by 3.9 but is drawn at 2, as 64x64,
  // centred in the box.
  double k = std::min(w / sw, h / sh);
  k = std::min(k, 2.0);
  double dw = sw * k, dh = sh * k;
  cairo_save(cr);
  cairo_translate(cr, x + (w - dw) / 2, y + (h - dh) / 2);
  cairo_scale(cr, k, k);
  // Offsetting the source by -sx,-sy puts the region's corner at the origin. The sw by sh
  // rectangle then limits the fill to that one region of the file.
  cairo_set_source_surface(cr, src, -sx, -sy);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_rectangle(cr, 0, 0, sw, sh);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Shrinks the font in 0.5 steps until the text's advance fits w or the size reaches 6. Text still
// wider at size 6 is centred anyway and overhangs both sides. y is the baseline.
void Label(cairo_t* cr, const std::string& s, double x, double y, double w, double size, bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  double sz = size;
  cairo_text_extents_t e;
  for (;;) {
    cairo_set_font_size(cr, sz);
    cairo_text_extents(cr, s.c_str(), &e);
    if (e.x_advance <= w || sz <= 6) break;
    sz -= 0.5;
  }
  cairo_move_to(cr, x + (w - e.x_advance) / 2, y);
  cairo_show_text(cr, s.c_str());
}

}  // namespace

const tool_args::Tool kTool{
    "contact_sheet",
    "usage: contact_sheet --manifest <art_manifest.tsv> [--root <program folder>] [--out <sheet.png>]\n"
    "                     [--per-page N] [--columns N] [--cell N] [--filter TEXT]\n"
    "\n"
    "One picture showing every generated image of the art manifest with its id.\n"
    "  --root DIR      the program folder the manifest's files lie in (.)\n"
    "  --out FILE      the sheet (contact_sheet.png); with --per-page N, N images\n"
    "                  a sheet, as <out>_01.png, <out>_02.png, ...\n"
    "  --columns N     images a row (10)\n"
    "  --cell N        a cell's size in pixels, at least 60 (180)\n"
    "  --filter TEXT   only the images whose id or file holds TEXT\n",
    {{"manifest", true},
     {"root", true},
     {"out", true},
     {"per-page", true},
     {"columns", true},
     {"cell", true},
     {"filter", true}}};

int main(int argc, char** argv) {
  tool_args::Args args;
  if (const int rc = tool_args::Parse(argc, argv, kTool, args); rc >= 0) return rc;
  const std::string manifest = args.Get("manifest"), root = args.Get("root", "."),
                    out = args.Get("out", "contact_sheet.png"), filter = args.Get("filter");
  int per_page = std::atoi(args.Get("per-page", "0").c_str());
  const int columns = std::max(1, std::atoi(args.Get("columns", "10").c_str()));
  const int cell = std::max(60, std::atoi(args.Get("cell", "180").c_str()));
  if (manifest.empty()) return tool_args::Refuse(kTool, "wants --manifest");
  if (!args.Operands().empty()) return tool_args::Refuse(kTool, "takes no operands, not \"" + args.Operands()[0] + "\"");
  std::vector<Entry> all = ReadManifest(manifest);
  std::vector<Entry> entries;
  for (const Entry& e : all)
    if (filter.empty() || e.id.find(filter) != std::string::npos || e.file.find(filter) != std::string::npos)
      entries.push_back(e);
  if (entries.empty()) {
    std::fprintf(stderr, "contact_sheet: nothing to show\n");
    return 1;
  }
  // A per-page count of 0 or less puts every picture on one sheet. The page count rounds up, so 25
  // pictures at 10 a page give 3 sheets, the last holding 5.
  if (per_page <= 0) per_page = static_cast<int>(entries.size());
  const int pages = (static_cast<int>(entries.size()) + per_page - 1) / per_page;
  const double label_h = 30, pad = 6;
  int missing = 0;
  for (int page = 0; page < pages; ++page) {
    const int first = page * per_page;
    const int count = std::min(per_page, static_cast<int>(entries.size()) - first);
    const int rows = (count + columns - 1) / columns;
    // Each cell is cell px square with a 30 px label band under it, and 6 px of padding between
    // cells and around the edges.
    const int W = static_cast<int>(columns * (cell + pad) + pad);
    const int H = static_cast<int>(rows * (cell + label_h + pad) + pad);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.25, 0.26, 0.3);
    cairo_paint(cr);
    for (int k = 0; k < count; ++k) {
      const Entry& e = entries[first + k];
      const double x = pad + (k % columns) * (cell + pad), y = pad + (k / columns) * (cell + label_h + pad);
      Checker(cr, x, y, cell, cell);
      platform::PixmapRef p = platform::LoadPixmap(root + "/" + e.file);
      // A file that cannot be loaded is shown as a red square and counted, and the sheet goes on.
      if (!p) {
        ++missing;
        cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
        cairo_rectangle(cr, x, y, cell, cell);
        cairo_fill(cr);
      } else {
        cairo_surface_t* s = ToSurface(*p);
        // The number of frames lying side by side in the file, taking rows of frames to wrap
        // before 4096 px. With frames 300 px wide that is 13 a row, so the fourteenth frame is
        // read from the second row.
        const int cols = std::max(1, std::min(e.frames, 4096 / std::max(1, e.w)));
        if (e.frames > 1 && e.w > 0 && e.h > 0) {
          // the first frame large, the whole strip small underneath
          Fit(cr, s, 0, 0, e.w, e.h, x + 2, y + 2, cell - 4, cell * 0.7);
          // The strip shows at most the first 12 frames, each in an equal slice of the cell's
          // width.
          const int strip = std::min(e.frames, 12);
          const double fw = (cell - 4.0) / strip;
          for (int f = 0; f < strip; ++f)
            Fit(cr, s, (f % cols) * e.w, (f / cols) * e.h, e.w, e.h, x + 2 + f * fw, y + cell * 0.72, fw,
                cell * 0.27);
        } else {
          // A single image, or one whose frame size is unknown, is fitted whole.
          Fit(cr, s, 0, 0, p->Width(), p->Height(), x + 2, y + 2, cell - 4, cell - 4);
        }
        cairo_surface_destroy(s);
      }
      cairo_set_source_rgb(cr, 1, 1, 1);
      Label(cr, e.id, x, y + cell + 12, cell, 10, true);
      cairo_set_source_rgb(cr, 0.75, 0.8, 0.9);
      char info[96];
      std::snprintf(info, sizeof(info), "%dx%d x%d %s", e.w, e.h, e.frames, e.handle.c_str());
      Label(cr, info, x, y + cell + 25, cell, 9, false);
    }
    std::string name = out;
    // With more than one sheet, the page number goes in front of the last ".png", or at the end
    // when there is none. So sheet.png becomes sheet_02.png for page 2.
    if (pages > 1) {
      char suffix[16];
      std::snprintf(suffix, sizeof(suffix), "_%02d", page + 1);
      auto dot = name.rfind(".png");
      name = dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + ".png";
    }
    cairo_destroy(cr);
    // A failed write returns 1 at once, and the later pages are not written.
    if (cairo_surface_write_to_png(sheet, name.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "contact_sheet: cannot write %s\n", name.c_str());
      cairo_surface_destroy(sheet);
      return 1;
    }
    cairo_surface_destroy(sheet);
    std::printf("contact_sheet: %s (%d pictures)\n", name.c_str(), count);
  }
  if (missing) std::fprintf(stderr, "contact_sheet: %d files missing\n", missing);
  // The exit code is 1 when any file was missing, even though every sheet was written.
  return missing ? 1 : 0;
}
