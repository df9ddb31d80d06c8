// Every front-end screen and the running level's overlays as the game draws
// them, on a 16:10 desktop (the wide layout: the 800 x 600 canvas in the
// middle of a 960 x 600 virtual screen, drawn at 1280 x 800, with side bars)
// and on a 4:3 one (800 x 600): what fills the screen fills it, what is
// centred is centred, and a level-select icon shows its whole thumbnail.
// The whole program runs on the data set the build made; each screen is
// opened with the game's own calls and looked at once it has come to rest,
// whole as the frame drew it, or on its own on a cleared canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "draw_probe.h"
#include "framework/media/graphics_state.h"
#include "frontend/comics.h"
#include "frontend/comics_level.h"
#include "frontend/credits.h"
#include "frontend/game_select.h"
#include "frontend/help.h"
#include "frontend/level_select.h"
#include "frontend/options.h"
#include "frontend/options_dialog.h"
#include "frontend/player_select.h"
#include "frontend/profile.h"
#include "frontend/scores.h"
#include "platform/graphics_state.h"
#include "play/game_over.h"
#include "play/level_complete.h"
#include "road_support.h"
#include "world/effects/alarm.h"
#include "world/level.h"

namespace kelp::road {
namespace {

struct Desktop {
  const char* name;
  int width, height;  // the desktop, and with the options' defaults the mode the game opens
  int canvasOffset;   // the canvas's x in the virtual screen
};

class Layout : public RoadOnDesktop<Desktop> {};

// ---- reading the canvas (mode pixels) ----

platform::Pixmap Grab() {
  const platform::PixmapRef p = platform::GrabCanvas();
  return p ? *p : platform::Pixmap(1, 1);
}

// What one drawing call puts on a cleared canvas, in the game's draw state.
platform::Pixmap Alone(const std::function<void()>& draw) {
  platform::Cls();
  PushGraphicsState();
  platform::ResetDrawState();
  platform::SetViewport(0, 0, VirtualWidth, VirtualHeight);
  draw();
  PopGraphicsState();
  return Grab();
}

// The share of pixels left black by the screen clear in a strip of columns.
double BlackShare(const platform::Pixmap& p, int x0, int x1) {
  int black = 0;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = x0; x < x1; ++x)
      if ((p.ReadPixel(x, y) & 0xFFFFFF) == 0) ++black;
  return static_cast<double>(black) / (static_cast<double>(x1 - x0) * p.Height());
}

// Fills the screen: no strip of it, side bars included, left to the clear.
void ExpectFills(const platform::Pixmap& p, const std::string& what) {
  const int w = p.Width(), strip = w / 16;
  for (int x = 0; x + strip <= w; x += strip)
    EXPECT_LT(BlackShare(p, x, x + strip), 0.02) << what << ": columns " << x << " to " << x + strip << " are bare";
}

// The canvas pixel of a point of the virtual screen.
int ScreenX(float vx) { return static_cast<int>(vx * static_cast<float>(ScreenWidth) / static_cast<float>(VirtualWidth)); }
int ScreenY(float vy) { return static_cast<int>(vy * static_cast<float>(ScreenHeight) / static_cast<float>(VirtualHeight)); }

// What is drawn is centred across the screen, give or take `spare` pixels of
// the virtual screen: a dialog's picture keeps the room of its drop shadow
// (black on a black canvas) right of its frame, 5 pixels; a line of text
// ends with its last letter's ink, not its advance, 2.
constexpr float kDialogSpare = 5.0f, kTextSpare = 2.0f;
void ExpectCentred(const platform::Pixmap& p, const std::string& what, float spare = 0.0f) {
  const draw_probe::Box b = draw_probe::LitBox(p);
  ASSERT_LT(b.x0, b.x1) << what << ": nothing drawn";
  const int slack = 2 + ScreenX(spare);
  EXPECT_LE(std::abs(b.x0 - (p.Width() - b.x1)), slack)
      << what << ": from x " << b.x0 << " to " << b.x1 << " of " << p.Width();
}

// The thumbnail of `icon` stands whole at (10, 10) of the icon: sampled over
// the picture, the drawn pixels are the thumbnail's.
void ExpectWholeThumbnail(const platform::Pixmap& screen, const TLevelIcon& icon) {
  const platform::PixmapRef thumb = platform::LoadPixmap(LevelThumbnailPath(icon.id));
  ASSERT_TRUE(thumb) << LevelThumbnailPath(icon.id);
  int samples = 0, alike = 0;
  for (int v = 12; v < thumb->Height() - 12; v += 12)
    for (int u = 12; u < thumb->Width() - 12; u += 12) {
      const uint32_t want = thumb->ReadPixel(u, v);
      const uint32_t got = screen.ReadPixel(ScreenX(icon._x + 10.0f + static_cast<float>(u) + 0.5f),
                                            ScreenY(icon._y + 10.0f + static_cast<float>(v) + 0.5f));
      int off = 0;
      for (int shift : {16, 8, 0})
        off = std::max(off, std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)));
      ++samples;
      if (off <= 48) ++alike;
    }
  EXPECT_GE(alike * 10, samples * 9) << "level " << icon.id << ": " << alike << " of " << samples
                                     << " points of its thumbnail drawn where they belong";
}

