// The snow village as the game runs it ("kelp debug village 24"), at both
// layouts: its frames held back to the flip and redrawn only where they
// changed (the scene under the fire's light, the smoke, the clouds and the
// snow restored from its kept picture where only those move) show, frame by
// frame, what the same frames drawn as they come show. Two starts on the same
// clock run alike; in the first, every frame of the window is read before its
// flip, so none of them is held.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "platform/clock.h"
#include "road_support.h"

namespace kelp::road {
namespace {

struct Desktop {
  const char* name;
  int width, height;
};

class VillageFrames : public RoadOnDesktop<Desktop> {};

// Drawn last; while `on`, reads a pixel of the canvas: a frame read before
// its flip is drawn as it comes, and so is the one after it.
struct CanvasReader : TWidget {
  CanvasReader() { Clip = 0; }  // drawn though it has no size
  bool on = false;
  platform::ImageRef pixel = platform::CreateImage(1, 1);
  int Draw() override {
    if (on) platform::GrabImage(pixel, 0, 0);
    return 0;
  }
};

uint64_t Hash(const platform::Pixmap& p) {
  const auto* bytes = reinterpret_cast<const char*>(p.Pixels());
  return std::hash<std::string_view>()(std::string_view(bytes, size_t(p.Width()) * size_t(p.Height()) * 4));
}

// Game frames. The first ones, the arrival's zoom (slow to draw) and the
// wait for the snow, pass undrawn; in the window villagers walk, the fire
// flickers, smoke rises, clouds drift and snow falls.
constexpr int kUndrawn = 1000, kFirst = 1300, kLast = 1400;
// Frames before it at which both starts must show the same.
constexpr int kEarly[] = {kUndrawn + 2, (kUndrawn + kFirst) / 2, kFirst - 10};
// The clock at each start: the game seeds its random numbers from it.
constexpr int kStart = 100000000;

struct Frames {
  std::vector<uint64_t> early, window;  // hashes of the canvas after those frames' flips
  std::optional<platform::Pixmap> kept;  // the canvas after the frame asked for
};

TEST_P(VillageFrames, HeldFramesShowWhatFramesDrawnAsTheyComeShow) {
  // A fresh start on the same clock; the canvas after frame f's flip is read
  // as the next frame begins. `keep` keeps that canvas of one frame.
  const auto run = [&](bool asTheyCome, int keep = -1) {
    Close();
    fs::remove_all(appdata.path());
    fs::create_directories(appdata.path());
    clock.now = kStart;
    Fresh(kLast - kUndrawn + 4);  // passes of the frame loop
    AppArguments = {"kelp", "debug", "village", "24"};
    Frames out;
    int frame = 0;  // game frames flipped or passed undrawn
    bool skipping = false;
    platform::SetFrameWaitHook([&] {
      for (; skipping && frame < kUndrawn; ++frame) {
        clock.Advance(18);
        GameTime = platform::Millisecs() - PausedTotal;
        UpdateFrameUndrawn();
      }
      skipping = false;
      clock.Advance(18);
      return 1;
    });
    const auto reader = New<CanvasReader>();
    platform::ImageRef screen;
    FrameProbe = [&](int pass) {
      if (pass == 0) return;
      ++frame;
      if (pass == 1) {
        WidgetManager->AddWidget(reader);
        screen = platform::CreateImage(platform::GraphicsWidth(), platform::GraphicsHeight());
        skipping = true;
      }
      // From here on each frame is read before its flip: the window's are drawn as they come.
      if (asTheyCome && frame == kFirst - 5) reader->on = true;
      const bool early = std::find(std::begin(kEarly), std::end(kEarly), frame) != std::end(kEarly);
      if (!early && (frame < kFirst || frame > kLast)) return;
      platform::GrabImage(screen, 0, 0);
      const platform::Pixmap& canvas = *screen->Frame(0);
      (early ? out.early : out.window).push_back(Hash(canvas));
      if (frame == keep) out.kept = canvas;
    };
    GameMain();
    EXPECT_EQ(platform::GraphicsRendererName(), "software") << "only the software canvas holds frames";
    EXPECT_TRUE(VillageScreen && VillageScreen->Visible && GameScreen->Stage == 24);
    Close();
    return out;
  };

  const Frames drawn = run(true);
  const Frames held = run(false);
  ASSERT_EQ(drawn.early.size(), std::size(kEarly));
  ASSERT_EQ(drawn.early, held.early) << "two starts on the same clock ran apart before the window";
  ASSERT_EQ(drawn.window.size(), size_t(kLast - kFirst + 1));
  ASSERT_EQ(held.window.size(), drawn.window.size());
  EXPECT_GT(std::set<uint64_t>(drawn.window.begin(), drawn.window.end()).size(), drawn.window.size() / 2)
      << "the village hardly moves in the window";
  size_t k = 0;
  while (k < held.window.size() && held.window[k] == drawn.window[k]) ++k;
  if (k == held.window.size()) return;
  // Both again up to the first frame that differs, to say where.
  const int frame = kFirst + int(k);
  const Frames drawnAgain = run(true, frame), heldAgain = run(false, frame);
  ASSERT_TRUE(drawnAgain.kept && heldAgain.kept);
  const platform::Pixmap &a = *drawnAgain.kept, &b = *heldAgain.kept;
  int differ = 0, x0 = a.Width(), y0 = a.Height(), x1 = -1, y1 = -1;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.ReadPixel(x, y) != b.ReadPixel(x, y)) {
        ++differ;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  ADD_FAILURE() << "frame " << frame << " held differs from it drawn as it comes in " << differ << " pixels, from ("
                << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
}

// The village's first frames, zooming out while clouds and their shadows
// drift: at a debug start of the village, and back in it from its level (PLAY,
// won with W, the results confirmed with their OK), under the story box that
// greets the player; and the results before that, their fireworks over the
// level kept as a picture. Held, they show what the same frames drawn as they
// come show.
TEST_P(VillageFrames, HeldFramesOfTheOpeningZoomShowWhatFramesDrawnAsTheyComeShow) {
  struct Road {
    const char* name;
    std::vector<std::string> arguments;
    bool play;  // PLAY from the village, win its level, come back
  };
  const Road roads[] = {
      {"a debug start of the village", {"kelp", "debug", "village", "14"}, false},
      {"back from a level won from it, under the story that follows", {"kelp", "debug", "village", "14"}, true},
  };
  constexpr int kWin = 400, kRead = 400;  // frames: the win key in the level; the village frames compared
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const auto run = [&](bool asTheyCome) {
      Close();
      fs::remove_all(appdata.path());
      fs::create_directories(appdata.path());
      clock.now = kStart;
      Fresh(5000);
      AppArguments = road.arguments;
      std::vector<uint64_t> out, resultFrames;  // the village's frames; the results' frames
      int frame = 0, results = 0, village = 0, level = 0;
      bool played = false;
      Hand hand;
      platform::SetFrameWaitHook([&] {
        clock.Advance(18);
        return 1;
      });
      const auto reader = New<CanvasReader>();
      reader->on = asTheyCome;
      platform::ImageRef screen;
      FrameProbe = [&](int pass) {
        if (pass == 0) return;
        ++frame;
        if (pass == 1) {
          WidgetManager->AddWidget(reader);
          screen = platform::CreateImage(platform::GraphicsWidth(), platform::GraphicsHeight());
        }
        if (hand.Busy()) hand.Step();
        if (GameScreen->Visible && ++level == kWin && road.play) hand.Key('W');
        if (const Ref<TLevelComplete> form = Find<TLevelComplete>(); form && form->BUTTON_OK) {
          if (++results == 200) hand.ClickOn(*form->BUTTON_OK);
          if (results < 200) {
            platform::GrabImage(screen, 0, 0);
            resultFrames.push_back(Hash(*screen->Frame(0)));
          }
        }
        if (!VillageScreen || !VillageScreen->Visible || GameScreen->Visible) return;
        if (road.play && !played) {
          // The village first, a while, then its PLAY.
          const Ref<TPanel> panel = VillageScreen->Panel;
          if (++village >= 300 && panel && panel->Button_PLAY && !panel->Button_PLAY->locked && !hand.Busy()) {
            hand.ClickOn(*panel->Button_PLAY);
            played = true;
            village = 0;
          }
          return;
        }
        if (road.play && level == 0) return;  // still closing towards the level
        if (++village > kRead) {
          AppRunning = 0;
          return;
        }
        platform::GrabImage(screen, 0, 0);
        out.push_back(Hash(*screen->Frame(0)));
      };
      GameMain();
      EXPECT_EQ(platform::GraphicsRendererName(), "software") << "only the software canvas holds frames";
      Close();
      return std::make_pair(out, resultFrames);
    };
    const auto [drawn, drawnResults] = run(true);
    const auto [held, heldResults] = run(false);
    ASSERT_EQ(drawn.size(), size_t(kRead)) << "the village did not open";
    ASSERT_EQ(held.size(), drawn.size());
    size_t k = 0;
    while (k < held.size() && held[k] == drawn[k]) ++k;
    EXPECT_EQ(k, held.size()) << "village frame " << k + 1 << ", held, differs from it drawn as it comes";
    if (!road.play) continue;
    ASSERT_EQ(drawnResults.size(), 199u) << "the results did not show";
    ASSERT_EQ(heldResults.size(), drawnResults.size());
    EXPECT_GT(std::set<uint64_t>(drawnResults.begin(), drawnResults.end()).size(), drawnResults.size() / 2)
        << "the results hardly move";
    k = 0;
    while (k < heldResults.size() && heldResults[k] == drawnResults[k]) ++k;
    EXPECT_EQ(k, heldResults.size()) << "results frame " << k + 1 << ", held, differs from it drawn as it comes";
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, VillageFrames,
                         ::testing::Values(Desktop{"wide_16_10", 1280, 800}, Desktop{"narrow_4_3", 800, 600}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::road
