// The resource manager and the binding of resources to globals, on small resource lists and
// data files written into a fresh working folder.
#include "framework/media/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/core/random.h"
#include "framework/files/log.h"
#include "framework/files/pak.h"
#include "framework/media/bmfont.h"
#include "framework/media/particles.h"
#include "platform/message_box.h"
#include "reset_rooms.h"
#include "test_env.h"
#include "framework/media/resource_bindings.h"

using namespace kelp;

namespace {

// Fills every pixel with one ARGB colour and creates the parent folders first, since SavePixmapPNG
// is given a path under "data/" that may not exist yet. The ASSERT_TRUE here only leaves this
// helper on failure, so the calling test keeps running.
void SavePng(const std::string& path, int w, int h, uint32_t argb) {
  platform::Pixmap p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.WritePixel(x, y, argb);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(platform::SavePixmapPNG(p, path));
}

// Little-endian encoding, low byte first, of the lowest `bytes` bytes of v. For example, Le(16, 4)
// gives the bytes 0x10, 0, 0, 0.
std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 255);
  return s;
}

// A short 16-bit stereo PCM WAV file.
std::string Wav(int frames) {
  // Four bytes per frame: two channels of 16-bit samples. For Wav(16) the data chunk is 64 bytes
  // and the RIFF size field is 36 + 64 = 100.
  const uint32_t data = static_cast<uint32_t>(frames) * 4;
  // The fmt chunk holds format 1 (PCM), 2 channels, 22050 frames a second, 22050 * 4 bytes a
  // second, a block of 4 bytes and 16 bits per sample. Every sample is zero.
  return "RIFF" + Le(36 + data, 4) + "WAVE" + "fmt " + Le(16, 4) + Le(1, 2) + Le(2, 2) + Le(22050, 4) +
         Le(22050 * 4, 4) + Le(4, 2) + Le(16, 2) + "data" + Le(data, 4) + std::string(data, '\0');
}

// A minimal effect file. Its GenSpeed of 10 is what the loading tests read back from the loaded
// effect.
const char* const kEffect = R"(<effect><GenSpeed value="10"/><LifeTime min="100" max="100"/></effect>)";
// A one-glyph font with no pages. Its lineHeight of 9 shows up as the loaded font's Height.
const char* const kFont =
    R"(<font><common lineHeight="9" pages="0"/><chars count="1"><char id="65" xadvance="5"/></chars></font>)";

// Each test runs with a fresh temporary folder as the working directory, so relative paths such as
// "data/a.png" and "res.xml" resolve inside it. Message boxes are recorded instead of shown.
class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs in both SetUp and TearDown. Counts such as the eight entries checked below assume the
    // resource list holds only what the test itself reads.
    testsupport::ResetMediaRooms();
    // Kept so that TearDown can step out of the temporary folder before dir_ is destroyed.
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    // A fixed seed, so random picks among entries that share an id repeat from run to run.
    SeedRnd(99);
    // The handler returns 0 at once, so no dialog blocks the test. Tests compare boxes_ against
    // the exact texts and their order.
    platform::SetMessageBoxHandler([this](const std::string&, const std::string& text, platform::MessageButtons) {
      boxes_.push_back(text);
      return 0;
    });
    std::filesystem::create_directories("log");
    // The log goes into the temporary folder, where LogText reads log.xml back.
    ASSERT_TRUE(OpenLog(dir_.path() + "/log"));
  }
  void TearDown() override {
    // Cleared before the fixture goes away, because the handler captures `this`.
    platform::SetMessageBoxHandler(nullptr);
    testsupport::ResetMediaRooms();
    std::filesystem::current_path(old_);
  }

  std::string LogText() { return testenv::ReadFile(dir_.path() + "/log/log.xml"); }

  // Copies the manager's list so that entries can be indexed in registration order.
  std::vector<Ref<TRes>> All() {
    std::vector<Ref<TRes>> v;
    for (const auto& r : ResManager->Resources) v.push_back(r);
    return v;
  }

  // Registers the list text as "res.xml".
  void ReadList(const std::string& xml) {
    // ReadResourceList gets the relative name and finds the file because the working directory is
    // dir_. It returns true even for a list that is cut short.
    testenv::WriteFile(dir_ / "res.xml", xml);
    ASSERT_TRUE(ReadResourceList("res.xml"));
  }

  testenv::TempDir dir_;
  std::filesystem::path old_;
  std::vector<std::string> boxes_;
};

}  // namespace