// The mean red of a strip of columns.
double MeanRed(const platform::Pixmap& p, int x0, int x1) {
  double sum = 0;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = x0; x < x1; ++x) sum += static_cast<double>((p.ReadPixel(x, y) >> 16) & 0xFF);
  return sum / (static_cast<double>(x1 - x0) * p.Height());
}

// ---- the script: one step a frame until it says it is done ----

struct Script {
  std::vector<std::pair<std::string, std::function<bool(int since)>>> steps;
  size_t at = 0;
  int since = 0;
  void Add(const std::string& name, std::function<bool(int)> step) { steps.emplace_back(name, std::move(step)); }
  // A step that waits `frames` frames, then runs `then` once.
  void After(const std::string& name, int frames, std::function<void()> then) {
    Add(name, [frames, then](int since) {
      if (since < frames) return false;
      then();
      return true;
    });
  }
  void Run() {
    if (at >= steps.size()) return;
    if (steps[at].second(since)) {
      ++at;
      since = 0;
    } else if (++since > 3000) {
      ADD_FAILURE() << "step \"" << steps[at].first << "\" never ended";
      at = steps.size();
    }
  }
  bool Done() const { return at >= steps.size(); }
  std::string Where() const { return at < steps.size() ? steps[at].first : "done"; }
};

constexpr int kRest = 150;  // frames for a slide or a fade to come to rest

