// The block file: round trips, the class and armour encoding, level
// substitutions and bad input; the box body and the colour draw.
#include <algorithm>
#include <cmath>
#include <vector>

#include "box_scene.h"
#include "framework/core/debug_output.h"
#include "keep_working_folder.h"
#include "platform/stream.h"
#include "test_env.h"
#include "world/trolley.h"

using namespace kelp;
using namespace box_test;

namespace {

// Fixture for the block file cases: on top of the box scene it keeps every debug line the game
// prints, so a case can check both what loaded and what was reported.
class BlockFile : public BoxScene {
 protected:
  void SetUp() override {
    BoxScene::SetUp();
    // Each debug line is appended in arrival order; cases that look for one message clear the list
    // first, so a line from an earlier load cannot satisfy them.
    SetDebugOutputHook([this](const std::string& m) { messages_.push_back(m); });
  }

  // Feeds a string to LoadBlocks through an in-memory stream and hands back its result: 1 once a
  // blocks root was read, 0 when the text does not begin with one.
  static int LoadText(const std::string& text) {
    return TBlock::LoadBlocks(platform::OpenMemory(std::vector<uint8_t>(text.begin(), text.end())));
  }

  // Builds one block element with the given attributes and five children: four corners 17.6 away
  // from (x, y) on each axis, then the Center, all unpinned. For (300, 400), UpRight sits at
  // (317.6, 382.4) and DownLeft at (282.4, 417.6).
  static std::string BlockLine(const std::string& attrs, float x = 300, float y = 400) {
    auto num = [](float v) { return std::to_string(v); };
    std::string s = "  <block " + attrs + ">\n";
    for (const char* name : {"UpRight", "UpLeft", "DownRight", "DownLeft"}) {
      // For names starting with U the third letter tells the side (UpRight), for names starting
      // with D the fifth (DownRight); only the D names lie below the centre, at y + 17.6.
      const bool right = name[0] == 'U' ? name[2] == 'R' : name[4] == 'R';
      const bool down = name[0] == 'D';
      s += std::string("      <") + name + " x=\"" + num(x + (right ? 17.6f : -17.6f)) + "\" y=\"" +
           num(y + (down ? 17.6f : -17.6f)) + "\" static=\"0\"/>\n";
    }
    s += "      <Center x=\"" + num(x) + "\" y=\"" + num(y) + "\" static=\"0\"/>\n  </block>\n";
    return s;
  }

