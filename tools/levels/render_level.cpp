// Draws a level as the running level shows it, after some frames of its
// world, into a PNG, without a display; or every level on one contact sheet,
// to look over the whole campaign at once (the usage is in kTool's help).
#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "level_view.h"
#include "platform/image.h"
#include "tool_args.h"
#include "world/village_state.h"

namespace {

// The level loaded with the side panels of its island, as the game shows it.
bool Load(int level) {
  // Returns false without touching the village when the level does not load; otherwise the level's
  // island becomes the current village before the in-game interface is told to set its village.
  if (!level_view::Load(level)) return false;
  kelp::CurrentVillage = kelp::TLevel::GetIsland(level);
  kelp::InGameInterface->SetVillage();
  return true;
}

constexpr int kColumns = 8;
constexpr double kScale = 0.3;  // of the 800 x 600 canvas
// Each cell is 800 × 0.3 = 240 by 600 × 0.3 = 180 pixels, with an 18-pixel strip below it for the
// label and 6 pixels of padding around every cell.
constexpr double kCellW = 800 * kScale, kCellH = 600 * kScale, kLabelH = 18, kPad = 6;

// The canvas as a cairo surface (straight ARGB to premultiplied, opaque).
cairo_surface_t* ToSurface(const platform::Pixmap& p) {
  // The RGB24 format ignores the top byte, and OR-ing 0xff000000 makes each pixel fully opaque.
  // Rows are addressed by the surface's stride, which can be wider than four bytes times the
  // width. The flush before writing and the mark_dirty after let cairo see pixels written straight
  // into its data.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.Width(), p.Height());
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < p.Height(); ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < p.Width(); ++x) row[x] = p.ReadPixel(x, y) | 0xff000000u;
  }
  cairo_surface_mark_dirty(s);
  return s;
}

int Sheet(int levels, int frames, const std::string& out) {
  using namespace kelp;
  // Rows are rounded up. For example, 20 levels give (20 + 7) / 8 = 3 rows, so the width is 8 ×
  // 246 + 6 = 1974 and the height is 3 × 204 + 6 = 618.
  const int rows = (levels + kColumns - 1) / kColumns;
  const int width = static_cast<int>(kColumns * (kCellW + kPad) + kPad);
  const int height = static_cast<int>(rows * (kCellH + kLabelH + kPad) + kPad);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.16, 0.17, 0.2);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 12);
  int failed = 0;
  for (int level = 1; level <= levels; ++level) {
    const int k = level - 1;
    // Level 10 has k = 9, which puts it in column 1, row 1, at x = 6 + 246 = 252 and y = 6 + 204 =
    // 210.
    const double x = kPad + (k % kColumns) * (kCellW + kPad), y = kPad + (k / kColumns) * (kCellH + kLabelH + kPad);
    char label[64];
    // A level that does not load gets a red cell and its own label and is counted in failed. The
    // rest of the sheet is still drawn and written.
    if (!Load(level)) {
      ++failed;
      std::fprintf(stderr, "render_level: level %d does not load\n", level);
      cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
      cairo_rectangle(cr, x, y, kCellW, kCellH);
      cairo_fill(cr);
      std::snprintf(label, sizeof(label), "%03d does not load", level);
    } else {
      // Every level is played the same number of frames before it is drawn, and the statics
      // overlay is always off on the sheet.
      for (int frame = 0; frame < frames; ++frame) level_view::Frame(frame);
      level_view::Draw(false);
      platform::PixmapRef shot = platform::GrabCanvas();
      // If the canvas cannot be grabbed, the cell keeps the background colour but still gets its
      // label.
      if (shot) {
        cairo_surface_t* s = ToSurface(*shot);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The scale comes after the translate, so the 800 × 600 shot lands at the cell's corner
        // and fills exactly 240 × 180.
        cairo_scale(cr, kScale, kScale);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
      }
      // Island 2 is labelled snow; any other island is labelled desert.
      std::snprintf(label, sizeof(label), "%03d  stage %d  %s", level, CurrentLevel->stage,
                    TLevel::GetIsland(level) == 2 ? "snow" : "desert");
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The label's baseline sits 13 pixels below the cell, inside its 18-pixel strip.
    cairo_move_to(cr, x + 2, y + kCellH + 13);
    cairo_show_text(cr, label);
  }
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(sheet, out.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  if (!ok) {
    std::fprintf(stderr, "render_level: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: %d levels after %d frames\n", out.c_str(), levels, frames);
  // The sheet is written even when some levels failed, but any failure makes the exit code 1.
  return failed ? 1 : 0;
}

const tool_args::Tool kTool{
    "render_level",
    "usage: render_level <program folder> <level> <frames> <out.png> [--statics]\n"
    "       render_level <program folder> all <frames> <sheet.png>\n"
    "\n"
    "Draws a level as the running level shows it after <frames> frames of its\n"
    "world, without a display. The program folder holds res.xml and data/ (the\n"
    "build folder). --statics draws every static of the physics world over the\n"
    "picture (moving ones in yellow) and the static paths' nodes. \"all\" draws\n"
    "every level on one contact sheet, eight to a row, each with its number,\n"
    "stage and island.\n",
    {{"statics", false}}};

}  // namespace

int main(int argc, char** argv) {
  tool_args::Args parsed;
  if (const int rc = tool_args::Parse(argc, argv, kTool, parsed); rc >= 0) return rc;
  const std::vector<std::string>& args = parsed.Operands();
  if (args.size() != 4) return tool_args::Refuse(kTool, "wants four operands");
  char* cwd = getcwd(nullptr, 0);
  // A relative output path is resolved against the working directory as it is before
  // level_view::Open runs. If getcwd gives nothing, "." is used, and the buffer getcwd allocates
  // is freed right after.
  const std::string out = args[3][0] == '/' ? args[3] : std::string(cwd ? cwd : ".") + "/" + args[3];
  std::free(cwd);
  const std::string& root = args[0];
  const bool all = args[1] == "all";
  // atoi gives 0 for text that is not a number, so a bad level fails the level < 1 test below, and
  // bad frames means 0 frames: the level is drawn as loaded.
  const int level = std::atoi(args[1].c_str());
  const int frames = std::atoi(args[2].c_str());
  const bool statics = parsed.Has("statics");

  const int levels = level_view::Open(root);
  if (all) {
    if (levels < 1) {
      std::fprintf(stderr, "render_level: no levels in %s\n", root.c_str());
      return 1;
    }
    return Sheet(levels, frames, out);
  }
  // The short-circuit means Load runs only for a level number within 1..levels.
  if (level < 1 || level > levels || !Load(level)) {
    std::fprintf(stderr, "render_level: level %d does not load from %s\n", level, root.c_str());
    return 1;
  }
  for (int frame = 0; frame < frames; ++frame) level_view::Frame(frame);
  level_view::Draw(statics);
  platform::PixmapRef shot = platform::GrabCanvas();
  if (!shot || !platform::SavePixmapPNG(*shot, out)) {
    std::fprintf(stderr, "render_level: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: level %d after %d frames\n", out.c_str(), level, frames);
  return 0;
}