TEST_P(Layout, EachScreenAndOverlayStandsWhereItBelongs) {
  const Desktop& d = GetParam();
  Hand hand;
  Script s;
  Ref<TWidget> dialog;
  auto centredAlone = [&](const std::string& what) {
    ASSERT_TRUE(dialog) << what;
    ExpectCentred(Alone([&] { WidgetManager->DrawWidget(dialog); }), what, kDialogSpare);
    WidgetManager->RemoveWidget(dialog);
    dialog = nullptr;
  };

  // The name box of a first start, then the menu.
  s.Add("name box", [&](int since) { return Find<TInputBox2>() && since > kRest; });
  s.Add("name box centred", [&](int) {
    dialog = Find<TInputBox2>();
    ExpectCentred(Alone([&] { WidgetManager->DrawWidget(dialog); }), "name box", kDialogSpare);
    dialog = nullptr;
    TypeName(hand);
    return true;
  });
  s.Add("menu", [&](int since) {
    return !Find<TInputBox2>() && MainMenuScreen->Visible && MainMenuScreen->UserInputEnabled && since > kRest;
  });
  s.Add("menu fills", [&](int) {
    EXPECT_EQ(CanvasOffsetX, d.canvasOffset);
    ExpectFills(Grab(), "main menu");
    return true;
  });

  // The dialogs over the menu, each on its own.
  s.Add("options", [&](int) { return (dialog = ShowOptions(0)), true; });
  s.After("options at rest", kRest, [&] { centredAlone("options"); });
  s.Add("scores", [&](int) { return (dialog = ShowScores()), true; });
  s.After("scores at rest", kRest, [&] { centredAlone("high scores"); });
  s.Add("players", [&](int) { return (dialog = ShowUserOptions()), true; });
  s.After("players at rest", kRest, [&] { centredAlone("player selection"); });
  s.Add("game mode", [&](int) { return (dialog = ShowGameSelect(1)), true; });
  s.After("game mode at rest", kRest, [&] { centredAlone("game mode"); });

  // The level select of a player at level 12: levels 1 to 11 open.
  s.Add("level select", [&](int) {
    TLevel::SetLevel(12);
    Player->Profile->Save();
    MainMenuScreen->SetHided(1);
    dialog = ShowLevelSelect(1);
    platform::InjectMousePosition(2.0f, 2.0f);  // over no icon
    return true;
  });
  s.Add("icons landed", [&](int since) {
    const Ref<TLevelSelect> select = As<TLevelSelect>(dialog);
    bool shown = true;
    for (const Ref<TLevelIcon>& icon : select->Icon) shown = shown && icon && icon->Shown();
    return shown && since > kRest;
  });
  s.Add("level select fills, icons whole", [&](int) {
    const Ref<TLevelSelect> select = As<TLevelSelect>(dialog);
    const platform::Pixmap screen = Grab();
    ExpectFills(screen, "level select");
    EXPECT_NEAR(select->_x + static_cast<float>(select->_width) / 2.0f, static_cast<float>(VirtualCenterX), 1.0f)
        << "its frame centred";
    for (const int k : {0, 5, 9}) {
      const TLevelIcon& icon = *select->Icon[k];
      EXPECT_FALSE(icon.Locked) << "level " << icon.id;
      if (!icon.Locked) ExpectWholeThumbnail(screen, icon);
    }
    // Back, Random and Play whole on the screen: a button's art keeps 3
    // pixels clear round its face.
    constexpr float kButtonMargin = 3.0f;
    for (const TButtonWidget* b : {select->BUTTON_BACK.get(), select->BUTTON_RANDOM.get(), select->BUTTON_PLAY.get()}) {
      EXPECT_TRUE(b && b->_height > 0) << "a button without its picture";
      if (!b || b->_height <= 0) continue;
      EXPECT_GE(b->_x + kButtonMargin, 0.0f) << "a button cut by the left edge at x " << b->_x;
      EXPECT_LE(b->_x + static_cast<float>(b->_width) - kButtonMargin, static_cast<float>(VirtualWidth));
      EXPECT_LE(b->_y + static_cast<float>(b->_height) - kButtonMargin, static_cast<float>(VirtualHeight))
          << "a button cut by the bottom: from y " << b->_y << ", " << b->_height << " high";
    }
    select->DePress(TLevelSelect::BUTTON_BACK_ID);
    dialog = nullptr;
    return true;
  });
  s.Add("back at the menu", [&](int since) { return MainMenuScreen->Visible && since > kRest; });

  // The island map.
  s.Add("map", [&](int) {
    MainMenuScreen->SetHided(1);
    MapScreen->SetHided(0);
    return true;
  });
  s.After("map at rest", kRest, [&] {
    ExpectFills(Grab(), "island map");
    MapScreen->SetHided(1);
    MainMenuScreen->SetHided(0);
  });

  // The credits: the hint line under the picture is centred.
  s.Add("credits", [&](int) {
    MainMenuScreen->SetHided(1);
    dialog = ShowCredits();
    return true;
  });
  s.Add("credits' hint lit", [&](int since) { return since > kRest && As<TCredits>(dialog)->alpha > 0.9f; });
  s.Add("credits' hint centred", [&](int) {
    const platform::Pixmap screen = Grab();
    platform::Pixmap band(screen.Width(), ScreenY(50.0f));
    for (int y = 0; y < band.Height(); ++y)
      for (int x = 0; x < band.Width(); ++x) band.WritePixel(x, y, screen.ReadPixel(x, screen.Height() - band.Height() + y));
    ExpectCentred(band, "credits' hint", kTextSpare);
    WidgetManager->RemoveWidget(dialog);
    dialog = nullptr;
    return true;
  });

  // The intro comic's band, and its stone scene in the same band.
  s.Add("comic", [&](int) { return (dialog = ShowComics(1)), true; });
  s.After("comic at rest", kRest, [&] {
    ExpectCentred(Grab(), "comic page");
    const Ref<TComicsLevel> scene = TComicsLevel::Create();
    scene->width = 600.0f;
    scene->Alpha = 1.0f;
    const platform::Pixmap alone = Alone([&] { scene->Draw(); });
    ExpectCentred(alone, "comic's stone scene");
    const draw_probe::Box b = draw_probe::LitBox(alone);
    EXPECT_NEAR(b.x1 - b.x0, ScreenX(800.0f), 3) << "as wide as the pages' band";
    EXPECT_NEAR(b.y1 - b.y0, ScreenHeight, 2) << "the band open to the full height";
    scene->Clear();
    As<TComics>(dialog)->StartHiding();
    dialog = nullptr;
  });
  s.Add("comic closed", [&](int since) { return !Find<TComics>() && since > 10; });

  // A running level and what comes over it.
  s.Add("level", [&](int) {
    VillageScreen->SetHided(1);
    MainMenuScreen->SetHided(1);
    TLevel::SetLevel(1);
    GameScreen->SetHided(0);
    EXPECT_TRUE(GameScreen->Start());
    return true;
  });
  s.After("level at rest", kRest, [&] { ExpectFills(Grab(), "running level"); });
  // The level's red warning as its own alarm is made, at the peak of a
  // pulse, drawn as the level's interface draws the effects over it.
  s.Add("alarm", [&](int) {
    const Ref<TAlarm> alarm = TAlarm::Create(1, 0.01f);
    alarm->Pause(0);
    while (alarm->state == 1) alarm->Update(1.0f);
    const platform::Pixmap lit = Alone([&] {
      SetGameViewport();
      alarm->Draw();
    });
    alarm->Remove();
    const int w = lit.Width(), strip = std::max(8, w / 64);
    for (const int x0 : {0, w / 2, w - strip})
      EXPECT_GT(MeanRed(lit, x0, x0 + strip), 60.0) << "the alarm's red over columns " << x0 << " to " << x0 + strip;
    return true;
  });
  s.Add("help", [&](int) { return (dialog = ShowHelp()), true; });
  s.After("help at rest", kRest, [&] { centredAlone("help"); });
  s.Add("results", [&](int) { return (dialog = ShowLevelComplete()), true; });
  s.After("results at rest", kRest, [&] { centredAlone("results"); });
  s.Add("game over", [&](int) { return (dialog = ShowGameOver()), true; });
  s.After("game over at rest", kRest, [&] {
    ExpectFills(Alone([&] { WidgetManager->DrawWidget(dialog); }), "game over");
    WidgetManager->RemoveWidget(dialog);
    dialog = nullptr;
    AppRunning = 0;
  });

  FrameProbe = [&](int) {
    if (hand.Busy()) {
      hand.Step();
      return;
    }
    s.Run();
  };
  FrameLimit = 6000;
  GameMain();
  EXPECT_TRUE(s.Done()) << "stopped at \"" << s.Where() << "\"";
}

INSTANTIATE_TEST_SUITE_P(Desktops, Layout,
                         ::testing::Values(Desktop{"wide_16_10", 1280, 800, 80}, Desktop{"narrow_4_3", 800, 600, 0}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::road