  // True when any captured debug line contains the given piece, so a case can match part of a
  // message without its exact wording.
  bool Said(const std::string& part) const {
    for (const auto& m : messages_)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> messages_;
};

}  // namespace

// One created box is a group named "box" that collides with other groups but not with itself;
// DownRight doubles as the Align point, and the centre is sticky but not dusty while a corner is
// dusty.
TEST_F(BlockFile, TheBodyIsASquareOfFiveParticlesAndTenConstraints) {
  auto b = TBlock::Create(300, 200, 0, 0);
  TPhysEngine_Group& g = *b->Group;
  EXPECT_EQ(g.name, "box");
  EXPECT_EQ(g.docollisions, 1);
  EXPECT_EQ(g.selfcollision, 0);
  EXPECT_EQ(b->DownRight, b->Align);
  EXPECT_EQ(b->Center->name, "center");
  EXPECT_FLOAT_EQ(b->Align->mass, 0.8f);
  EXPECT_FLOAT_EQ(b->Center->radius, 48.0f);
  EXPECT_FLOAT_EQ(b->UpLeft->radius, 16.0f);
  EXPECT_EQ(b->Center->sticky, 1);
  EXPECT_EQ(b->Center->dusty, 0);
  EXPECT_EQ(b->UpRight->dusty, 1);
  int count = 0, named28 = 0;
  // Walks the group's constraint list through nxt; every constraint's rest length must equal the
  // distance between its two particles at creation, so nothing starts stretched.
  for (auto c = g.frstc.get(); c; c = c->nxt.get()) {
    ++count;
    named28 += c->name == "constraint(28)";
    const float dx = c->p2->x - c->p1->x, dy = c->p2->y - c->p1->y;
    EXPECT_NEAR(c->length, std::sqrt(dx * dx + dy * dy), 0.001f) << c->name;
  }
  EXPECT_EQ(count, 10);
  EXPECT_EQ(named28, 3);
  // Placed on its centre, at rest.
  EXPECT_FLOAT_EQ(b->Center->x, 300.0f);
  EXPECT_FLOAT_EQ(b->Center->y, 200.0f);
  // The old position equals the current one, so the box carries no motion into its first step.
  EXPECT_FLOAT_EQ(b->Center->ox, 300.0f);
  EXPECT_EQ(BlockList.Last(), b);
}

// A box at rest trembles by hundredths of a pixel a step: it is drawn where
// it stood until a point of it has moved a quarter of a pixel, and then all
// of it where it stands, so that a pile at rest leaves the picture alone.
TEST_F(BlockFile, ABoxIsDrawnWhereItStoodUntilAPointMovesAQuarterPixel) {
  // DrawnPoints gives ten floats, x then y of the centre, UpRight, UpLeft, DownLeft and DownRight,
  // in the order of the points array, so the two vectors line up.
  auto b = TBlock::Create(300, 200, 0, 0);
  TPhysEngine_Particle* points[5] = {b->Center.get(), b->UpRight.get(), b->UpLeft.get(), b->DownLeft.get(),
                                     b->DownRight.get()};
  const auto drawn = [&] {
    const float* p = b->DrawnPoints();
    return std::vector<float>(p, p + 10);
  };
  const auto standing = [&] {
    std::vector<float> v;
    for (const TPhysEngine_Particle* p : points) v.insert(v.end(), {p->x, p->y});
    return v;
  };
  const std::vector<float> first = drawn();
  EXPECT_EQ(first, standing());
  const struct {
    const char* what;
    int point;
    float dx, dy;
    bool redrawn;
  } cases[] = {
      {"the centre a tenth of a pixel", 0, 0.1f, 0.0f, false},
      {"a corner a fifth of a pixel back", 3, -0.2f, 0.2f, false},
      {"another corner just under a quarter", 4, 0.0f, 0.24f, false},
      {"a corner a quarter of a pixel", 2, 0.25f, 0.0f, true},
      {"the centre half a pixel up", 0, 0.0f, -0.5f, true},
  };
  std::vector<float> last = first;
  for (const auto& c : cases) {
    points[c.point]->x += c.dx;
    points[c.point]->y += c.dy;
    const std::vector<float> now = drawn();
    if (c.redrawn) {
      EXPECT_EQ(now, standing()) << c.what << ": every point where it stands";
    } else {
      EXPECT_EQ(now, last) << c.what << ": where it was drawn";
    }
    // The next case compares against what was drawn last, not the first picture, so after a redraw
    // the quarter pixel is counted from the new drawing.
    last = now;
  }
  b->Del();
  // After Del the box has no body, and DrawnPoints answers null rather than stale points.
  EXPECT_EQ(b->DrawnPoints(), nullptr) << "no body, nothing to draw";
}

TEST_F(BlockFile, ClassValuesCarryTheArmourInTrailingDigits) {
  struct Case {
    int value, class_, armor;
  };
  // SetClass splits a file value into class and armour. 70 gives class 7 with one armour and 3000
  // gives class 3 with three. 11 stays whole, while 12 reads as class 1 with one armour. Max
  // armour and the group's class follow the split.
  const Case cases[] = {{7, 7, 0}, {70, 7, 1}, {700, 7, 2}, {11, 11, 0}, {90, 9, 1},
                        {12, 1, 1}, {3000, 3, 3}, {1, 1, 0}, {8, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto b = TBlock::Create(300, 200, 0, 0);
    b->class_ = c.value;
    b->SetClass();
    EXPECT_EQ(b->class_, c.class_);
    EXPECT_EQ(b->armor, c.armor);
    EXPECT_EQ(b->max_armor, c.armor);
    EXPECT_EQ(b->Group->class_, c.class_);
  }
}

TEST_F(BlockFile, SavedBoxesLoadBackAsTheyWere) {
  testenv::TempDir dir;
  // The trolley with ID 2 must be in Trolleys, or the sky box added to it could not be saved with
  // trolley="2".
  auto trolley = New<TTrolley>();
  trolley->ID = 2;
  Trolleys.AddLast(trolley);

  auto red = MakeBox(TBlock::RED * 10, 250, 300);
  auto chest = MakeBox(TBlock::BONUS, 320, 420);
  chest->bonus_class = TBlock::CHEST_02;
  chest->Money = 250;
  auto yeti = MakeBox(TBlock::BOSS, 400, 360);
  yeti->boss_class = TBlock::YETI;
  // The armour set here does not survive the round trip: the yeti loads with 20, its kind's
  // armour.
  yeti->armor = 13;
  auto sky = MakeBox(TBlock::SKY * 100, 470, 480);
  sky->UpLeft->static_ = 1;
  trolley->AddBlock(sky);
  auto held = MakeBox(TBlock::GREEN, 390, 100);
  // An unreleased box, the one in the claw, is left out of the file, so only four boxes come back.
  held->Released = 0;
  // Five frames move the boxes off their whole-number positions, so the exact comparison below
  // checks that full float precision is written.
  Frames(5);  // let them move off their round numbers

  struct Snapshot {
    int class_, armor, bonus_class, boss_class, money, trolley;
    float scale;
    std::vector<float> xy;
    std::vector<int> pins;
  };
  auto snap = [](const TBlock& b) {
    // TrolleyBlock is asked for the box's trolley, so that link is compared along with the box's
    // own fields.
    Snapshot s{b.class_, b.armor, b.bonus_class, b.boss_class, b.Money, TTrolley::TrolleyBlock(&b), b.scale, {}, {}};
    for (const auto& p : {b.UpRight, b.UpLeft, b.DownRight, b.DownLeft, b.Center}) {
      s.xy.push_back(p->x);
      s.xy.push_back(p->y);
      s.pins.push_back(p->static_);
    }
    return s;
  };
  std::vector<Snapshot> before;
  // The after list is built in BlockList order, so the comparison relies on loading in the order
  // the boxes were saved.
  for (const auto& b : {red, chest, yeti, sky}) before.push_back(snap(*b));

  {
    // The working folder is switched only inside this scope, so the relative name is saved into
    // the temporary folder.
    const WorkInFolder here(dir.path());
    ASSERT_EQ(TBlock::SaveBlocks("level001_blocks"), 1) << "\".xml\" is added to a path without a dot";
  }
  const std::string text = testenv::ReadFile(dir / "level001_blocks.xml");
  // The file starts with the blocks tag and uses CRLF line ends.
  EXPECT_EQ(text.substr(0, 10), "<blocks>\r\n");
  // Scale is written with nine significant digits, so the float nearest 0.55 appears as
  // 0.550000012.
  EXPECT_NE(text.find("  <block class=\"10\" bonus_class=\"0\" boss_class=\"0\" money=\"0\" scale=\"0.550000012\" "
                      "trolley=\"0\">\r\n      <UpRight x=\""),
            std::string::npos)
      << text;
  // Armour goes back into the class as trailing zeros; the sky box with two armour is written as
  // 700.
  EXPECT_NE(text.find("class=\"700\""), std::string::npos) << "armour written back into the class";
  EXPECT_NE(text.find("class=\"11\" bonus_class=\"0\" boss_class=\"2\""), std::string::npos);
  EXPECT_NE(text.find("trolley=\"2\""), std::string::npos);

  TBlock::ClearBlocks();
  // The trolley's own list is emptied as well, so any link after loading comes from the file.
  trolley->Blocks.Clear();
  ASSERT_EQ(TBlock::LoadBlocks(dir / "level001_blocks.xml"), 1);
  ASSERT_EQ(Count(), 4) << "the box in the claw is not saved";
  std::vector<Snapshot> after;
  for (const auto& b : BlockList) {
    EXPECT_EQ(b->Released, 1);
    EXPECT_EQ(b->Group->Released, 1);
    EXPECT_EQ(b->Group->class_, b->class_);
    after.push_back(snap(*b));
  }
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].class_, before[i].class_);
    EXPECT_EQ(after[i].bonus_class, before[i].bonus_class);
    EXPECT_EQ(after[i].boss_class, before[i].boss_class);
    EXPECT_EQ(after[i].money, before[i].money);
    EXPECT_EQ(after[i].trolley, before[i].trolley);
    EXPECT_EQ(after[i].scale, before[i].scale);
    // Exact equality holds because nine significant digits are enough to read back every float
    // unchanged.
    EXPECT_EQ(after[i].xy, before[i].xy) << "nine digits keep every float";
    EXPECT_EQ(after[i].pins, before[i].pins);
  }
  EXPECT_EQ(after[0].armor, 1);
  EXPECT_EQ(after[2].armor, 20) << "a boss loads with the armour of its kind";
  EXPECT_EQ(after[3].armor, 2);
  // Particle radii are scaled as the box loads: 16 times 0.55 for a corner.
  EXPECT_FLOAT_EQ(BlockList.First()->UpLeft->radius, 16.0f * 0.55f) << "the body is scaled as loaded";
}

