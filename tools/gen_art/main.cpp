// gen_art: draws every picture of the game and writes the art manifest (the
// options are in kTool's help below). Besides the pictures it writes each
// village's "upgrades.xml" from the same building tables.
// Manifest, one line per picture, tab separated:
//   id  kind(image|animimage|file)  file  frames  cell_w  cell_h  handle(mid|x,y)  flags  extra
// file is relative to the program folder; flags is the "mipmapped" value for
// the resource list; extra is "scope=<Scope>" for resource pictures, with
// ";animspeed=<ms>" when a strip has its own speed, and "-" for files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

// jpeglib needs size_t and FILE declared first
#include <fontconfig/fontconfig.h>
#include <jpeglib.h>

#include "art.h"
#include "tool_args.h"
#include "village_layout.h"

namespace fs = std::filesystem;
using namespace kelp::art;

namespace {

// Builds one registry of every picture from the Add* functions, checks it, then sets each required
// id's scope from RequiredIds and gives every other resource picture the scope "Init". Each
// picture's frames are drawn into a grid of cells on one cairo surface, which is saved as PNG, or
// as JPEG when the picture asks for it, under --out. A manifest line is added for every picture,
// drawn or not. With --only, just the matching picture is drawn, and neither the manifest nor the
// upgrade files are written. Fail prints the message and returns 1, which main passes on as its
// exit code.
int Fail(const std::string& msg) {
  std::fprintf(stderr, "gen_art: %s\n", msg.c_str());
  return 1;
}

// Cells are laid out left to right, wrapping so files stay a sane width.
void Layout(const Art& a, int& cols, int& rows) {
  // Caps a row at 4096 pixels, keeps at least one column, and never uses more columns than frames.
  // For example, w 220 with 3 frames gives 4096/220 = 18, so 3 columns and 1 row; w 5000 gives 0,
  // raised to 1 column, one row per frame.
  cols = std::max(1, std::min(a.frames, 4096 / std::max(1, a.w)));
  // Ceiling division, so a partly filled last row still counts.
  rows = (a.frames + cols - 1) / cols;
}

// Writes the surface as an RGB JPEG at quality 90 and drops the alpha channel; returns false when
// the file cannot be opened or closing it fails.
bool WriteJpeg(cairo_surface_t* s, const std::string& path) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Flushes first so that all pending drawing reaches the pixel buffer before it is read directly.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::string row(static_cast<size_t>(w) * 3, '\0');
  while (cinfo.next_scanline < cinfo.image_height) {
    // Each source row is found by the surface's stride, which can be larger than w * 4.
    const uint32_t* px = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(cinfo.next_scanline) * stride);
    for (int x = 0; x < w; ++x) {
      // premultiplied ARGB over black is the colour itself
      row[x * 3 + 0] = static_cast<char>((px[x] >> 16) & 255);
      row[x * 3 + 1] = static_cast<char>((px[x] >> 8) & 255);
      row[x * 3 + 2] = static_cast<char>(px[x] & 255);
    }
    JSAMPROW rp = reinterpret_cast<JSAMPROW>(row.data());
    // Writes one scanline per call; libjpeg advances next_scanline, which ends the loop.
    jpeg_write_scanlines(&cinfo, &rp, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(f) == 0;
}

// Fills the manifest's kind column; every kind other than Image and Anim is written as "file".
std::string KindName(Kind k) {
  switch (k) {
    case Kind::Image: return "image";
    case Kind::Anim: return "animimage";
    default: return "file";
  }
}

}  // namespace

// The option list pairs each name with a flag: partial, the only one marked false, is read only
// through Has, and the others are read with Get.
const tool_args::Tool kTool{
    "gen_art",
    "usage: gen_art --out <program folder> --manifest <file.tsv> --villages <villages/>\n"
    "               [--stamp <file>] [--only <id>] [--partial]\n"
    "\n"
    "Draws every picture of the game into the program folder's data/ and writes the\n"
    "art manifest, and each village's upgrades.xml from the same building tables.\n"
    "  --villages DIR  the villages' text graphs (for the walkability maps)\n"
    "  --stamp FILE    written (the number of pictures) when everything is done\n"
    "  --only ID       draws one picture\n"
    "  --partial       skips the check that every id the game names has a drawing\n",
    {{"out", true}, {"manifest", true}, {"villages", true}, {"stamp", true}, {"only", true}, {"partial", false}}};

