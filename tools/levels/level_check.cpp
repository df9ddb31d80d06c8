/*
 * Checks a level folder's tag-per-line description files and collects every fault as a "file:line:
 * what" string in one vector. ReadTags turns a file into Tag records, and Number reads a numeric
 * attribute, reporting it when it is missing or not a number. One Check function for each kind of
 * file validates tag order and values through a Faults object that appends to the caller's vector.
 * CheckLevelFolder runs them in order: it stops early when the description or world file is
 * missing, and it passes the description's water line and the world's statics on to the reach and
 * floor checks. The costly reach simulation runs only when no fault has been found before it.
 */
#include "level_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "level_reach.h"

namespace levels {

namespace fs = std::filesystem;

namespace {

// One parsed tag line; line is the 1-based line in the file, and a repeated attribute keeps only
// its last value.
struct Tag {
  int line = 0;
  std::string name;
  std::map<std::string, std::string> attrs;
};

// Holds a reference to the caller's vector, so that vector must outlive it; a line of 0 or less
// leaves out the ":line" part for faults about the whole file.
class Faults {
 public:
  Faults(std::vector<std::string>& out, std::string file) : out_(out), file_(std::move(file)) {}
  void Add(int line, const std::string& what) {
    out_.push_back(file_ + (line > 0 ? ":" + std::to_string(line) : "") + ": " + what);
  }