TEST_F(BlockFile, ACopyIsTheSameBoxInPlay) {
  struct Case {
    int fileClass, bonus_class, boss_class, money;
    float scale;
  };
  // The first case carries two armour in its class value, and the last has a scale above 1, so the
  // copy's radii must grow with it.
  const Case cases[] = {{TBlock::RED * 100, 0, 0, 0, 0.55f},
                        {TBlock::BONUS * 10, TBlock::CHEST_01, 0, 40, 0.55f},
                        {TBlock::BOSS, 0, TBlock::ELITE, 0, 1.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileClass);
    auto b = MakeBox(c.fileClass, 300, 400);
    b->bonus_class = c.bonus_class;
    b->boss_class = c.boss_class;
    b->Group->boss_class = c.boss_class;
    b->Money = c.money;
    b->scale = c.scale;
    b->UpLeft->static_ = 1;
    // The original is unreleased and has a pinned corner. The copy must come out released, with
    // the pin kept and the centre's WaterDrop set.
    b->Released = 0;
    auto copy = b->Copy();
    EXPECT_EQ(copy->class_, b->class_);
    EXPECT_EQ(copy->armor, b->armor);
    EXPECT_EQ(copy->bonus_class, c.bonus_class);
    EXPECT_EQ(copy->boss_class, c.boss_class);
    EXPECT_EQ(copy->Group->boss_class, c.boss_class);
    EXPECT_EQ(copy->Money, c.money);
    EXPECT_EQ(copy->scale, c.scale);
    EXPECT_FLOAT_EQ(copy->Center->radius, 48.0f * c.scale);
    EXPECT_EQ(copy->Released, 1);
    EXPECT_EQ(copy->Group->Released, 1);
    EXPECT_EQ(copy->UpLeft->static_, 1);
    EXPECT_EQ(copy->Center->x, b->Center->x);
    EXPECT_EQ(copy->DownLeft->y, b->DownLeft->y);
    EXPECT_EQ(copy->Center->WaterDrop, 1);
  }
}