// Tag and attribute names match in any case, and ids and paths are stored in lower case.
// setdefaults path and idprefix values carry on until changed within their group, and a new group
// starts without them. A path of "#NONE#" leaves the earlier path in place. Unknown tags and
// groups nested inside another element are not registered.
TEST_F(Resources, ListRegistersEntriesWithGroupDefaultsWithoutLoading) {
  ReadList(R"(<?xml version="1.0" ?>
<reslist>
  <Resources ID="Init">
    <setdefaults path="data/img/" idprefix="IMAGE_"/>
    <IMAGE ID="Loading_Full" PATH="Full.PNG" midhandle="1" mipmapped="1"/>
    <image id="HANDLED" path="h.png" handlex="3" handley="4" mask="h_mask.png"/>
    <setdefaults idprefix="FX_"/>
    <effect id="SPARK" path="spark.xml"/>
    <setdefaults path="#NONE#" idprefix="SND_"/>
    <sound id="CLICK" path="click.wav" loop="1"/>
    <bmfont id="FONT" path="f.xml"/>
    <animimage id="STRIP" path="s.png" width="8" height="9" frames="3"/>
    <unknown id="X" path="x"/>
  </Resources>
  <resources id="Music">
    <music id="MUSIC_MENU" path="menu.ogg"/>
    <image id="PLAIN" path="plain.png"/>
  </resources>
  <other><resources id="Nested"><image id="NO" path="no.png"/></resources></other>
</reslist>
)");
  auto all = All();
  // Six entries from Init (the seven tags minus the unknown one) and two from Music. The Nested
  // group adds none.
  ASSERT_EQ(all.size(), 8u);
  struct Want {
    const char* name;
    const char* file;
    const char* scope;
  };
  const Want want[] = {
      {"image_loading_full", "data/img/full.png", "init"}, {"image_handled", "data/img/h.png", "init"},
      {"fx_spark", "data/img/spark.xml", "init"},          {"snd_click", "data/img/click.wav", "init"},
      {"snd_font", "data/img/f.xml", "init"},              {"snd_strip", "data/img/s.png", "init"},
      {"music_menu", "menu.ogg", "music"},                 {"plain", "plain.png", "music"},
  };
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]->Name, want[i].name) << i;
    EXPECT_EQ(all[i]->FileName, want[i].file) << i;
    EXPECT_EQ(all[i]->Scope, want[i].scope) << i;
    // Reading the list only registers the entries; no file is opened yet.
    EXPECT_FALSE(all[i]->Loaded()) << i;
  }
  auto full = As<TResImage>(all[0]);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->MidHandle, 1);
  EXPECT_EQ(full->Mipmapped, 1);
  EXPECT_EQ(full->Mask, "data/img/0");  // the default mask "0" behind the default path
  // A mask given in the list gets the group's default path in front of it, just as the picture
  // path does.
  auto handled = As<TResImage>(all[1]);
  EXPECT_EQ(handled->HandleX, 3);
  EXPECT_EQ(handled->HandleY, 4);
  EXPECT_EQ(handled->Mask, "data/img/h_mask.png");
  ASSERT_TRUE(As<TResEffect>(all[2]));
  EXPECT_EQ(As<TResSound>(all[3])->Loop, 1);
  // With no size attribute, a bmfont entry gets a Size of 12.
  EXPECT_EQ(As<TResImageFont>(all[4])->Size, 12);
  auto strip = As<TResAnimImage>(all[5]);
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->FrameWidth, 8);
  EXPECT_EQ(strip->FrameHeight, 9);
  EXPECT_EQ(strip->FramesNum, 3);
  // With no animspeed attribute, AnimSpeed is -1.
  EXPECT_EQ(strip->AnimSpeed, -1);
  ASSERT_TRUE(As<TResMusic>(all[6]));
}

// A list whose root element is itself a group registers nothing, yet still counts as read.
TEST_F(Resources, ListWithoutGroupsOrFileRegistersNothing) {
  ReadList(R"(<resources id="Init"><image id="A" path="a.png"/></resources>)");
  EXPECT_EQ(ResManager->Resources.Count(), 0u);
  // A missing file returns false, registers nothing and logs the name.
  EXPECT_FALSE(ReadResourceList("none.xml"));
  EXPECT_EQ(ResManager->Resources.Count(), 0u);
  EXPECT_NE(LogText().find("resource list not found: none.xml"), std::string::npos);
  // A cut-off list registers what was read and says so.
  ReadList(R"(<list><resources id="Init"><image id="A" path="a.png"/><image id="B")");
  // Both images of the cut-off list are registered, including "B", whose tag never closes.
  EXPECT_EQ(ResManager->Resources.Count(), 2u);
  EXPECT_NE(LogText().find("resource list cut short: res.xml"), std::string::npos);
}