 private:
  std::vector<std::string>& out_;
  std::string file_;
};

// One tag a line: `<name a="v" b="w">` or `.../>`; blank lines, comments and
// closing tags are skipped as the game's line reader skips them.
std::vector<Tag> ReadTags(const fs::path& file, Faults& faults) {
  std::vector<Tag> tags;
  std::ifstream in(file);
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    // Trimming \r as well lets files with CRLF line ends read the same; past this check s is never
    // empty.
    const size_t a = text.find_first_not_of(" \t\r");
    if (a == std::string::npos) continue;
    const size_t b = text.find_last_not_of(" \t\r");
    const std::string s = text.substr(a, b - a + 1);
    if (s.rfind("<!--", 0) == 0 || s.rfind("</", 0) == 0) continue;
    if (s.front() != '<' || s.back() != '>') {
      faults.Add(n, "not a tag line: \"" + s + "\"");
      continue;
    }
    std::string body = s.substr(1, s.size() - 2);
    // Drops the self-closing slash so `<a x="1"/>` and `<a x="1">` give the same tag.
    if (!body.empty() && body.back() == '/') body.pop_back();
    Tag t;
    t.line = n;
    // The name ends at the first space or tab; with no attributes i is npos and the loop below
    // never runs.
    size_t i = body.find_first_of(" \t");
    t.name = body.substr(0, i);
    bool ok = !t.name.empty();
    while (ok && i != std::string::npos) {
      i = body.find_first_not_of(" \t", i);
      if (i == std::string::npos) break;
      // Each attribute must be name="value" with the quote right after '=', and the value runs to
      // the next quote, so it cannot hold one; e.g. `params stage="2" time="90000"` gives stage=2
      // and time=90000.
      const size_t eq = body.find('=', i);
      if (eq == std::string::npos || eq + 1 >= body.size() || body[eq + 1] != '"') {
        ok = false;
        break;
      }
      const size_t close = body.find('"', eq + 2);
      if (close == std::string::npos) {
        ok = false;
        break;
      }
      t.attrs[body.substr(i, eq - i)] = body.substr(eq + 2, close - eq - 2);
      i = close + 1;
      // After a closing quote only whitespace or the end may follow, so `a="1"b="2"` is refused.
      if (i < body.size() && body[i] != ' ' && body[i] != '\t') ok = false;
    }
    if (!ok) {
      faults.Add(n, "malformed tag line (want <tag name=\"value\" ...>): \"" + s + "\"");
      continue;
    }
    tags.push_back(std::move(t));
  }
  return tags;
}

// strtod must consume the whole value, so "", "12px", "inf" and "nan" are faults. A missing
// attribute is a fault only when required, and both cases return nullopt, so callers test ranges
// only on values that parsed.
std::optional<double> Number(const Tag& t, const std::string& name, Faults& faults, bool required = true) {
  const auto it = t.attrs.find(name);
  if (it == t.attrs.end()) {
    if (required) faults.Add(t.line, "<" + t.name + "> lacks \"" + name + "\"");
    return std::nullopt;
  }
  char* end = nullptr;
  const double v = std::strtod(it->second.c_str(), &end);
  if (it->second.empty() || *end != '\0' || !std::isfinite(v)) {
    faults.Add(t.line, "\"" + name + "\" of <" + t.name + "> is not a number: \"" + it->second + "\"");
    return std::nullopt;
  }
  return v;
}

bool First(const std::vector<Tag>& tags, const std::string& name, Faults& faults) {
  if (tags.empty() || tags.front().name != name) {
    faults.Add(tags.empty() ? 1 : tags.front().line, "the file must begin with <" + name + ">");
    return false;
  }
  return true;
}

// The water's surface y of the level, 0 without water.
float CheckDescription(const fs::path& file, std::vector<std::string>& out) {
  Faults f(out, file.string());
  const auto tags = ReadTags(file, f);
  float waterline = 0;
  if (!First(tags, "level", f)) return waterline;
  if (tags.size() < 2 || tags[1].name != "params") {
    // tags[0] exists here because First succeeded.
    f.Add(tags.size() < 2 ? tags[0].line : tags[1].line, "the second line must be <params ...>");
    return waterline;
  }
  for (size_t i = 1; i < tags.size(); ++i) {
    const Tag& t = tags[i];
    if (t.name == "params") {
      if (auto v = Number(t, "stage", f); v && *v < 1) f.Add(t.line, "\"stage\" must be 1 or more");
      if (auto v = Number(t, "time", f); v && *v <= 0) f.Add(t.line, "\"time\" must be above 0 (ms)");
      if (auto v = Number(t, "gametype", f)) {
        // The value is truncated before the lookup, so "2.7" is taken as 2.
        static const std::set<int> winnable{1, 2, 4, 10, 20, 100, 200};
        if (!winnable.count(static_cast<int>(*v))) f.Add(t.line, "\"gametype\" is none the game can win");
      }
      Number(t, "num", f);
      Number(t, "blocks", f, false);
      Number(t, "gentime", f, false);
      // The water line is set only when waterlevel is in range and water is present and nonzero:
      // waterlevel="420" water="1" gives 420, and water="0" or no water leaves 0.
      if (auto v = Number(t, "waterlevel", f, false); v && (*v < 0 || *v >= 600))
        f.Add(t.line, "\"waterlevel\" must lie in 0..599");
      else if (v && Number(t, "water", f, false).value_or(0) != 0)
        waterline = static_cast<float>(*v);
      const auto ts = t.attrs.find("tileset");
      if (ts == t.attrs.end() || (ts->second != "desert" && ts->second != "snow"))
        f.Add(t.line, "\"tileset\" must be desert or snow");
    } else if (t.name == "image") {
      if (!t.attrs.count("path")) f.Add(t.line, "<image> lacks \"path\"");
      for (const char* a : {"x", "y", "scale", "alpha", "layer"}) Number(t, a, f);
    } else {
      // The check stops at the first unknown tag; later lines go unchecked.
      f.Add(t.line, "unknown tag <" + t.name + "> (the game stops reading here)");
      return waterline;
    }
  }
  return waterline;
}

using Ends = std::tuple<double, double, double, double>;

// Returns each static's ends as exact doubles for CheckFloor. count includes statics with bad
// numbers, so only a world without any static lines is reported. group, particle and constraint
// lines pass unchecked.
std::set<Ends> CheckWorld(const fs::path& file, std::vector<std::string>& out) {
  std::set<Ends> statics;
  Faults f(out, file.string());
  const auto tags = ReadTags(file, f);
  if (!First(tags, "world", f)) return statics;
  int count = 0;
  for (size_t i = 1; i < tags.size(); ++i) {
    const Tag& t = tags[i];
    if (t.name == "static") {
      auto x1 = Number(t, "x1", f), y1 = Number(t, "y1", f), x2 = Number(t, "x2", f), y2 = Number(t, "y2", f);
      if (x1 && y1 && x2 && y2) statics.insert({*x1, *y1, *x2, *y2});
      ++count;
    } else if (t.name != "group" && t.name != "particle" && t.name != "constraint") {
      f.Add(t.line, "unknown tag <" + t.name + "> (the game stops reading here)");
      break;
    }
  }
  if (count == 0) f.Add(0, "the world has no statics");
  return statics;
}

// Each <block> opens a box, and the corner lines after it count toward five; close() reports the
// count when the next block starts or the file ends. open is the open block's line, 0 before the
// first. Only Center sets the box's x and y, and an invalid scale leaves the StartBox default.
std::vector<StartBox> CheckBlocks(const fs::path& file, std::vector<std::string>& out) {
  std::vector<StartBox> boxes;
  Faults f(out, file.string());
  const auto tags = ReadTags(file, f);
  if (!First(tags, "blocks", f)) return boxes;
  static const std::set<std::string> corners{"UpRight", "UpLeft", "DownRight", "DownLeft", "Center"};
  int open = 0, children = 0;
  auto close = [&] {
    if (open && children != 5) f.Add(open, "the box has " + std::to_string(children) + " of its 5 corner lines");
  };
  for (size_t i = 1; i < tags.size(); ++i) {
    const Tag& t = tags[i];
    if (t.name == "block") {
      close();
      open = t.line;
      children = 0;
      StartBox b;
      b.line = t.line;
      if (auto v = Number(t, "scale", f); v && *v <= 0)
        f.Add(t.line, "\"scale\" must be above 0");
      else if (v)
        b.scale = static_cast<float>(*v);
      if (auto v = Number(t, "class", f); v && *v < 1) f.Add(t.line, "\"class\" must be 1 or more");
      // A nonzero trolley marks the box, and JudgeReach leaves such boxes unjudged.
      b.trolley = Number(t, "trolley", f, false).value_or(0) != 0;
      boxes.push_back(b);
    } else if (corners.count(t.name)) {
      if (!open) f.Add(t.line, "<" + t.name + "> outside a <block>");
      ++children;
      auto x = Number(t, "x", f), y = Number(t, "y", f);
      if (open && t.name == "Center" && x && y) {
        boxes.back().x = static_cast<float>(*x);
        boxes.back().y = static_cast<float>(*y);
      }
    } else {
      f.Add(t.line, "unknown tag <" + t.name + "> (the game stops reading here)");
      return boxes;
    }
  }
  close();
  return boxes;
}

// Every starting box that counts must be one a dropped box can touch.
void CheckReach(const fs::path& world, const fs::path& blocks, const std::vector<StartBox>& boxes, float waterline,
                std::vector<std::string>& out) {
  // Reach faults are reported against the blocks file, at each box's <block> line.
  Faults f(out, blocks.string());
  for (const Reach& r : JudgeReach(world, boxes, waterline)) {
    if (r.reached) continue;
    // snprintf cuts the message to fit the 200 bytes.
    char what[200];
    std::snprintf(what, sizeof(what),
                  "the box at (%.0f, %.0f) is out of reach: no box dropped from the claw (x %.0f..%.0f) comes to "
                  "touch it (the nearest misses by %.1f)",
                  r.x, r.y, kClawMinX, kClawMaxX, r.short_by);
    f.Add(r.line, what);
  }
}

// Every element must equal a static of the world exactly, compared as parsed doubles, so "100" and
// "100.0" match but ends given in swapped order do not.
void CheckFloor(const fs::path& file, const std::set<Ends>& statics, std::vector<std::string>& out) {
  Faults f(out, file.string());
  const auto tags = ReadTags(file, f);
  if (!First(tags, "floor", f)) return;
  // dy on the <floor> line is required.
  Number(tags[0], "dy", f);
  int matched = 0;
  for (size_t i = 1; i < tags.size(); ++i) {
    const Tag& t = tags[i];
    if (t.name != "element") {
      f.Add(t.line, "unknown tag <" + t.name + ">");
      return;
    }
    auto x1 = Number(t, "x1", f), y1 = Number(t, "y1", f), x2 = Number(t, "x2", f), y2 = Number(t, "y2", f);
    if (x1 && y1 && x2 && y2) {
      if (statics.count({*x1, *y1, *x2, *y2}))
        ++matched;
      else
        f.Add(t.line, "the element matches no static of the world");
    }
  }
  if (matched == 0) f.Add(0, "the floor takes over no static of the world");
}

void CheckBricks(const fs::path& file, std::vector<std::string>& out) {
  Faults f(out, file.string());
  const auto tags = ReadTags(file, f);
  if (!First(tags, "bricks", f)) return;
  for (size_t i = 1; i < tags.size(); ++i) {
    const Tag& t = tags[i];
    if (t.name != "node") {
      f.Add(t.line, "unknown tag <" + t.name + ">");
      return;
    }
    for (const char* a : {"x", "y"})
      if (auto v = Number(t, a, f); v && (*v < 0 || *v > 7)) f.Add(t.line, std::string("\"") + a + "\" must lie in 0..7");
    Number(t, "hp", f);
  }
}

void CheckTrolleys(const fs::path& file, std::vector<std::string>& out) {
  Faults f(out, file.string());
  const auto tags = ReadTags(file, f);
  if (!First(tags, "trolleys", f)) return;
  // expected advances on every trolley line, so one bad id does not push the rest out of step: ids
  // 1, 3, 3 report only the second line.
  int expected = 1;
  for (size_t i = 1; i < tags.size(); ++i) {
    const Tag& t = tags[i];
    if (t.name != "trolley") {
      f.Add(t.line, "unknown tag <" + t.name + ">");
      return;
    }
    if (auto v = Number(t, "id", f); v && static_cast<int>(*v) != expected)
      f.Add(t.line, "trolley ids must run 1, 2, ... in file order");
    ++expected;
    if (auto v = Number(t, "time", f); v && *v <= 0) f.Add(t.line, "\"time\" must be above 0 (ms)");
  }
}

}  // namespace