TEST_F(BlockFile, SomeLevelsSwapTheirTimeFreezeBoxes) {
  struct Case {
    int gameType, level;
    int class_, bonus_class, armor, money;
  };
  // Under game type 1, a time-freeze bonus line (class 9, bonus_class 6) loads as something else
  // at some levels. Levels 50 and 51 give red and green with one armour, 56 a chest worth 100, and
  // 61 blue with two armour. Level 52, or any level under game type 2, keeps the time freeze.
  const Case cases[] = {{1, 50, TBlock::RED, 0, 1, 0},
                        {1, 51, TBlock::GREEN, 0, 1, 0},
                        {1, 56, TBlock::BONUS, TBlock::CHEST_01, 1, 100},
                        {1, 61, TBlock::BLUE, 0, 2, 0},
                        {1, 52, TBlock::BONUS, TBlock::TIME_FREEZE, 0, 0},
                        {2, 56, TBlock::BONUS, TBlock::TIME_FREEZE, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gameType << "/" << c.level);
    // Blocks are cleared each round, so Count and First see only this case's single load.
    TBlock::ClearBlocks();
    GameScreen->GameType = c.gameType;
    GameScreen->Level = c.level;
    ASSERT_EQ(LoadText("<blocks>\n" + BlockLine("class=\"9\" bonus_class=\"6\" scale=\"0.55\"") + "</blocks>\n"), 1);
    ASSERT_EQ(Count(), 1);
    const auto& b = *BlockList.First();
    EXPECT_EQ(b.class_, c.class_);
    EXPECT_EQ(b.bonus_class, c.bonus_class);
    EXPECT_EQ(b.armor, c.armor);
    EXPECT_EQ(b.max_armor, c.armor);
    EXPECT_EQ(b.Money, c.money);
    EXPECT_EQ(b.Group->class_, c.class_);
  }
}