// The two scopes hold three and four entries. The loading panel adds up their counts and reports
// progress across both LoadScope calls.
TEST_F(Resources, ScopeLoadsInOrderWithProgressBeforeEachAndLogs) {
  SavePng("data/a.png", 4, 2, 0xFF102030u);
  SavePng("data/b.png", 6, 4, 0xFF102030u);
  SavePng("data/strip.png", 12, 5, 0xFF00FF00u);
  testenv::WriteFile("data/spark.xml", kEffect);
  testenv::WriteFile("data/font.xml", kFont);
  testenv::WriteFile("data/click.wav", Wav(16));
  ReadList(R"(<list>
  <resources id="Menu">
    <image id="IMAGE_A" path="data/a.png" midhandle="1"/>
    <image id="IMAGE_B" path="data/b.png" handlex="1" handley="2"/>
    <animimage id="IMAGE_STRIP" path="data/strip.png" width="4" height="5" frames="3" animspeed="80"/>
  </resources>
  <resources id="Map">
    <effect id="EFFECT_SPARK" path="data/spark.xml"/>
    <bmfont id="FONT_X" path="data/font.xml"/>
    <sound id="SOUND_CLICK" path="data/click.wav"/>
    <music id="MUSIC_MAP" path="data/map.ogg"/>
  </resources>
</list>)");
  std::vector<std::pair<float, int>> progress;  // percent, resources loaded at the call
  // Records the percentage passed in and how many entries were already loaded at that moment.
  ResManager->DrawLoading = [&](float pos) {
    int loaded = 0;
    for (const auto& r : ResManager->Resources) loaded += r->Loaded();
    progress.push_back({pos, loaded});
  };
  ResManager->ResetLoadingPanel();
  // Scope names match in any case here: "MENU" and "map" find "Menu" and "Map".
  ResManager->LoadingPanelAddScope("MENU");
  ResManager->LoadingPanelAddScope("map");
  // 3 + 4 entries.
  EXPECT_EQ(ResManager->LoadingMax, 7);
  ResManager->LoadScope("Menu");
  ResManager->LoadScope("Map");
  // Cleared because the callback refers to `progress`, a local of this test.
  ResManager->DrawLoading = nullptr;
  ASSERT_EQ(progress.size(), 7u);
  for (size_t i = 0; i < progress.size(); ++i) {
    // Call i reports (i + 1) / 7 of the whole, already counting the resource about to load. For
    // example, the third call (i = 2) reports 300 / 7 ≈ 42.857 while two resources are loaded.
    EXPECT_NEAR(progress[i].first, 100.0f * (i + 1) / 7, 1e-3) << i;
    EXPECT_EQ(progress[i].second, static_cast<int>(i)) << "called before resource " << i << " loads";
  }
  EXPECT_NEAR(ResManager->LoadingPos, 100.0f, 1e-3);

  // Lookups ignore case. midhandle puts the handle at the centre: 4x2 gives (2, 1).
  platform::ImageRef a = ResManager->GetImage("image_a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->HandleX(), 2.0f);
  EXPECT_EQ(a->HandleY(), 1.0f);
  platform::ImageRef b = ResManager->GetImage("Image_B");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->HandleX(), 1.0f);
  EXPECT_EQ(b->HandleY(), 2.0f);
  platform::ImageRef strip = ResManager->GetImage("IMAGE_STRIP");
  ASSERT_TRUE(strip);
  // The 12-pixel-wide strip cut into cells 4 wide gives 3 frames of width 4.
  EXPECT_EQ(strip->Frames(), 3);
  EXPECT_EQ(strip->Width(), 4);
  EXPECT_EQ(As<TResAnimImage>(ResManager->GetRes("IMAGE_STRIP"))->AnimSpeed, 80);
  Ref<TEffect> spark = ResManager->GetEffect("EFFECT_SPARK");
  ASSERT_TRUE(spark);
  EXPECT_EQ(spark->GenSpeed, 10.0f);
  Ref<TBMFont> font = ResManager->GetBMFont("FONT_X");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Height, 9);
  platform::SoundRef click = ResManager->GetSound("SOUND_CLICK");
  ASSERT_TRUE(click);
  // A music entry keeps its path. data/map.ogg was never written, yet the lookup still returns the
  // path.
  EXPECT_EQ(ResManager->GetMusic("MUSIC_MAP"), "data/map.ogg");
  EXPECT_TRUE(boxes_.empty());

  const std::string log = LogText();
  // Scope names appear lower-cased, with two spaces after "scope".
  EXPECT_NE(log.find("<message>load scope  \"menu\" finished. </message>"), std::string::npos) << log;
  EXPECT_NE(log.find("<message>load scope  \"map\" finished. </message>"), std::string::npos) << log;

  // Loading again makes new pictures, effects and fonts, but keeps sounds and music.
  ResManager->LoadScope("menu");
  ResManager->LoadScope("map");
  EXPECT_NE(ResManager->GetImage("IMAGE_A"), a);
  EXPECT_NE(ResManager->GetEffect("EFFECT_SPARK"), spark);
  EXPECT_NE(ResManager->GetBMFont("FONT_X"), font);
  // The same SoundRef comes back after the reload, while the other kinds are checked for new
  // objects.
  EXPECT_EQ(ResManager->GetSound("SOUND_CLICK"), click);

  // Unloading empties the scope; objects held elsewhere stay alive.
  ResManager->UnLoadScope("Map");
  // Lookups that miss print "Not found" plus the lower-cased id to standard output. This captures
  // those lines so they can be compared.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ResManager->GetEffect("EFFECT_SPARK"));
  EXPECT_EQ(ResManager->GetMusic("MUSIC_MAP"), "");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Not found effect_spark\nNot found music_map\n");
  // The effect object is still readable through the test's own `spark` reference.
  EXPECT_EQ(spark->GenSpeed, 10.0f);
  // Unloading Map leaves the Menu scope loaded.
  EXPECT_TRUE(ResManager->GetImage("IMAGE_A"));
  EXPECT_NE(LogText().find("<message>unload scope  \"map\" finished. </message>"), std::string::npos);

  // A scope with no entries still logs.
  ResManager->LoadScope("Nothing");
  EXPECT_NE(LogText().find("load scope  \"nothing\" finished. "), std::string::npos);
}

