// The level tool refuses a starting box that no box dropped from the claw can
// come to touch, judged on small levels: the campaign's walls and ground and
// one feature of the case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "level_check.h"
#include "test_env.h"

namespace {

namespace fs = std::filesystem;

struct Box {
  float x, y;
  int trolley = 0;
};

struct Case {
  const char* name;
  std::vector<std::string> statics;  // besides the walls and the ground
  std::vector<Box> boxes;
  int waterlevel;      // 0: no water
  const char* fault;   // expected among the faults; "" for none
};

// A ramp over the left corner of the ground, lowest at its right end.
const char* kRamp = R"(<static x1="190" y1="400" x2="300" y2="432" friction="0.8" radius="3")";

std::string Static(const std::string& open, const std::string& more = "") { return open + more + "/>"; }

std::string Joined(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  return all;
}

void WriteLevel(const fs::path& folder, const Case& c) {
  fs::create_directories(folder);
  std::ofstream(folder / "level900.xml")
      << "<level>\n   <params num=\"900\" stage=\"1\" time=\"150000\" gentime=\"2500\" parazite=\"0\" gametype=\"1\" "
         "blocks=\"0\" water=\""
      << (c.waterlevel ? 1 : 0) << "\" waterlevel=\"" << c.waterlevel << "\" tileset=\"desert\"/>\n";
  std::ofstream world(folder / "level900_world.xml");
  world << "<world gravity=\"100\" iterations=\"2\" timestep=\"0.05\">\n"
        << "   <static x1=\"190\" y1=\"-200\" x2=\"190\" y2=\"560\" friction=\"0.8\" radius=\"2\"/>\n"
        << "   <static x1=\"570\" y1=\"262\" x2=\"570\" y2=\"560\" friction=\"0.8\" radius=\"2\"/>\n"
        << "   <static x1=\"100\" y1=\"560\" x2=\"570\" y2=\"560\" friction=\"0.8\" radius=\"2\"/>\n"
        << "   <static x1=\"100\" y1=\"-200\" x2=\"100\" y2=\"560\" friction=\"0.8\" radius=\"2\"/>\n";
  for (const std::string& s : c.statics) world << "   " << s << "\n";
  std::ofstream blocks(folder / "level900_blocks.xml");
  blocks << "<blocks>\n";
  for (const Box& b : c.boxes) {
    blocks << "  <block class=\"1\" bonus_class=\"0\" boss_class=\"0\" money=\"0\" scale=\"0.55\" trolley=\""
           << b.trolley << "\">\n";
    const struct {
      const char* name;
      int dx, dy;
    } corners[] = {{"UpRight", 1, -1}, {"UpLeft", -1, -1}, {"DownRight", 1, 1}, {"DownLeft", -1, 1}};
    for (const auto& k : corners)
      blocks << "      <" << k.name << " x=\"" << b.x + k.dx * 17.6f << "\" y=\"" << b.y + k.dy * 17.6f
             << "\" static=\"0\"/>\n";
    blocks << "      <Center x=\"" << b.x << "\" y=\"" << b.y << "\" static=\"0\"/>\n  </block>\n";
  }
  blocks << "</blocks>\n";
}

TEST(LevelReach, AStartingBoxNoDroppedBoxCanTouchIsRefused) {
  const Case cases[] = {
      {"on open ground", {}, {{380, 532}}, 0, ""},
      // Boxes falling off the ramp's end land too far to the right.
      {"wholly under a ramp", {Static(kRamp)}, {{380, 532}, {236, 532}}, 0,
       "level900_blocks.xml:9: the box at (236, 532) is out of reach"},
      {"under a ramp that ends within reach",
       {R"(<static x1="190" y1="400" x2="270" y2="423" friction="0.8" radius="3"/>)"}, {{236, 532}}, 0, ""},
      // A platform moves away and an obstacle breaks: neither takes reach away.
      {"under a moving platform", {Static(kRamp, R"( path="1")")}, {{236, 532}}, 0, ""},
      {"under an obstacle", {Static(kRamp, R"( obstacle="1" hp="5")")}, {{236, 532}}, 0, ""},
      {"behind the wall, out of the claw's range", {}, {{380, 532}, {145, 532}}, 0,
       "level900_blocks.xml:9: the box at (145, 532) is out of reach"},
      // It slides down the feed's shelf into the field before it is judged.
      {"on the side feed's shelf",
       {R"(<static x1="705" y1="172" x2="600" y2="214" friction="0.1" radius="2"/>)",
        R"(<static x1="600" y1="214" x2="556" y2="244" friction="0.1" radius="2"/>)",
        R"(<static x1="705" y1="172" x2="705" y2="120" friction="0.8" radius="2"/>)"},
       {{640, 170}}, 0, ""},
      // Under a ramp that rises to the right a dry box stays; in water it
      // floats up along the ramp and out from under it.
      {"under a rising ramp",
       {R"(<static x1="190" y1="470" x2="300" y2="440" friction="0.8" radius="3"/>)"}, {{236, 532}}, 0,
       "level900_blocks.xml:2: the box at (236, 532) is out of reach"},
      {"under a rising ramp in water",
       {R"(<static x1="190" y1="470" x2="300" y2="440" friction="0.8" radius="3"/>)"}, {{236, 532}}, 480, ""},
      // A trolley brings its boxes to the claw.
      {"riding in on a trolley", {Static(kRamp)}, {{236, 532, 1}}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testenv::TempDir dir;
    const fs::path folder = fs::path(dir.path()) / "level900";
    WriteLevel(folder, c);
    const std::string faults = Joined(levels::CheckLevelFolder(folder));
    if (*c.fault)
      EXPECT_NE(faults.find(folder.string() + "/" + c.fault), std::string::npos) << faults;
    else
      EXPECT_EQ(faults, "");
  }
}

}  // namespace