TEST_F(BlockFile, ABrownieLineMakesTheLevelsBrownie) {
  // Class 11 with boss_class 6 makes the loaded box the level's BrownieBlock, with armour 52
  // whatever the file says.
  ASSERT_EQ(LoadText("<blocks>\n" + BlockLine("class=\"11\" boss_class=\"6\" scale=\"1.2\"") + "</blocks>\n"), 1);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(BrownieBlock.lock(), BlockList.First());
  EXPECT_EQ(BlockList.First()->armor, 52);
  EXPECT_EQ(BlockList.First()->Group->boss_class, 6);
}

TEST_F(BlockFile, BadLinesAreSkippedAndTheRestLoads) {
  struct Case {
    const char* name;
    std::string attrs;
    bool loads;
    const char* message;  // part of the debug line, or ""
  };
  // Each odd line sits between a class 4 box at x 250 and a class 5 box at x 450. A rejected line
  // costs only itself. A repaired one, such as a scale that cannot be used, still loads but leaves
  // a message. An unknown trolley or a huge armoured class loads silently.
  const Case cases[] = {
      {"no class", "scale=\"0.55\"", false, "without a valid class"},
      {"class zero", "class=\"0\" scale=\"0.55\"", false, "without a valid class"},
      {"negative class", "class=\"-30\" scale=\"0.55\"", false, "without a valid class"},
      {"class not a number", "class=\"red\" scale=\"0.55\"", false, "without a valid class"},
      {"unknown bonus", "class=\"9\" bonus_class=\"12\" scale=\"0.55\"", false, "unknown kind 12"},
      {"bonus without kind", "class=\"9\" scale=\"0.55\"", false, "unknown kind 0"},
      {"unknown boss", "class=\"11\" boss_class=\"99\" scale=\"0.55\"", false, "unknown kind 99"},
      {"boss without kind", "class=\"11\" scale=\"0.55\"", true, ""},
      {"no scale", "class=\"2\"", true, "usable scale"},
      {"negative scale", "class=\"2\" scale=\"-1\"", true, "usable scale"},
      {"huge scale", "class=\"2\" scale=\"1e30\"", true, "usable scale"},
      {"nan scale", "class=\"2\" scale=\"nan\"", true, "usable scale"},
      {"unknown trolley", "class=\"2\" scale=\"0.55\" trolley=\"7\"", true, ""},
      {"huge armour", "class=\"2000000000\" scale=\"0.55\"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBlock::ClearBlocks();
    messages_.clear();
    const std::string file = "<blocks>\n" + BlockLine("class=\"4\" scale=\"0.55\"", 250, 400) +
                             BlockLine(c.attrs, 350, 400) + BlockLine("class=\"5\" scale=\"0.55\"", 450, 400) +
                             "</blocks>\n";
    ASSERT_EQ(LoadText(file), 1);
    // Three boxes when the middle line loads, two when it is skipped.
    ASSERT_EQ(Count(), c.loads ? 3 : 2);
    EXPECT_EQ(BlockList.First()->class_, 4);
    EXPECT_EQ(BlockList.Last()->class_, 5);
    EXPECT_FLOAT_EQ(BlockList.Last()->Center->x, 450.0f) << "the lines after a bad one are read";
    if (*c.message) {
      EXPECT_TRUE(Said(c.message)) << c.message;
    } else {
      EXPECT_TRUE(messages_.empty());
    }
    for (const auto& b : BlockList) {
      // Whatever scale a box came with, including repaired ones, ends up in (0, 4].
      EXPECT_GT(b->scale, 0.0f);
      EXPECT_LE(b->scale, 4.0f);
    }
    // A frame with what loaded runs without trouble.
    Frames(2);
    // Two frames must leave finite render positions, so a repaired value cannot turn into NaN on
    // screen.
    for (const auto& b : BlockList) EXPECT_TRUE(std::isfinite(b->RenderX) && std::isfinite(b->RenderY));
  }
  // The boss without its kind draws a health bar of nothing.
  TBlock::ClearBlocks();
  ASSERT_EQ(LoadText("<blocks>\n" + BlockLine("class=\"11\" scale=\"0.55\"") + "</blocks>\n"), 1);
  // A boss line without its kind loads with no max armour, and drawing it must still run.
  EXPECT_EQ(BlockList.First()->max_armor, 0);
  TBlock::DrawBlocks();
}

TEST_F(BlockFile, OddFilesLoadWhatTheyCanAndReportTheRest) {
  struct Case {
    const char* name;
    std::string text;
    int result, boxes;
    const char* message;
  };
  // LoadBlocks returns 1 once the blocks root is read, even if the file is cut short. A stray
  // Center before any block is passed over. An unknown tag stops reading, so the block after it is
  // lost. A centre at 1e30 still loads but is reported. The binary text is given its length so the
  // leading NUL byte is kept.
  const Case cases[] = {
      {"empty", "", 0, 0, "does not begin with a blocks tag"},
      {"other root", "<world>\n" + BlockLine("class=\"2\" scale=\"0.55\""), 0, 0, "does not begin with a blocks tag"},
      {"children first", "<blocks>\n<Center x=\"1\" y=\"2\" static=\"1\"/>\n" + BlockLine("class=\"2\" scale=\"0.55\""),
       1, 1, ""},
      {"cut short", "<blocks>\n  <block class=\"3\" scale=\"0.55\">\n      <UpRight x=\"3", 1, 1, ""},
      {"unknown tag ends it", "<blocks>\n" + BlockLine("class=\"2\" scale=\"0.55\"") + "<junk/>\n" +
                                  BlockLine("class=\"3\" scale=\"0.55\""),
       1, 1, ""},
      {"far position", "<blocks>\n  <block class=\"3\" scale=\"0.55\">\n <Center x=\"1e30\" y=\"5\" static=\"0\"/>\n",
       1, 1, "position out of range"},
      {"binary", std::string("\x00\xff<blocks\x01>\n\x7f<<<>>>\"\"=", 22), 0, 0, "blocks tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBlock::ClearBlocks();
    messages_.clear();
    EXPECT_EQ(LoadText(c.text), c.result);
    EXPECT_EQ(Count(), c.boxes);
    if (*c.message) {
      EXPECT_TRUE(Said(c.message));
    }
    Frames(2);
  }
  messages_.clear();
  // The path overload returns 0 for a missing file and prints its error line.
  EXPECT_EQ(TBlock::LoadBlocks(std::string("no/such/level_blocks.xml")), 0);
  EXPECT_TRUE(Said("[LoadBlocks ERROR] Failed to load the specified path!"));
}

TEST_F(BlockFile, TheXmlFormReadsTheSameBoxes) {
  const std::string text = "<blocks>\n" + BlockLine("class=\"30\" scale=\"0.6\" money=\"5\"") + "<other/>\n" +
                           BlockLine("class=\"9\" bonus_class=\"1\" scale=\"0.55\"", 400) + "</blocks>\n";
  // LoadBlocksNew differs from LoadBlocks on unknown children: <other/> is skipped and the block
  // after it still loads. Class 30 reads as class 3 with one armour, and bonus_class 1 is the
  // explosion bonus.
  ASSERT_EQ(TBlock::LoadBlocksNew(platform::OpenMemory(std::vector<uint8_t>(text.begin(), text.end()))), 1);
  ASSERT_EQ(Count(), 2) << "other children are skipped, not the end";
  EXPECT_EQ(BlockList.First()->class_, 3);
  EXPECT_EQ(BlockList.First()->armor, 1);
  EXPECT_EQ(BlockList.First()->Money, 5);
  EXPECT_FLOAT_EQ(BlockList.First()->Center->x, 300.0f);
  EXPECT_EQ(BlockList.Last()->bonus_class, TBlock::EXPLOSION);
  // A root that is not blocks gives 0 here too.
  EXPECT_EQ(TBlock::LoadBlocksNew(platform::OpenMemory(std::vector<uint8_t>{'<', 'b', '/', '>'})), 0);
}

TEST_F(BlockFile, TheNextColourComesFromTheField) {
  struct Case {
    const char* name;
    int gameType;
    std::vector<int> present;
    int wall = 0, parazite = 0, boss = 0;
    int low, high;      // the range every draw must fall in
    bool onlyPresent;   // every draw is a present colour
  };
  // Taken from the cases: normally any of 1 to 5 comes up, and game type 100 widens the range to
  // 7. Game type 10 with a parasite out reaches 6. A boss in play opens the full range. Draws keep
  // to the field's colours only when enough drawable colours are present: one colour is enough
  // alone but not with the wall standing, and colours 6 to 8 alone count for nothing.
  const Case cases[] = {
      {"thermometer level", 2, {3}, 0, 0, 0, 1, 5, false},
      {"clear level", 1, {2, 4}, 0, 0, 0, 2, 4, true},
      {"wide clear level", 100, {7}, 0, 0, 0, 7, 7, true},
      {"a boss in play", 1, {2, 4}, 0, 0, 1, 1, 5, false},
      {"one colour and the wall", 1, {2}, 1, 0, 0, 1, 5, false},
      {"two colours and the wall", 1, {2, 3}, 1, 0, 0, 2, 3, true},
      {"one colour and a parasite", 10, {6}, 0, 1, 0, 1, 6, false},
      {"only colours it cannot draw", 1, {6, 7}, 0, 0, 0, 1, 5, false},
      {"only parasites", 1, {8}, 0, 0, 0, 1, 5, false},
      {"a boss in a wide level", 100, {2}, 0, 0, 1, 1, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameScreen->GameType = c.gameType;
    for (int& v : ReleasedClasses) v = 0;
    // ReleasedClasses is indexed by class minus one.
    for (int p : c.present) ReleasedClasses[p - 1] = 1;
    ReleasedBlockCount = static_cast<int>(c.present.size());
    WallStanding = static_cast<uint8_t>(c.wall);
    ParaziteInPlay = c.parazite;
    BossInPlay = c.boss;
    int least = 99, most = 0;
    bool absent = false;  // a colour not on the field came up
    // Two hundred draws are relied on to show both ends of the range and, where draws are not
    // restricted, at least one colour absent from the field.
    for (int i = 0; i < 200; ++i) {
      const int k = TBlock::GenerateClass();
      ASSERT_GE(k, c.low);
      ASSERT_LE(k, c.high);
      if (c.onlyPresent) {
        ASSERT_EQ(ReleasedClasses[k - 1], 1) << k;
      }
      least = std::min(least, k);
      most = std::max(most, k);
      absent = absent || ReleasedClasses[k - 1] != 1;
    }
    EXPECT_EQ(least, c.low) << "the whole range comes up";
    EXPECT_EQ(most, c.high);
    EXPECT_EQ(absent, !c.onlyPresent) << "no restriction to the field's colours";
  }
  // WallStanding is global, so it is reset here or later cases would draw as if the wall stood.
  WallStanding = 0;
}

TEST_F(BlockFile, TheHeldBoxTakesAColourStillOnTheField) {
  MakeBox(TBlock::ORANGE, 300, 528);
  MakeBox(TBlock::PURPLE, 400, 528);
  auto held = MakeBox({.cls = TBlock::RED, .x = 390, .y = 100, .released = false, .pinned = true});
  Player->box = held;
  Player->CurrentBlockClass = TBlock::RED;
  Player->NextBlockClass = TBlock::BLUE;
  // One frame recolours the box in the claw to a colour still on the field and redraws the next
  // colour from the field too. The group class, the current class and the handle colour must
  // follow.
  Frame();
  EXPECT_TRUE(held->class_ == TBlock::ORANGE || held->class_ == TBlock::PURPLE) << held->class_;
  EXPECT_EQ(held->Group->class_, held->class_);
  EXPECT_EQ(Player->CurrentBlockClass, held->class_);
  const int next = Player->NextBlockClass;
  EXPECT_TRUE(next == TBlock::ORANGE || next == TBlock::PURPLE) << next;
  EXPECT_EQ(Player->Handle->Color, BlockClassColor(next));

  // With only colours the level cannot draw, the held box keeps its colour.
  TBlock::ClearBlocks();
  MakeBox(TBlock::SKY, 300, 528);
  held = MakeBox({.cls = TBlock::RED, .x = 390, .y = 100, .pinned = true});
  // Released is cleared after creation so this box counts as held, like the first one.
  held->Released = 0;
  Player->box = held;
  Player->NextBlockClass = TBlock::BLUE;
  Frame();
  // With only a sky box on the field, which the level cannot draw, nothing is changed: the held
  // box stays red and the next colour stays blue.
  EXPECT_EQ(held->class_, TBlock::RED);
  EXPECT_EQ(Player->NextBlockClass, TBlock::BLUE);

  TBlock::ClearBlocks();
  // Clearing the blocks also empties the claw, so Player->box does not keep a removed box.
  EXPECT_EQ(Player->box, nullptr) << "the claw lets go of a cleared box";
}

TEST_F(BlockFile, ABonusOrBossInTheClawKeepsItsKind) {
  struct Case {
    int class_, bonus_class, boss_class;
    bool nextRedrawn;  // a boss, even in the claw, is in play and keeps every colour
  };
  // A bonus in the claw keeps its kind while the next colour is still redrawn from the field. A
  // boss keeps its kind too, but being in play it leaves the next colour at blue.
  const Case cases[] = {{TBlock::BONUS, TBlock::ICE, 0, true}, {TBlock::BOSS, 0, TBlock::EVIL_YETI, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.class_);
    TBlock::ClearBlocks();
    MakeBox(TBlock::ORANGE, 300, 528);
    MakeBox(TBlock::PURPLE, 400, 528);
    auto held = MakeBox({.cls = TBlock::RED, .x = 390, .y = 100, .released = false, .pinned = true});
    // Box and group are set together, since the frame is expected to keep the two classes equal.
    held->class_ = held->Group->class_ = c.class_;
    held->bonus_class = c.bonus_class;
    held->boss_class = c.boss_class;
    Player->box = held;
    Player->NextBlockClass = TBlock::BLUE;
    Frame();
    EXPECT_EQ(held->class_, c.class_) << "no colour of the field stands for it";
    EXPECT_EQ(held->Group->class_, c.class_);
    const int next = Player->NextBlockClass;
    if (c.nextRedrawn) {
      EXPECT_TRUE(next == TBlock::ORANGE || next == TBlock::PURPLE) << "the next colour is still redrawn: " << next;
    } else {
      EXPECT_EQ(next, TBlock::BLUE);
    }
  }
}