// The intro comic's scope let go frees its pictures, decoded or not; the
// pictures of another scope stay.
TEST_F(Resources, AScopeLetGoFreesItsPictures) {
  SavePng("data/page.png", 8, 6, 0xFF336699u);
  SavePng("data/strip.png", 12, 5, 0xFF00FF00u);
  SavePng("data/menu.png", 4, 4, 0xFF102030u);
  ReadList(R"(<list>
  <resources id="Comics">
    <image id="IMAGE_PAGE" path="data/page.png"/>
    <animimage id="IMAGE_STRIP" path="data/strip.png" width="4" height="5" frames="3"/>
  </resources>
  <resources id="Menu"><image id="IMAGE_MENU" path="data/menu.png"/></resources>
</list>)");
  // A baseline, since the count is global to the platform layer.
  const size_t before = platform::DecodedPictureCount();
  ResManager->LoadScope("Menu");
  ResManager->LoadScope("Comics");
  // Weak pointers, so the test holds no reference of its own. Their expiry later shows that the
  // manager held the only ones.
  std::weak_ptr<platform::Image> page = ResManager->GetImage("IMAGE_PAGE"),
                                 strip = ResManager->GetImage("IMAGE_STRIP");
  const platform::ImageRef menu = ResManager->GetImage("IMAGE_MENU");
  ASSERT_FALSE(page.expired());
  ASSERT_TRUE(menu);
  EXPECT_EQ(page.lock()->Frame(0)->ReadPixel(1, 1), 0xFF336699u);
  EXPECT_EQ(menu->Frame(0)->ReadPixel(1, 1), 0xFF102030u);
  // Only the page and the menu picture have been decoded, by the ReadPixel calls above. The strip
  // has not been touched.
  EXPECT_EQ(platform::DecodedPictureCount(), before + 2);
  ResManager->UnLoadScope("Comics");
  EXPECT_TRUE(page.expired());
  EXPECT_TRUE(strip.expired()) << "never decoded, freed all the same";
  // Only the menu picture, still held by `menu`, remains decoded.
  EXPECT_EQ(platform::DecodedPictureCount(), before + 1);
  EXPECT_TRUE(ResManager->GetImage("IMAGE_MENU"));
}

