#include "road.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/core/frame_clock.h"
#include "framework/core/startup_settings.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/media/particles.h"
#include "framework/ui/controls.h"
#include "framework/ui/input_box.h"
#include "framework/ui/widget.h"
#include "framework/ui/widget_updater.h"
#include "frontend/comics.h"
#include "frontend/comics_level.h"
#include "frontend/credits.h"
#include "frontend/game_select.h"
#include "frontend/help.h"
#include "frontend/level_select.h"
#include "frontend/main_menu.h"
#include "frontend/map.h"
#include "frontend/menu_scene.h"
#include "frontend/options_dialog.h"
#include "frontend/player_select.h"
#include "frontend/profile.h"
#include "platform/input.h"
#include "play/dialog_game.h"
#include "play/game.h"
#include "play/game_complete.h"
#include "play/game_menu.h"
#include "play/game_over.h"
#include "play/level_complete.h"
#include "scenes/game_screens.h"
#include "village/dialog_village.h"
#include "village/panel.h"
#include "village/trophy_room.h"
#include "village/upgrade_dialog.h"
#include "village/village.h"
#include "world/level.h"
#include "world/player_state.h"

namespace road {

using namespace kelp;

namespace {

// The first widget of the type in the manager, or null.
template <class T>
Ref<T> Find() {
  if (!WidgetManager) return nullptr;
  for (const Ref<TWidget>& w : WidgetManager->WidgetsList)
    if (auto t = std::dynamic_pointer_cast<T>(w)) return t;
  return nullptr;
}

bool FadeClear() { return !ScreenFade || ScreenFade->alpha <= 0.0f; }

// A click on the middle of a widget, as a player's hand gives it.
bool ClickOn(Walk& walk, const TWidget* w) {
  if (!w || !w->Visible) return false;
  walk.hand.Click(w->_x + static_cast<float>(w->_width) / 2.0f, w->_y + static_cast<float>(w->_height) / 2.0f);
  return true;
}

// The village before these stages opens no dialog on arrival, and its PLAY
// leads straight into the stage's level.
constexpr int kDesertStage = 14;
constexpr int kSnowStage = 24;

// The village has zoomed out after its arrival and its panel has come to
// rest, giving the player the input.
bool VillageAtRest() {
  const auto& v = VillageScreen;
  return v && v->Visible && !v->Showing && !v->Closing && v->Panel && v->Panel->Arrived && FadeClear();
}

// The village answers input: at rest, or a story dialog opened on its
// arrival is up with its buttons.
bool VillageAnswers() {
  if (VillageAtRest()) return true;
  const auto& v = VillageScreen;
  if (!v || !v->Visible || v->Showing || v->Closing || !FadeClear()) return false;
  const Ref<TDialogVillage> dialog = Find<TDialogVillage>();
  return dialog && dialog->Visible && ((dialog->ButtonSkip && dialog->ButtonSkip->Visible) ||
                                       (dialog->ButtonClose && dialog->ButtonClose->Visible));
}

// Rain in the desert, snow in the snow village: none starts again for a day
// of play, and what falls stops being made.
bool NoWeather() {
  if (!VillageScreen) return false;
  VillageScreen->RainGenTime = GameTime;
  VillageScreen->RainStartTime = 100'000'000;
  if (VillageScreen->RainEffect) VillageScreen->RainEffect->GenerationStop = 1;
  return true;
}

// The village's day moved on to the start of `phase`, from now: its light
// steps a few times a second through the evening and holds through the day,
// so a sit measures the one it names, not wherever the save's clock stood.
bool StartPhase(int phase) {
  if (!VillageScreen) return false;
  VillageScreen->TimeStop = 0;
  VillageScreen->DayTime = phase - 1;
  VillageScreen->NextDayTime();
  return VillageScreen->DayTime == phase;
}

// The village's own weather, started at once and kept falling.
void AddWeather(Walk& walk, std::vector<Step>& steps) {
  steps.push_back(walk.Act("no village", [] {
    if (!VillageScreen) return false;
    VillageScreen->RainStartTime = 0;
    VillageScreen->RainGenTime = GameTime - 1;
    return true;
  }));
  steps.push_back(walk.Until("the weather did not start", [] { return VillageScreen && VillageScreen->RainEffect; }));
  steps.push_back(walk.Act("no village", [] {
    if (!VillageScreen) return false;
    VillageScreen->RainLifeTime = 100'000'000;
    return true;
  }));
}

// The first level of the stage, 0 for none.
int FirstLevel(int stage) {
  for (int level = 1; level <= LevelCount; ++level)
    if (TLevel::GetInfo(level, 0) == stage) return level;
  return 0;
}

// The player's save as after the stage before was won, as a player arriving
// at the stage has it: a save of a later stage (an earlier stop's village
// saves itself) would be restored in its place, its level and stage with it.
bool SaveBefore(int stage) {
  const Ref<TGameData> data = PlayerState && PlayerState->Profile ? PlayerState->Profile->data : nullptr;
  if (!data) return false;
  data->Stage = stage - 1;
  data->Level = std::max(1, FirstLevel(stage) - 1);
  data->Island = StageIsland(stage);
  return true;
}

// Shows the village before the stage straight from code and waits for it to
// come to rest (a stop's way to its village; a player's way in is timed by
// ArriveByMap).
void ArriveInVillage(Walk& walk, std::vector<Step>& steps, int stage) {
  steps.push_back(walk.Act("no village", [stage] { return SaveBefore(stage) && scenes::StartVillage(stage); }));
  steps.push_back(walk.Until("the village did not come to rest", VillageAtRest));
  steps.push_back(walk.Act("no village", NoWeather));
}

Step NoDebug(Walk& walk) {
  return walk.Act("", [] {
    DebugMode = 0;
    return true;
  });
}

// The running level answers input: the red line has swept in, nothing
// holds it paused and the fade-in has ended.
bool LevelAnswers() {
  return GameScreen && GameScreen->Visible && GameScreen->PauseState == 0 && !GameScreen->Paused && FadeClear();
}

// A story dialog over the level answers input: shown, its buttons up.
bool RoundDialogAnswers() {
  const Ref<TDialogGame> dialog = GameScreen ? GameScreen->Dialog : nullptr;
  return dialog && GameTime >= dialog->birthtime && dialog->ButtonClose && dialog->ButtonClose->Visible;
}

// PLAY pressed in the village: the panel slides out, the village zooms in
// and fades, and the stage's level comes up, fades in and plays its opening
// captions until the red line has swept in.
void PlayIntoLevel(Walk& walk, std::vector<Step>& steps, const std::string& village) {
  steps.push_back(walk.Transit(
      village + ": PLAY, zoom into the level, its fade-in and opening captions",
      [&walk] {
        return VillageScreen && VillageScreen->Panel && ClickOn(walk, VillageScreen->Panel->Button_PLAY.get());
      },
      [] { return LevelAnswers() && !(VillageScreen && VillageScreen->Visible); }));
}

// The island's village, PLAY pressed in it, and a sit in the level it leads to.
Stop IntoLevel(Walk& walk, int stage, const std::string& island) {
  Stop stop{island + " level", {}};
  ArriveInVillage(walk, stop.steps, stage);
  PlayIntoLevel(walk, stop.steps, island + " village");
  stop.steps.push_back(walk.Sit(island + " level"));
  return stop;
}

// A key pressed as a player presses it, held for a few frames.
Step Press(Walk& walk, int vk) {
  return walk.Act("", [&walk, vk] {
    walk.hand.Key(vk);
    return true;
  });
}

// The running level's debug keys (win, lose) answer.
Step DebugKeysOn(Walk& walk) {
  return walk.Act("no level", [] {
    DebugMode = 1;
    return GameScreen && GameScreen->Visible;
  });
}

// Wins every round of the stage with the debug key, clicking through the
// closing dialogs between rounds, until its last round is under way.
Step WinToLastRound(Walk& walk) {
  return Step{[&walk](const StepTime& t, std::string& why) {
                if (GameScreen && GameScreen->Visible && GameScreen->LastRoundOfStage() && LevelAnswers() &&
                    !walk.hand.Busy()) {
                  DebugMode = 0;
                  return Status::Done;
                }
                if (t.seconds > 4 * walk.options().bound_s) {
                  DebugMode = 0;
                  why = "the stage's last round not under way after " + Fixed(t.seconds, 0) + " s of won rounds";
                  return Status::Failed;
                }
                if (walk.hand.Busy() || t.frames % 110 != 0 || !GameScreen || !GameScreen->Visible)
                  return Status::Running;
                if (GameScreen->PauseState == 0 && !GameScreen->Complete) {
                  DebugMode = 1;
                  walk.hand.Key('W');
                } else {
                  walk.hand.Click(static_cast<float>(CanvasOffsetX) + 400.0f, 300.0f);
                }
                return Status::Running;
              },
              {}};
}

bool Moving(const Ref<TWidgetUpdater>& updater) { return updater && updater->Moving(); }

// Wins the stage's last round with the debug key.
bool WinRound(Walk& walk) {
  DebugMode = 1;
  walk.hand.Key('W');
  return true;
}

// The results of the won stage are up (a closing story dialog before them
// is closed, as a player who has read it closes it); `resting` once they
// have slid in.
bool ResultsUp(Walk& walk, bool resting) {
  if (RoundDialogAnswers() && !walk.hand.Busy()) ClickOn(walk, GameScreen->Dialog->ButtonClose.get());
  const Ref<TLevelComplete> form = Find<TLevelComplete>();
  return form && (!resting || !Moving(form->Updater));
}

// The stage's last round won with the debug key: its closing text, then
// the results slide in; timed until they have come to rest.
void WinToResults(Walk& walk, std::vector<Step>& steps, const std::string& level) {
  steps.push_back(WinToLastRound(walk));
  steps.push_back(walk.Transit(
      level + ": the stage's last round won to its results", [&walk] { return WinRound(walk); },
      [&walk] { return ResultsUp(walk, true); }));
  steps.push_back(NoDebug(walk));
}

// A key pressed now, as Press does.
bool PressNow(Walk& walk, int vk) {
  walk.hand.Key(vk);
  return true;
}

// A round that is not the stage's last won with the debug key: its text
// flies, the screen fades out, the next level loads and fades in, until it
// answers input (its red line swept in, or its opening dialog up).
Step NextRound(Walk& walk, const std::string& level) {
  auto round = std::make_shared<int>(0);
  return walk.Transit(
      level + ": a round won to the next round (fade-out, next level, fade-in)",
      [&walk, round] {
        if (!GameScreen || !GameScreen->Visible || GameScreen->PauseState != 0 || GameScreen->LastRoundOfStage())
          return false;
        *round = GameScreen->Round;
        DebugMode = 1;
        walk.hand.Key('W');
        return true;
      },
      [round] {
        if (!GameScreen) return false;
        if (GameScreen->Complete) DebugMode = 0;
        return GameScreen->Round != *round && GameScreen->Visible && !GameScreen->Complete && FadeClear() &&
               (LevelAnswers() || RoundDialogAnswers());
      });
}

// The story before a round closed with its close button, as a player who
// has read it does, and the round under way.
void CloseRoundDialog(Walk& walk, std::vector<Step>& steps) {
  steps.push_back(walk.Act("", [&walk] {
    const Ref<TDialogGame> dialog = GameScreen ? GameScreen->Dialog : nullptr;
    if (dialog && dialog->ButtonClose) ClickOn(walk, dialog->ButtonClose.get());
    return true;
  }));
  steps.push_back(walk.Until("the round did not get under way", [] {
    return GameScreen && GameScreen->Visible && GameScreen->PauseState == 0;
  }));
}

// A stage's end as a player meets it: the village before the stage, PLAY,
// its rounds won, the results read to their last star, then their OK timed
// through the slide-out and the fade to black into the next stage's village,
// dark and zoomed in, brightening as it zooms out, until it is at rest.
Stop StageEnd(Walk& walk, int stage, const std::string& village) {
  Stop stop{"stage end (" + village + ")", {}};
  auto& steps = stop.steps;
  ArriveInVillage(walk, steps, stage);
  steps.push_back(walk.Act("no PLAY button", [&walk] {
    return VillageScreen && VillageScreen->Panel && ClickOn(walk, VillageScreen->Panel->Button_PLAY.get());
  }));
  steps.push_back(walk.Until("the stage's level did not come up", [] {
    return LevelAnswers() && !(VillageScreen && VillageScreen->Visible);
  }));
  steps.push_back(WinToLastRound(walk));
  steps.push_back(walk.Act("", [&walk] { return WinRound(walk); }));
  steps.push_back(walk.Until("the results did not come up", [&walk] { return ResultsUp(walk, false); }));
  steps.push_back(NoDebug(walk));
  steps.push_back(walk.Until("the results did not count to their end", [] {
    const Ref<TLevelComplete> form = Find<TLevelComplete>();
    return form && form->state == 14 && !form->PressedID && form->BUTTON_OK && form->BUTTON_OK->Visible;
  }));
  steps.push_back(walk.Transit(
      "stage end: results OK, fade-out, " + village + " arrival (fade-in, zoom-out, panel slide-in)",
      [&walk] {
        const Ref<TLevelComplete> form = Find<TLevelComplete>();
        return form && ClickOn(walk, form->BUTTON_OK.get());
      },
      [stage] {
        return VillageAtRest() && GameScreen && !GameScreen->Visible && GameScreen->Stage == stage + 1;
      }));
  steps.push_back(walk.Act("no village", NoWeather));
  return stop;
}

Ref<TComics> Comic() { return Find<TComics>(); }

bool PageShown(int page) {
  const Ref<TComics> c = Comic();
  return c && c->CurrentPage && c->CurrentPage->id == page && c->CurrentPage->state == 2 && !c->Level;
}

// Holds the current page for as long as the walk sits at it.
bool HoldPage() {
  const Ref<TComics> c = Comic();
  if (!c || !c->CurrentPage) return false;
  c->CurrentPage->life_time = 100'000'000;
  return true;
}

// Ends the current page now, as its time and text running out do.
bool EndPage() {
  const Ref<TComics> c = Comic();
  if (!c || !c->CurrentPage || c->CurrentPage->state != 2) return false;
  c->CurrentPage->state = 3;
  return true;
}

void AddComic(Walk& walk, std::vector<Step>& steps) {
  steps.push_back(walk.Act("the comic did not open", [] {
    scenes::HideMenu();
    return ShowComics(1) != nullptr;
  }));
  constexpr int kPages = 11, kStonePage = 9;
  for (int page = 1; page <= kPages; ++page) {
    const std::string name = "comic page " + std::to_string(page);
    if (page == 1) {
      steps.push_back(walk.Until("the first page did not show", [] { return PageShown(1); }));
    } else if (page == kStonePage) {
      steps.push_back(walk.Transit("comic page turn 8 to the stone scene", EndPage, [] {
        const Ref<TComics> c = Comic();
        return c && c->Level && c->Level->state == 2;
      }));
      steps.push_back(walk.Sit("comic stone scene (page 9)"));
      // Three clicks two seconds apart drop the stones and push the creature;
      // the white flash ends the scene.
      steps.push_back(walk.Act("", [&walk] {
        const float x = static_cast<float>(CanvasOffsetX) + 400.0f, y = 300.0f;
        for (int i = 0; i < 3; ++i) {
          walk.hand.Click(x, y);
          walk.hand.Rest(140);
        }
        return true;
      }));
      steps.push_back(walk.Transit(
          "comic stone scene played (three clicks, the flash) to page 10", [] { return true; },
          [] { return PageShown(10); }));
      ++page;  // the scene's end turns to page 10 by itself
      steps.push_back(walk.Act("", HoldPage));
      steps.push_back(walk.Sit("comic page 10"));
      continue;
    } else {
      steps.push_back(walk.Transit("comic page turn " + std::to_string(page - 1) + " to " + std::to_string(page),
                                   EndPage, [page] { return PageShown(page); }));
    }
    steps.push_back(walk.Act("", HoldPage));
    steps.push_back(walk.Sit(name));
  }
  steps.push_back(walk.Transit("comic end: fade-out to the village, its arrival", EndPage,
                               [] { return !Comic() && VillageAnswers(); }));
}

// A dialog or box shown by `open`: over the main menu, as the menu's
// buttons show it, or in its place (`hide_menu`) where the menu fades out
// first.
template <class Open>
Stop OverMenu(Walk& walk, const std::string& name, bool hide_menu, Open open) {
  return Stop{name,
              {walk.Act(name + " did not open",
                        [hide_menu, open] {
                          if (hide_menu) scenes::HideMenu();
                          return open() != nullptr;
                        }),
               walk.Sit(name)}};
}

// The menu's START with the player's game under way at the stage's first
// level: it leads to the island map.
bool PressStart(int stage) {
  const Ref<TGameData> data = PlayerState && PlayerState->Profile ? PlayerState->Profile->data : nullptr;
  if (!data || !MainMenuScreen) return false;
  data->Level = FirstLevel(stage);
  data->Stage = stage;
  data->Island = StageIsland(stage);
  for (const Ref<TPhysButton>& b : MainMenuScreen->Buttons)
    if (b->ID == MainMenuScreen->Button_START_ID) {
      MainMenuScreen->PressButton(*b);
      return true;
    }
  return false;
}

bool MapAtRest() {
  return MapScreen && MapScreen->Visible && !(MainMenuScreen && MainMenuScreen->Visible) &&
         (!MapScreen->Updater || !MapScreen->Updater->Moving()) && FadeClear();
}

// The player's game under way at the stage: the menu's START, then the map's
// CONTINUE, timed from its click to the village at rest.
void ArriveByMap(Walk& walk, std::vector<Step>& steps, int stage, const std::string& village) {
  steps.push_back(walk.Act("no START", [stage] { return PressStart(stage); }));
  steps.push_back(walk.Until("the map did not come to rest", MapAtRest));
  steps.push_back(walk.Transit(
      village + ": the map's CONTINUE (panel slide-out, fade-out, the village's fade-in, zoom-out, panel slide-in)",
      [&walk] { return MapScreen && ClickOn(walk, MapScreen->Button_CONTINUE.get()); }, VillageAtRest));
  steps.push_back(walk.Act("no village", NoWeather));
}

}  // namespace

std::vector<Stop> PlayerRoad(Walk& walk) {
  std::vector<Stop> road;
  road.push_back(Stop{"main menu", {walk.Sit("main menu (with a player)")}});
  road.push_back(OverMenu(walk, "name box", false, [] { return ShowInputBox2(1); }));
  road.push_back(OverMenu(walk, "player select", false, [] { return ShowUserOptions(); }));
  road.push_back(OverMenu(walk, "options", false, [] { return ShowOptions(0); }));
  road.push_back(OverMenu(walk, "help", false, [] { return ShowHelp(); }));
  road.push_back(OverMenu(walk, "credits", false, [] { return ShowCredits(); }));
  road.push_back(OverMenu(walk, "mode select (game select)", false, [] { return ShowGameSelect(1); }));
  road.push_back(OverMenu(walk, "level select", true, [] { return ShowLevelSelect(1); }));

  // The player's game is under way, so START leads to the island map.
  road.push_back(Stop{
      "island map",
      {walk.Transit("menu START: menu fade-out, map fade-in and slide-in", [] { return PressStart(20); },
                    MapAtRest),
       walk.Sit("island map"),
       walk.Transit(
           "map MAIN MENU: panel slide-out, fade-out, menu fade-in",
           [&walk] { return MapScreen && ClickOn(walk, MapScreen->Button_MAINMENU.get()); }, MenuAtRest)}});

  {
    Stop comic{"comic", {}};
    AddComic(walk, comic.steps);
    road.push_back(std::move(comic));
  }

  for (const auto& [stage, village, weather] :
       {std::tuple{kDesertStage, std::string("desert village"), std::string("rain")},
        std::tuple{kSnowStage, std::string("snow village"), std::string("snow")}}) {
    Stop stop{village, {}};
    ArriveByMap(walk, stop.steps, stage, village);
    stop.steps.push_back(walk.Act("no village", [] { return StartPhase(TVillageMode::DAY); }));
    stop.steps.push_back(walk.Sit(village));
    AddWeather(walk, stop.steps);
    stop.steps.push_back(walk.Sit(village + ", " + weather));
    stop.steps.push_back(walk.Act("no village", [] { return NoWeather() && StartPhase(TVillageMode::EVENING1); }));
    stop.steps.push_back(walk.Sit(village + " at dusk"));
    stop.steps.push_back(walk.Act("no village", [] { return StartPhase(TVillageMode::DAY); }));
    road.push_back(std::move(stop));
  }

  {
    Stop stop{"build dialog", {}};
    ArriveInVillage(walk, stop.steps, kDesertStage);
    // Coins enough for something to buy, and the offers counted again, as
    // when coins come in.
    stop.steps.push_back(walk.Act("no build offers", [] {
      if (!PlayerState || !VillageScreen || !VillageScreen->UpgradeDialog) return false;
      PlayerState->money = 100000;
      VillageScreen->UpgradeDialog->PrepareUpgrades();
      return true;
    }));
    stop.steps.push_back(walk.Act("no BUILD button, or it is locked", [&walk] {
      const Ref<TPanel> panel = VillageScreen ? VillageScreen->Panel : nullptr;
      if (!panel || !panel->Button_BUILD || panel->Button_BUILD->locked) return false;
      return ClickOn(walk, panel->Button_BUILD.get());
    }));
    stop.steps.push_back(walk.Until("the build dialog did not open", [] {
      return VillageScreen && VillageScreen->UpgradeDialog && VillageScreen->UpgradeDialog->Visible;
    }));
    stop.steps.push_back(walk.Sit("build dialog"));
    road.push_back(std::move(stop));
  }

  {
    Stop stop{"trophy room", {}};
    ArriveInVillage(walk, stop.steps, kDesertStage);
    stop.steps.push_back(walk.Transit(
        "trophy room: opening (fade, shelf slide-in)",
        [&walk] {
          const Ref<TPanel> panel = VillageScreen ? VillageScreen->Panel : nullptr;
          return panel && panel->Button_TROPHY && !panel->Button_TROPHY->locked &&
                 ClickOn(walk, panel->Button_TROPHY.get());
        },
        [] { return TrophyRoomScreen && TrophyRoomScreen->Visible && !Moving(TrophyRoomScreen->Updater) && FadeClear(); }));
    stop.steps.push_back(walk.Sit("trophy room"));
    stop.steps.push_back(walk.Transit(
        "trophy room: closing (shelf slide-out, fade, the village back)",
        [&walk] { return TrophyRoomScreen && ClickOn(walk, TrophyRoomScreen->Back.get()); },
        [] { return TrophyRoomScreen && !TrophyRoomScreen->Visible && VillageAtRest(); }));
    road.push_back(std::move(stop));
  }

  {
    Stop stop = IntoLevel(walk, kDesertStage, "desert");
    stop.steps.push_back(walk.Transit(
        "pause: the menu opening", [&walk] { return PressNow(walk, platform::VK_ESCAPE); },
        [] {
          const Ref<TGameMenu> menu = Find<TGameMenu>();
          return menu && !Moving(menu->Updater);
        }));
    stop.steps.push_back(walk.Sit("pause"));
    stop.steps.push_back(walk.Transit("pause: the menu closing", [&walk] { return PressNow(walk, platform::VK_ESCAPE); },
                                      [] { return !Find<TGameMenu>() && LevelAnswers(); }));
    WinToResults(walk, stop.steps, "desert level");
    stop.steps.push_back(walk.Sit("results (level complete)"));
    road.push_back(std::move(stop));
  }

  {
    Stop stop = IntoLevel(walk, kSnowStage, "snow");
    stop.steps.push_back(NextRound(walk, "snow level"));
    CloseRoundDialog(walk, stop.steps);
    stop.steps.push_back(DebugKeysOn(walk));
    stop.steps.push_back(Press(walk, 'L'));
    stop.steps.push_back(walk.Until("no game over", [] { return Find<TGameOver>() != nullptr; }));
    stop.steps.push_back(NoDebug(walk));
    stop.steps.push_back(walk.Sit("game over"));
    stop.steps.push_back(walk.Transit(
        "game over: RETRY, the stage's first round again",
        [&walk] {
          const Ref<TGameOver> over = Find<TGameOver>();
          return over && ClickOn(walk, over->BUTTON_RETRY.get());
        },
        [] {
          return !Find<TGameOver>() && GameScreen && !GameScreen->Over && (LevelAnswers() || RoundDialogAnswers());
        }));
    road.push_back(std::move(stop));
  }

  // The stages' ends whose next village opens no dialog: one leads to the
  // desert village, one to the snow village.
  road.push_back(StageEnd(walk, kDesertStage - 1, "desert village"));
  road.push_back(StageEnd(walk, kSnowStage + 5, "snow village"));

  road.push_back(OverMenu(walk, "game complete", true, [] { return ShowGameComplete(); }));
  return road;
}

}  // namespace road