int main(int argc, char** argv) {
  tool_args::Args args;
  // A non-negative code from Parse means main stops at once with that code; a negative one means
  // go on.
  if (const int rc = tool_args::Parse(argc, argv, kTool, args); rc >= 0) return rc;
  const std::string out = args.Get("out"), manifest = args.Get("manifest"), stamp = args.Get("stamp"),
                    only = args.Get("only");
  const bool partial = args.Has("partial");
  // Set before the registry is built or anything is drawn.
  if (args.Has("villages")) VillageSourceDir = args.Get("villages");
  if (out.empty() || manifest.empty()) return tool_args::Refuse(kTool, "wants --out and --manifest");
  if (!args.Operands().empty()) return tool_args::Refuse(kTool, "takes no operands, not \"" + args.Operands()[0] + "\"");
  const auto started = std::chrono::steady_clock::now();

  // Pictures appear in the manifest in the order All() yields them after these calls.
  Registry reg;
  AddBoxes(reg);
  AddPlayfield(reg);
  AddInterface(reg);
  AddGui(reg);
  AddMenus(reg);
  AddVillage(reg);
  AddVillagers(reg);
  AddBuildings(reg);
  AddVillageMaps(reg);
  AddTrophies(reg);
  AddDialogs(reg);
  AddEffects(reg);
  AddComics(reg);
  AddFiles(reg);
  auto& arts = reg.All();

  // Checks: unique ids and files, sane sizes, and a drawing for every id the game names.
  std::map<std::string, Art*> by_id;
  std::set<std::string> files;
  for (Art& a : arts) {
    if (a.id.empty() || a.path.empty()) return Fail("a picture without id or file");
    // emplace fails on a repeated id, so a second picture with the same id stops the run.
    if (!by_id.emplace(a.id, &a).second) return Fail("id drawn twice: " + a.id);
    if (!files.insert(a.path).second) return Fail("file written twice: " + a.path);
    if (a.w <= 0 || a.h <= 0 || a.frames <= 0) return Fail("bad size for " + a.id);
    if (!a.draw) return Fail("no drawing for " + a.id);
    // Only ASCII capitals are rejected.
    for (char c : a.path)
      if (c >= 'A' && c <= 'Z') return Fail("file name not in lower case: " + a.path);
  }
  // A required id with no drawing is skipped under --partial and fatal otherwise; a required id
  // must not be a plain file, and its scope replaces any scope the picture already had.
  for (const RequiredId& req : RequiredIds()) {
    auto it = by_id.find(req.id);
    if (it == by_id.end()) {
      if (partial) continue;
      return Fail(std::string("no drawing for ") + req.id);
    }
    if (it->second->kind == Kind::File) return Fail(std::string(req.id) + " must be a resource picture");
    it->second->scope = req.scope;
  }
  // Plain files keep an empty scope and get "-" in the manifest's extra column.
  for (Art& a : arts)
    if (a.kind != Kind::File && a.scope.empty()) a.scope = "Init";

  std::ostringstream mf;
  // Counts only the pictures actually drawn; the stamp and the summary report this number.
  int written = 0;
  for (Art& a : arts) {
    int cols, rows;
    Layout(a, cols, rows);
    // The layout and the manifest line are still computed for pictures skipped by --only.
    if (only.empty() || only == a.id) {
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * a.w, rows * a.h);
      cairo_t* cr = cairo_create(s);
      // A JPEG picture starts on opaque black, so dropping alpha in WriteJpeg gives the same
      // colours as drawing over black.
      if (a.jpeg) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
      }
      for (int f = 0; f < a.frames; ++f) {
        // save and restore keep each frame's translation and clip from leaking into the next
        // frame's cell.
        cairo_save(cr);
        // Frame f goes to column f % cols and row f / cols; with 3 columns, frame 4 lands at (1 *
        // w, 1 * h).
        cairo_translate(cr, (f % cols) * a.w, (f / cols) * a.h);
        cairo_rectangle(cr, 0, 0, a.w, a.h);
        cairo_clip(cr);
        cairo_new_path(cr);
        a.draw(cr, f);
        cairo_restore(cr);
      }
      // The context's status is checked first; the surface's status is checked only when the
      // context reports success.
      cairo_status_t st = cairo_status(cr);
      if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(s);
      if (st != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return Fail("cairo failed on " + a.id + ": " + cairo_status_to_string(st));
      }
      const fs::path target = fs::path(out) / a.path;
      std::error_code ec;
      // A failure here is ignored; it shows up when the file write fails.
      fs::create_directories(target.parent_path(), ec);
      bool ok;
      if (a.jpeg) {
        ok = WriteJpeg(s, target.string());
      } else {
        ok = cairo_surface_write_to_png(s, target.string().c_str()) == CAIRO_STATUS_SUCCESS;
      }
      cairo_destroy(cr);
      cairo_surface_destroy(s);
      if (!ok) return Fail("cannot write " + target.string());
      ++written;
    }
    mf << a.id << '\t' << KindName(a.kind) << '\t' << a.path << '\t' << a.frames << '\t' << a.w << '\t' << a.h
       << '\t';
    // The handle column is either "mid" or the explicit x,y handle.
    if (a.mid)
      mf << "mid";
    else
      mf << a.hx << ',' << a.hy;
    // The flags (mipmapped) column is always 0.
    mf << "\t0\t";
    if (a.kind == Kind::File) {
      mf << '-';
    } else {
      mf << "scope=" << a.scope;
      // A negative speed means the strip has no speed of its own and the field is left out.
      if (a.speed >= 0) mf << ";animspeed=" << a.speed;
    }
    mf << '\n';
  }

  // The manifest and upgrade files are written only on full runs, so a single --only picture never
  // produces a one-line manifest.
  if (only.empty()) {
    std::error_code ec;
    fs::create_directories(fs::path(manifest).parent_path(), ec);
    std::ofstream m(manifest, std::ios::binary);
    m << mf.str();
    // The stream's state after the write tells whether any step failed.
    if (!m) return Fail("cannot write " + manifest);
  }
  if (only.empty() && !WriteUpgradeFiles(out)) return Fail("cannot write the villages' upgrade trees");
  // The stamp is written even under --only, recording only the pictures drawn in that run.
  if (!stamp.empty()) {
    std::ofstream st(stamp, std::ios::binary);
    st << written << " pictures\n";
  }
  // drop cairo's and fontconfig's caches so leak checkers see a clean exit
  cairo_debug_reset_static_data();
  FcFini();
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Prints the drawn count next to the number of manifest entries, which differ under --only.
  std::printf("gen_art: %d pictures (%zu in the manifest) in %.1f s\n", written, arts.size(), secs);
  return 0;
}