// All three entries end up under the id "music_x", because ids are lower-cased when registered.
TEST_F(Resources, LookupsPickAmongDuplicatesAndCheckTheKind) {
  ReadList(R"(<list><resources id="Init">
    <music id="MUSIC_X" path="one.ogg"/>
    <music id="MUSIC_X" path="two.ogg"/>
    <music id="music_x" path="three.ogg"/>
  </resources></list>)");
  ResManager->LoadScope("Init");
  std::map<std::string, int> seen;
  // Each lookup picks one matching entry at random. Over 300 draws, each of the three paths is
  // expected about 100 times, and the test requires more than 60 each.
  for (int i = 0; i < 300; ++i) ++seen[ResManager->GetMusic("Music_X")];
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& [path, n] : seen) EXPECT_GT(n, 60) << path;

  testing::internal::CaptureStdout();
  // An id that exists but holds another kind gives null without a "Not found" line, as the
  // captured output below shows.
  EXPECT_FALSE(ResManager->GetImage("MUSIC_X"));  // another kind
  EXPECT_FALSE(ResManager->GetSound("MUSIC_X"));
  EXPECT_EQ(ResManager->GetMusic("MUSIC_Unknown"), "");
  EXPECT_FALSE(ResManager->GetRes("Image_Unknown"));
  EXPECT_FALSE(ResManager->GetImage("IMAGE_NONE"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Not found music_unknown\nNot found image_unknown\nNot found image_none\n");
}

// A failed entry raises a message box and leaves its resource null. The boxes follow the entries'
// order in the list, and IMAGE_OK raises none.
TEST_F(Resources, MissingFilesGiveMessageErrorAndNullResource) {
  SavePng("data/ok.png", 2, 2, 0xFFFFFFFFu);
  ReadList(R"(<list><resources id="Init">
    <setdefaults path="data/"/>
    <image id="IMAGE_GONE" path="gone.png"/>
    <animimage id="IMAGE_NOFRAMES" path="ok.png" width="2" height="2"/>
    <animimage id="IMAGE_TOOMANY" path="ok.png" width="2" height="2" frames="9"/>
    <effect id="EFFECT_GONE" path="gone.xml"/>
    <bmfont id="FONT_GONE" path="gone.xml"/>
    <sound id="SOUND_GONE" path="gone.wav"/>
    <image id="IMAGE_OK" path="ok.png"/>
  </resources></list>)");
  ResManager->LoadScope("init");
  // A file that is there but cannot be used (here a strip it does not hold) says so.
  EXPECT_EQ(boxes_, (std::vector<std::string>{"data/gone.png not found", "data/ok.png is damaged",
                                              "data/ok.png is damaged", "data/gone.xml not found",
                                              "Font not found: data/gone.xml", "data/gone.xml not found",
                                              "data/gone.wav not found"}));
  const std::string log = LogText();
  EXPECT_NE(log.find("<error>data/gone.png not found</error>"), std::string::npos) << log;
  EXPECT_NE(log.find("<error>data/gone.wav not found</error>"), std::string::npos) << log;
  // The frameless strip also leaves a reason in the log.
  EXPECT_NE(log.find("animation strip without frames"), std::string::npos) << log;
  // Captured and dropped, so any lines printed for these lookups stay out of the test output.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ResManager->GetImage("IMAGE_GONE"));
  EXPECT_FALSE(ResManager->GetImage("IMAGE_NOFRAMES"));
  EXPECT_FALSE(ResManager->GetSound("SOUND_GONE"));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(ResManager->GetImage("IMAGE_OK"));

  // Files that are there but broken: a null resource too.
  testenv::WriteFile("data/cut.xml", "<effect><GenSpeed value=\"3\"/>");
  testenv::WriteFile("data/junk.png", "not a picture");
  testenv::WriteFile("data/junk.wav", "RIFF....WAVEjunk");
  // Reading a second list adds to the entries already registered, so the check below keeps to the
  // "bad" scope. The scope name is lower-cased.
  ReadList(R"(<list><resources id="Bad">
    <effect id="EFFECT_CUT" path="data/cut.xml"/>
    <bmfont id="FONT_CUT" path="data/cut.xml"/>
    <image id="IMAGE_JUNK" path="data/junk.png"/>
    <sound id="SOUND_JUNK" path="data/junk.wav"/>
  </resources></list>)");
  boxes_.clear();
  ResManager->LoadScope("bad");
  // One box for each of the four broken entries.
  EXPECT_EQ(boxes_.size(), 4u);
  for (const auto& r : ResManager->Resources) {
    if (r->Scope == "bad") {
      EXPECT_FALSE(r->Loaded()) << r->Name;
    }
  }
}

// The mask's blue channel sets the alpha. The new alpha is (a ^ 0xFF) ^ blue, so an opaque pixel
// (0xFF ^ 0xFF = 0) takes the blue as it is.
TEST_F(Resources, MaskedImagesTakeAlphaFromTheMaskBlue) {
  // Colour: opaque on the left column, half transparent on the right.
  platform::Pixmap color(2, 2);
  color.WritePixel(0, 0, 0xFF112233u);
  color.WritePixel(0, 1, 0xFF112233u);
  color.WritePixel(1, 0, 0x80445566u);
  color.WritePixel(1, 1, 0x80445566u);
  std::filesystem::create_directories("data");
  ASSERT_TRUE(platform::SavePixmapPNG(color, "data/pic.png"));
  ASSERT_TRUE(platform::SavePixmapPNG(color, "data/plain.png"));
  ASSERT_TRUE(platform::SavePixmapPNG(color, "data/small.png"));
  platform::Pixmap mask(2, 2);
  mask.WritePixel(0, 0, 0xFF0000C0u);
  mask.WritePixel(0, 1, 0xFFFFFF00u);
  mask.WritePixel(1, 0, 0xFF000010u);
  mask.WritePixel(1, 1, 0xFF0000FFu);
  // A mask named after the picture with "_" before the extension is used for IMAGE_PIC without any
  // mask attribute.
  ASSERT_TRUE(platform::SavePixmapPNG(mask, "data/pic_.png"));  // the companion
  std::filesystem::create_directories("data/m.v2");
  ASSERT_TRUE(platform::SavePixmapPNG(mask, "data/m.v2/alpha.png"));
  SavePng("data/tiny_mask.png", 1, 1, 0xFF0000FFu);

  ReadList(R"(<list><resources id="Init">
    <image id="IMAGE_PIC" path="data/pic.png"/>
    <image id="IMAGE_EXPLICIT" path="data/plain.png" mask="data/m.v2/alpha.png"/>
    <image id="IMAGE_DOTTED_FOLDER" path="data/plain.png" mask="data/m.v2/0"/>
    <image id="IMAGE_SMALL_MASK" path="data/small.png" mask="data/tiny_mask.png"/>
    <image id="IMAGE_NO_MASK" path="data/small.png" mask="data/missing.png"/>
  </resources></list>)");
  ResManager->LoadScope("Init");
  for (const char* id : {"IMAGE_PIC", "IMAGE_EXPLICIT"}) {
    platform::ImageRef image = ResManager->GetImage(id);
    ASSERT_TRUE(image) << id;
    // Combined on first use, as plain pictures are decoded; a made picture's handle.
    EXPECT_FALSE(image->Decoded()) << id;
    EXPECT_EQ(image->HandleX(), 0.0f) << id;
    const platform::Pixmap& p = *image->Frame(0);
    // Mask (0,0) has blue 0xC0, so the alpha becomes 0xC0.
    EXPECT_EQ(p.ReadPixel(0, 0), 0xC0112233u) << id;  // opaque colour: alpha = mask blue
    // Mask (0,1) has blue 0, so the alpha becomes 0.
    EXPECT_EQ(p.ReadPixel(0, 1), 0x00112233u) << id;
    // 0x80 ^ 0xFF = 0x7F, then ^ 0x10 = 0x6F.
    EXPECT_EQ(p.ReadPixel(1, 0), (uint32_t((0x80 ^ 0xFF) ^ 0x10) << 24) | 0x445566u) << id;
    // 0x7F ^ 0xFF = 0x80.
    EXPECT_EQ(p.ReadPixel(1, 1), (uint32_t((0x80 ^ 0xFF) ^ 0xFF) << 24) | 0x445566u) << id;
  }
  // A mask path whose folder has a dot but the file no extension is no mask.
  platform::ImageRef plain = ResManager->GetImage("IMAGE_DOTTED_FOLDER");
  ASSERT_TRUE(plain);
  // The alpha stays 0xFF because no mask was applied.
  EXPECT_EQ(plain->Frame(0)->ReadPixel(0, 0), 0xFF112233u);
  // Beyond a smaller mask the alpha counts as from mask 0.
  platform::ImageRef small = ResManager->GetImage("IMAGE_SMALL_MASK");
  ASSERT_TRUE(small);
  // Inside the 1x1 mask the blue is 0xFF, so an opaque pixel gets alpha 0xFF.
  EXPECT_EQ(small->Frame(0)->ReadPixel(0, 0) >> 24, 0xFFu);
  // (0,1) lies outside the 1x1 mask, so it counts as blue 0 and the alpha becomes 0.
  EXPECT_EQ(small->Frame(0)->ReadPixel(0, 1) >> 24, 0u);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"LoadMaskedImage failed: mask not found", "data/small.png is damaged"}));
  boxes_.clear();
  // Each call raises one box with its own function name.
  EXPECT_FALSE(LoadMaskedImage("data/none.png", "data/pic_.png"));
  EXPECT_FALSE(LoadMaskedImageAnim("data/none.png", "data/pic_.png", 1, 1, 0, 1));
  EXPECT_EQ(boxes_, (std::vector<std::string>{"LoadMaskedImage failed: color not found",
                                              "LoadMaskedImageAnim failed: color not found"}));

  // An animation strip with a companion mask: cells cut from the masked picture.
  platform::ImageRef anim = LoadMaskedImageAnim("data/pic.png", "data/pic_.png", 1, 2, 1, 1);
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->Frames(), 1);
  // The expected value is the masked picture's pixel (1,1), so the cell taken lies in the right
  // column.
  EXPECT_EQ(anim->Frame(0)->ReadPixel(0, 1), (uint32_t((0x80 ^ 0xFF) ^ 0xFF) << 24) | 0x445566u);
  EXPECT_FALSE(LoadMaskedImageAnim("data/pic.png", "data/pic_.png", 1, 2, 1, 5));  // too few cells
}

