// A stage's end, as the game runs it ("kelp debug village 12", PLAY, its
// two rounds won with W, the results confirmed with their OK), at both layouts:
// the village made ready while the results are read draws, on its arrival,
// the very frames of a village made ready only as it is shown; and only the
// stage's last round, whose results lead there, makes anything ready.
#include <cstdint>
#include <functional>
#include <string_view>

#include "play/game.h"
#include "road_support.h"
#include "world/level.h"

namespace kelp::road {
namespace {

struct Desktop {
  const char* name;
  int width, height;
};

class VillageAhead : public RoadOnDesktop<Desktop> {};

uint64_t Hash(const platform::Pixmap& p) {
  const auto* bytes = reinterpret_cast<const char*>(p.Pixels());
  return std::hash<std::string_view>()(std::string_view(bytes, size_t(p.Width()) * size_t(p.Height()) * 4));
}

constexpr int kStart = 100000000;  // the clock at each start: it seeds the random numbers
constexpr int kArrival = 12;       // village frames compared after the return

struct Arrival {
  std::vector<uint64_t> arrival;  // the canvas after each of the village's first frames back
  std::vector<int> decodedAt;     // the level running whenever the village was made ready
  bool stageEnd = true;           // and each of them its stage's last
  int steps = 0;                  // steps of making it ready taken
  int rounds = 0;                 // rounds won that led to the stage's next
};

TEST_P(VillageAhead, AStagesEndArrivesAsAColdVillageAndOnlyItPreparesOne) {
  const auto run = [&](bool ahead) {
    Close();
    fs::remove_all(appdata.path());
    fs::create_directories(appdata.path());
    clock.now = kStart;
    Fresh(9000);
    AppArguments = {"kelp", "debug", "village", "12"};
    Arrival out;
    int frame = 0, results = 0, lastLevel = -1;
    Hand hand;
    VillageHand villageHand(hand);
    platform::SetFrameWaitHook([&] {
      clock.Advance(18);
      return 1;
    });
    platform::ImageRef screen;
    FrameProbe = [&](int pass) {
      if (pass == 0) return;
      ++frame;
      if (pass == 1) {
        screen = platform::CreateImage(platform::GraphicsWidth(), platform::GraphicsHeight());
        const auto decode = GameLinks.DecodeVillageAhead;
        const auto step = GameLinks.PrepareVillageAhead;
        ASSERT_TRUE(decode && step) << "start-up links the village's preparation";
        GameLinks.DecodeVillageAhead = [&out, decode, ahead] {
          const int level = GameScreen->Level;
          out.decodedAt.push_back(level);
          out.stageEnd = out.stageEnd && TLevel::GetInfo(level + 1, 0) != TLevel::GetInfo(level, 0);
          if (ahead) decode();
        };
        GameLinks.PrepareVillageAhead = [&out, step, ahead] {
          ++out.steps;
          return ahead && step();
        };
      }
      if (hand.Busy()) hand.Step();
      if (GameScreen->Visible) {
        if (GameScreen->Level != lastLevel) {
          if (lastLevel >= 0) ++out.rounds;
          lastLevel = GameScreen->Level;
        }
        if (const Ref<TLevelComplete> form = Find<TLevelComplete>()) {
          if (form->BUTTON_OK && ++results == 200) hand.ClickOn(*form->BUTTON_OK);
        } else if (GameScreen->Dialog && GameScreen->Dialog->Dialog && !GameScreen->Dialog->Dialog->Death) {
          const auto& d = GameScreen->Dialog->Dialog;
          if (d->Phrase && d->PhrasePrinter && d->PhrasePrinter->done && frame % 10 == 0) hand.Key(platform::VK_SPACE);
        } else if (!GameScreen->Complete && !GameScreen->Over && !hand.Busy()) {
          hand.Key('W');
        }
        return;
      }
      if (!VillageScreen || !VillageScreen->Visible) return;
      if (lastLevel < 0) {  // the village first: its story read, then its PLAY
        villageHand.Act();
        return;
      }
      platform::GrabImage(screen, 0, 0);
      out.arrival.push_back(Hash(*screen->Frame(0)));
      if (out.arrival.size() == size_t(kArrival)) AppRunning = 0;
    };
    GameMain();
    Close();
    return out;
  };
  const Arrival cold = run(false), warm = run(true);
  ASSERT_EQ(warm.arrival.size(), size_t(kArrival)) << "the village did not come back";
  ASSERT_EQ(cold.arrival.size(), warm.arrival.size());
  for (size_t k = 0; k < warm.arrival.size(); ++k)
    EXPECT_EQ(warm.arrival[k], cold.arrival[k]) << "village frame " << k + 1 << " back, made ready ahead, differs";
  // Made ready once, at the stage's last round, over the results' frames.
  ASSERT_EQ(warm.decodedAt.size(), 1u) << "rounds won: " << warm.rounds;
  EXPECT_TRUE(warm.stageEnd) << "level " << warm.decodedAt[0] << " leads to its stage's next round";
  EXPECT_GE(warm.rounds, 1) << "no round led to another of the same stage";
  EXPECT_GT(warm.steps, 1);
}

INSTANTIATE_TEST_SUITE_P(Desktops, VillageAhead,
                         ::testing::Values(Desktop{"wide_16_10", 1280, 800}, Desktop{"narrow_4_3", 800, 600}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::road