// The files are named after the folder: for "levels/007" they are levels/007/007.xml,
// 007_world.xml and so on. The water line and statics are read first because the reach and floor
// checks use them.
std::vector<std::string> CheckLevelFolder(const fs::path& folder) {
  std::vector<std::string> out;
  const std::string name = folder.filename().string();
  const fs::path base = folder / name;
  auto path = [&](const char* suffix) { return fs::path(base.string() + suffix); };
  for (const char* required : {".xml", "_world.xml"})
    if (!fs::is_regular_file(path(required))) out.push_back(path(required).string() + ": missing");
  if (!out.empty()) return out;
  const float waterline = CheckDescription(path(".xml"), out);
  const std::set<Ends> statics = CheckWorld(path("_world.xml"), out);
  std::vector<StartBox> boxes;
  // Without a blocks file boxes stays empty, and the reach check below is skipped.
  if (fs::exists(path("_blocks.xml"))) boxes = CheckBlocks(path("_blocks.xml"), out);
  // Reach is judged only on files that read whole.
  if (out.empty() && !boxes.empty()) CheckReach(path("_world.xml"), path("_blocks.xml"), boxes, waterline, out);
  // Files that are not required are checked only when they exist.
  if (fs::exists(path("_floor.xml"))) CheckFloor(path("_floor.xml"), statics, out);
  if (fs::exists(path("_bricks.xml"))) CheckBricks(path("_bricks.xml"), out);
  if (fs::exists(path("_trolley.xml"))) CheckTrolleys(path("_trolley.xml"), out);
  return out;
}

}  // namespace levels