namespace {

// Namespace-scope globals that BindTable writes to. Tests set them back to null at the end so that
// objects do not carry over into later tests.
platform::ImageRef gLoading, gFlash;
Ref<TBMFont> gComics, gPopup;
Ref<TEffect> gSalute;

// Each row names a kind, an id and, in the slot for that kind, the global to fill. Rows without a
// global get no pointer.
const TBinding kTable[] = {
    {BIND_IMAGE, "IMAGE_LOADING_FULL", &gLoading},
    {BIND_IMAGE, "IMAGE_FLASH", &gFlash},
    {BIND_IMAGE, "IMAGE_SKY"},
    {BIND_FONT, "FONT_COMICS", nullptr, &gComics},
    {BIND_FONT, "FONT_POPUP", nullptr, &gPopup},
    {BIND_EFFECT, "EFFECT_SALUTE", nullptr, nullptr, &gSalute},
    {BIND_EFFECT, "EFFECT_STARS_02_CHILD"},
    {BIND_EFFECT, "EFFECT_RAIN"},
};

}  // namespace

// IMAGE_LOADING_FULL, FONT_POPUP and EFFECT_RAIN are not in the list, while every other row's id
// is.
TEST_F(Resources, BindersStoreObjectsAndLeaveMissingIdsNull) {
  SavePng("data/flash.png", 2, 2, 0xFFFFFFFFu);
  testenv::WriteFile("data/fx.xml", kEffect);
  testenv::WriteFile("data/font.xml", kFont);
  ReadList(R"(<list><resources id="Init">
    <image id="IMAGE_FLASH" path="data/flash.png"/>
    <image id="IMAGE_SKY" path="data/flash.png"/>
    <bmfont id="FONT_COMICS" path="data/font.xml"/>
    <effect id="EFFECT_SALUTE" path="data/fx.xml"/>
    <effect id="EFFECT_STARS_02_CHILD" path="data/fx.xml"/>
  </resources></list>)");
  ResManager->LoadScope("Init");
  // Its id is not registered, so binding must replace this object with null.
  gLoading = platform::CreateImage(1, 1);  // a stale object is released
  std::vector<TResData> kept;
  testing::internal::CaptureStdout();
  BindTable(kTable, kept);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(gFlash);
  EXPECT_TRUE(gComics);
  EXPECT_TRUE(gSalute);
  EXPECT_FALSE(gLoading);
  EXPECT_FALSE(gPopup);
  // Every row was tried: misses are printed, found ids are not.
  EXPECT_NE(out.find("Not found image_loading_full\n"), std::string::npos);
  EXPECT_NE(out.find("Not found effect_rain\n"), std::string::npos);
  EXPECT_EQ(out.find("Not found image_flash\n"), std::string::npos);
  EXPECT_EQ(out.find("Not found image_sky\n"), std::string::npos);
  EXPECT_EQ(out.find("Not found effect_stars_02_child\n"), std::string::npos);
  // Rows without a global are kept by the table.
  EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](const TResData& d) { return d.index() != 0; }), 2);

  // The binding outlives the scope.
  Ref<TEffect> salute = gSalute;
  ResManager->UnLoadScope("Init");
  // The global still holds the same object after its scope is unloaded.
  EXPECT_EQ(gSalute, salute);
  // Reset so these objects do not reach other tests through the globals.
  gFlash = nullptr;
  gComics = nullptr;
  gSalute = nullptr;
}

// Two entries share IMAGE_FLASH. The 2x2 and 3x3 pictures tell them apart by width.
TEST_F(Resources, AnIdRegisteredTwiceBindsEitherEntry) {
  SavePng("data/one.png", 2, 2, 0xFFFFFFFFu);
  SavePng("data/two.png", 3, 3, 0xFFFFFFFFu);
  ReadList(R"(<list><resources id="Init">
    <image id="IMAGE_FLASH" path="data/one.png"/>
    <image id="IMAGE_FLASH" path="data/two.png"/>
  </resources></list>)");
  ResManager->LoadScope("Init");
  std::set<int> widths;
  std::vector<TResData> kept;
  testing::internal::CaptureStdout();  // the other rows' "Not found" lines
  // Reseeding before each bind makes the pick vary. Forty seeds are expected to reach both
  // entries.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SeedRnd(seed);
    BindTable(kTable, kept);
    ASSERT_TRUE(gFlash) << seed;
    widths.insert(gFlash->Width());
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(widths, (std::set<int>{2, 3}));
  gFlash = nullptr;
}

// A scope read ahead on the picture worker loads as one read where it stands:
// the same pictures with the same handles, the same messages in the scope's
// order for a missing, a damaged or a frameless picture, masked ones alike.
TEST_F(Resources, AScopeReadAheadLoadsAsOneReadInPlace) {
  SavePng("data/a.png", 4, 2, 0xFF102030u);
  SavePng("data/strip.png", 6, 2, 0xFF405060u);
  SavePng("data/pic.png", 2, 2, 0xFF112233u);
  SavePng("data/pic_.png", 2, 2, 0xFF000080u);  // the companion mask
  testenv::WriteFile("data/junk.png", "not a picture");
  testenv::WriteFile("data/s.wav", Wav(100));
  testenv::WriteFile("data/junk.wav", "RIFF....WAVEjunk");
  ReadList(R"(<list><resources id="Menu">
    <setdefaults path="data/"/>
    <image id="IMAGE_A" path="a.png" handlex="1" handley="2"/>
    <image id="IMAGE_GONE" path="gone.png"/>
    <animimage id="IMAGE_STRIP" path="strip.png" width="2" height="2" frames="3" midhandle="1"/>
    <sound id="SOUND_GONE" path="gone.wav"/>
    <sound id="SOUND_LOOP" path="s.wav" loop="1"/>
    <image id="IMAGE_JUNK" path="junk.png"/>
    <sound id="SOUND_JUNK" path="junk.wav"/>
    <animimage id="IMAGE_NOFRAMES" path="strip.png" width="2" height="2"/>
    <image id="IMAGE_PIC" path="pic.png"/>
    <image id="IMAGE_MASK_GONE" path="a.png" mask="gone_mask.png"/>
  </resources></list>)");
  struct Loaded {
    std::vector<std::string> boxes;
    std::map<std::string, std::vector<uint32_t>> pixels;  // per id: handle, size and each pixel
  };
  // Loads the scope with or without reading ahead and decoding first. It then records the boxes
  // plus, per id, a sound's frame count and loop flag, or a picture's handle, frame count and
  // every pixel. It unloads every entry at the end so the next run starts from files again.
  const auto load = [&](bool ahead, bool decode) {
    boxes_.clear();
    if (ahead) ResManager->ReadAhead("MENU");
    if (decode) {
      constexpr const char* kIds[] = {"IMAGE_A", "IMAGE_STRIP"};
      // Spins until DecodeReadAhead returns true. Both ids are given in upper case, and the scope
      // name as "menu".
      while (!ResManager->DecodeReadAhead("menu", kIds)) {
      }
    }
    ResManager->LoadScope("Menu");
    Loaded out;
    out.boxes = boxes_;
    for (const auto& res : ResManager->Resources) {
      if (const auto* sound = std::get_if<platform::SoundRef>(&res->Data))
        out.pixels[res->Name] = {uint32_t((*sound)->Frames()), uint32_t((*sound)->Loop())};
      const auto* image = std::get_if<platform::ImageRef>(&res->Data);
      if (!image || !*image) continue;
      std::vector<uint32_t>& p = out.pixels[res->Name];
      p = {uint32_t((*image)->HandleX()), uint32_t((*image)->HandleY()), uint32_t((*image)->Frames())};
      for (int f = 0; f < (*image)->Frames(); ++f) {
        const platform::PixmapRef frame = (*image)->Frame(f);
        for (int y = 0; y < frame->Height(); ++y)
          for (int x = 0; x < frame->Width(); ++x) p.push_back(frame->ReadPixel(x, y));
      }
    }
    // Unloads every entry so that the next call starts with nothing loaded.
    for (const auto& res : ResManager->Resources) res->UnLoad();
    return out;
  };
  const Loaded plain = load(false, false);
  // In list order: two missing files, two damaged files, the frameless strip, then two boxes for
  // the missing mask.
  EXPECT_EQ(plain.boxes, (std::vector<std::string>{"data/gone.png not found", "data/gone.wav not found",
                                                   "data/junk.png is damaged", "data/junk.wav is damaged",
                                                   "data/strip.png is damaged", "LoadMaskedImage failed: mask not found",
                                                   "data/a.png is damaged"}));
  // image_a, image_strip, image_pic and sound_loop are the entries that loaded.
  EXPECT_EQ(plain.pixels.size(), 4u);
  // Wav(100) gives 100 frames, and loop="1" gives the loop flag 1.
  EXPECT_EQ(plain.pixels.at("sound_loop"), (std::vector<uint32_t>{100u, 1u}));
  // Reading ahead, with or without decoding first, must give the same boxes and the same data as
  // the plain load.
  for (const bool decode : {false, true}) {
    const Loaded ahead = load(true, decode);
    EXPECT_EQ(ahead.boxes, plain.boxes) << decode;
    EXPECT_EQ(ahead.pixels, plain.pixels) << decode;
  }
  // Read ahead once: a second load reads the files again.
  ResManager->ReadAhead("Menu");
  ResManager->LoadScope("Menu");
  // Written after the first load has used the read-ahead data.
  SavePng("data/a.png", 4, 2, 0xFF0000FFu);
  ResManager->LoadScope("Menu");
  // The second load read the new file, so the read-ahead data served only one load.
  EXPECT_EQ(ResManager->GetImage("IMAGE_A")->Frame(0)->ReadPixel(0, 0), 0xFF0000FFu);
  const std::string log = LogText();
  EXPECT_NE(log.find("<error>data/gone.png not found</error>"), std::string::npos) << log;
}

// The pictures decoded ahead are those asked for, once the read has ended.
TEST_F(Resources, DecodeReadAheadStartsOnlyTheAskedPictures) {
  SavePng("data/a.png", 4, 2, 0xFF102030u);
  SavePng("data/b.png", 4, 2, 0xFF405060u);
  ReadList(R"(<list><resources id="Map">
    <image id="IMAGE_A" path="data/a.png"/>
    <image id="IMAGE_B" path="data/b.png"/>
  </resources></list>)");
  // The lower-case ids below still match IMAGE_A.
  constexpr const char* kUpper[] = {"IMAGE_A"}, *kLower[] = {"image_a"};
  // Returns false while the scope has not been read ahead.
  EXPECT_FALSE(ResManager->DecodeReadAhead("Map", kUpper));  // nothing read ahead
  ResManager->ReadAhead("Map");
  while (!ResManager->DecodeReadAhead("Map", kLower)) {
  }
  // Changed after the read: the load takes what was read ahead.
  SavePng("data/b.png", 4, 2, 0xFF0000FFu);
  ResManager->LoadScope("Map");
  // IMAGE_B was not asked for, so it is still undecoded until its ReadPixel below.
  EXPECT_FALSE(ResManager->GetImage("IMAGE_B")->Decoded());
  EXPECT_EQ(ResManager->GetImage("IMAGE_B")->Frame(0)->ReadPixel(0, 0), 0xFF405060u);
  EXPECT_TRUE(ResManager->GetImage("IMAGE_A")->DecodingAhead());
  EXPECT_FALSE(ResManager->GetImage("IMAGE_B")->DecodingAhead());
}
