/*
 * The level-complete dialog: ShowLevelComplete makes it centred just above the screen's top and
 * starts its slide-in. When added to the widget manager, it builds two effect layers, the OK
 * button and the clock images, then once reads the level's figures, pays the time bonus into the
 * player's score, records the level and works out the stars. Update runs a state machine each
 * frame. It waits for the slide-in, adds one caption per line as each counter finishes, shows the
 * time bonus and total, sweeps the clock and pops the stars. Draw starts each counter only once
 * its caption shows and the line before it is done. The first press of OK, Enter or Escape jumps
 * to state 14 and slides the dialog out, and a finished slide-out starts the screen fade.
 */
#include "play/level_complete.h"

#include <algorithm>
#include <string>

#include "framework/core/color.h"
#include "framework/core/geometry.h"
#include "framework/core/numeric.h"
#include "framework/core/random.h"
#include "framework/files/language.h"
#include "framework/media/anim_image.h"
#include "framework/media/bmfont.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/media/graphics_state.h"
#include "framework/media/particles.h"
#include "framework/media/resources.h"
#include "framework/media/sound.h"
#include "framework/media/textured_poly.h"
#include "framework/ui/controls.h"
#include "framework/ui/mouse.h"
#include "framework/ui/widget_updater.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "platform/input.h"
#include "play/count2.h"
#include "play/effects_widget.h"
#include "play/game.h"
#include "play/player.h"
#include "world/effects/image_show.h"
#include "world/resource_bindings.h"
#include "world/stage_words.h"

namespace kelp {

namespace {

// The clock face, arrow and pip share this centre; the shadow sits one pixel to its left.
constexpr float kClockX = 257.0f, kClockY = 296.0f;  // the hand's and the pip's centre
// The title, centred on the frame's ribbon (its art leaves the ribbon blank).
constexpr float kTitleX = 164.0f, kTitleY = 23.0f;  // the ribbon's middle
constexpr uint8_t kTitleInk[3] = {255, 244, 220};   // cream, as the other frames' titles

// Gives null when there is no resource manager, so every caller must accept a null image.
platform::ImageRef Picture(const char* id) { return ResManager ? ResManager->GetImage(id) : nullptr; }

// Draws the image with its middle at (cx, cy), whatever its handle.
void DrawCentred(const platform::ImageRef& image, float cx, float cy) {
  if (!image) return;
  // The handle offset cancels where DrawImage places the image. A 100x50 image with handle (50,25)
  // asked for at (257,296) is drawn at (257,296), with its middle there.
  platform::DrawImage(image, cx - static_cast<float>(image->Width()) / 2.0f + image->HandleX(),
                      cy - static_cast<float>(image->Height()) / 2.0f + image->HandleY());
}

// Clearing the reference after Kill makes a second call a no-op.
void KillCount(Ref<TCount2>& c) {
  if (c) c->Kill();
  c = nullptr;
}

void KillImage(Ref<TShowImage>& s) {
  if (s) s->Kill();
  s = nullptr;
}

}  // namespace

// Stars run from 3 to 5. With 3 combos over 60 creatures, raw = 3/60*120 = 6, giving 5. With 2
// over 100, raw = 2.4, which is raised to 3. A 5 drops to 4 with a best combo under 3 or a bonus
// time over 0.8. Stage 1 lifts a 3 to 4. With no creatures, the count starts at 3.
int LevelStars(int combos, int creatures, int maxCombo, float bonusTime, int stage) {
  int stars = 3;
  if (creatures > 0) {
    const double raw = static_cast<double>(combos) / creatures * 120.0;
    stars = raw >= 5.0 ? 5 : std::max(3, static_cast<int>(raw));
  }
  if (stars == 5 && maxCombo < 3) stars = 4;
  if (stars == 5 && bonusTime > 0.8f) stars = 4;
  if (stars == 3 && stage == 1) stars = 4;
  return stars;
}

// The bonus time is capped at 1, so 0.25 gives 0.75*2000 = 1500 and 1 or more gives 0; relaxed
// mode pays nothing.
int TimeBonusScore(float bonusTime, int relaxed) {
  if (relaxed) return 0;
  return Int((1.0f - std::min(bonusTime, 1.0f)) * 2000.0f);
}

Ref<TLevelComplete> ShowLevelComplete() {
  if (Mouse) {
    Mouse->Show();
    // Puts the pointer in the middle so it is near the OK button.
    Mouse->Position(static_cast<float>(VirtualCenterX), 300.0f);
  }
  auto form = New<TLevelComplete>();
  form->Fadeable = 1;
  form->Modal = 0;
  form->SetImage(Picture("IMAGE_COMPLETE_FRAME"));
  // Without a widget manager, the form is returned unadded and unshown.
  if (!WidgetManager) return form;
  WidgetManager->AddWidget(form);
  // 334x452 stands in for the frame's size when its image is missing.
  const int w = form->Image ? form->Image->Width() : 334, h = form->Image ? form->Image->Height() : 452;
  // Starting at y = -h keeps the dialog wholly above the screen until StartShow slides it down.
  form->Resize(VirtualCenterX - w / 2, -h, w, h);
  form->StartShow();
  return form;
}

void DecodeLevelCompleteAhead() {
  if (!ResManager) return;
  ResManager->DecodeAhead({"IMAGE_COMPLETE_FRAME", "IMAGE_GUI_BT_OK", "IMAGE_CLOCK", "IMAGE_CLOCK_PIP",
                           "IMAGE_CLOCK_ARROW", "IMAGE_CLOCK_SHADOW", "IMAGE_SCORE", "IMAGE_COMBOS", "IMAGE_MAX_COMBO",
                           "IMAGE_ORBICS", "IMAGE_COINS", "IMAGE_TIME_BONUS", "IMAGE_TOTAL_SCORE", "IMAGE_STAR",
                           "FONT_MENU", "FONT_COMPLETE_SCORES"});
}

// The effect layers and button are made on every add, but the scoring below runs only once.
int TLevelComplete::AddedToManager() {
  EffectsOver = TEffectsWidget::Create();
  Effects = TEffectsWidget::Create();
  // The lower layer stands just before the dialog, so it is drawn under it.
  WidgetManager->RemoveWidget(Effects);
  WidgetManager->AddWidgetBefore(Effects, this);

  if (ResManager) {
    if (const Ref<TEffect> effect = ResManager->GetEffect("EFFECT_SALUTE")) {
      if (!effect->Color) effect->Color = CreateColor(0, 0, 0);
      // Each channel of the salute's start and end colours is drawn between 40 and 255, so each
      // showing differs; the effect's own alpha is kept.
      effect->Color->StartColor(Rand(40, 255), Rand(40, 255), Rand(40, 255), effect->alpha[0]);
      effect->Color->EndColor(Rand(40, 255), Rand(40, 255), Rand(40, 255), effect->alpha[1]);
      Salute = TEmitter::Create(static_cast<float>(CanvasOffsetX + 100), 600.0f, effect, 0);
      Effects->AddEmitter(Salute);
    }
  }

  BUTTON_OK = CreateButton(0, 0, nullptr, "", Button_OK_ID, Self(), 0, 0);
  BUTTON_OK->SetAnim(TAnimImage::Load2("IMAGE_GUI_BT_OK", -1));
  WidgetManager->AddWidget(BUTTON_OK);

  Clock = Picture("IMAGE_CLOCK");
  ClockPip = Picture("IMAGE_CLOCK_PIP");
  ClockArrow = Picture("IMAGE_CLOCK_ARROW");
  TitleFont = ResManager ? ResManager->GetBMFont("FONT_MENU") : nullptr;
  // Custom levels get the "level complete" title, all others "stage complete".
  if (GameScreen) TitleEntry = GameScreen->CustomLevel ? words::kLevelComplete : words::kStageComplete;

  // Settled_ keeps a second add from paying the bonus or recording the level again.
  if (Settled_ || !GameScreen || !Player) return 0;
  Settled_ = true;
  TGame& game = *GameScreen;
  // A bonus time of 0.25 starts the clock's shadow at a 90 degree sector.
  ClockAngle = game.BonusTime * 360.0f;
  ClockShadow = TSectorImage::Create(Picture("IMAGE_CLOCK_SHADOW"), CreateVector(kClockX - 1.0f, kClockY));
  ClockShadow->SetDrawSector(0, Int(ClockAngle));

  // The level's figures are read before anything changes them.
  Combos = game.Combos;
  MaxCombo = game.MaxCombo;
  Orbics = game.OrbicsReleased;
  Coins = game.LevelMoney;
  // Only the points gained in this level, not the player's running total.
  LevelScore = Player->scores - Player->old_scores;
  Relaxed = game.GameMode == TGameState::RELAXED;
  // Clamping here keeps the stored bonus time, the bonus score and the star rules within 0 to 1.
  game.BonusTime = std::min(game.BonusTime, 1.0f);
  BonusTime = game.BonusTime;
  BonusScore = TimeBonusScore(game.BonusTime, Relaxed);
  // Read into Orbics above, then cleared for the next level.
  game.OrbicsReleased = 0;
  // The bonus is paid at once; the total counter only shows it arriving later.
  Player->scores += BonusScore;
  // The recorded score includes the time bonus.
  if (GameLinks.RecordLevel) GameLinks.RecordLevel(game.Level, game.GameMode, LevelScore + BonusScore);
  Stars = LevelStars(Combos, Orbics, MaxCombo, BonusTime, game.Stage);

  const Ref<TLevelComplete> self = std::static_pointer_cast<TLevelComplete>(Self());
  const Ref<TBMFont> font = FontCompleteScores ? FontCompleteScores : Font02;
  // Each counter counts from 0 to its target, parented to this dialog.
  auto count = [&](int x, int y, int target, float speed, int align) {
    return TCount2::CreateCount(self, x, y, 0, target, font, speed, align, 0, 0, 250);
  };
  ScoreCount = count(40, 99, LevelScore, 3.0f, 2);
  CombosCount = count(40, 133, Combos, 3.0f, 2);
  MaxComboCount = count(40, 169, MaxCombo, 3.0f, 2);
  OrbicsCount = count(40, 207, Orbics, 2.0f, 2);
  // The coins line alone uses alignment 0 and a start 45 pixels further right.
  CoinsCount = count(85, 242, Coins, 3.0f, 0);
  CoinsCount->Sound = "SOUND_COMPLETE_COINS";
  // It first counts only to LevelScore; state 6 re-aims it at the final total.
  TotalScoreCount = count(40, 329, LevelScore, 3.0f, 2);
  return 0;
}

// Stops new particles and hides both layers; existing emitters are left in place.
void TLevelComplete::PutOutFireworks() {
  for (const Ref<TEmitter>& e : {Salute, TimeBonus})
    if (e) e->GenerationStop = 1;
  for (const Ref<TEffectsWidget>& layer : {Effects, EffectsOver})
    if (layer) layer->SetHided(1);
}

int TLevelComplete::RemovedFromManager() {
  if (Salute) Salute->GenerationStop = 1;
  if (TimeBonus) TimeBonus->GenerationStop = 1;
  // Every caption, star and counter is killed and cleared, so a later Update or Draw finds none.
  for (Ref<TShowImage>* s : {&ScoreImg, &CombosImg, &MaxComboImg, &OrbicsImg, &CoinsImg, &TimeBonusImg,
                             &TotalScoreImg, &NoImg})
    KillImage(*s);
  for (Ref<TShowImage>& s : StarImg) KillImage(s);
  for (Ref<TCount2>* c : {&ScoreCount, &CombosCount, &MaxComboCount, &OrbicsCount, &CoinsCount, &TotalScoreCount})
    KillCount(*c);
  if (WidgetManager) {
    WidgetManager->RemoveWidget(BUTTON_OK);
    WidgetManager->RemoveWidget(Effects);
    WidgetManager->RemoveWidget(EffectsOver);
  }
  return 0;
}

int TLevelComplete::SetPosition(int px, int py) {
  // Keeps the current size and moves the OK button with the dialog, 105 across and 395 down.
  TDialogStatic::Resize(px, py, _width, _height);
  if (BUTTON_OK) BUTTON_OK->SetPosition(px + 105, py + 395);
  return 0;
}

int TLevelComplete::Resize(int px, int py, int width, int height) {
  TDialogStatic::Resize(px, py, width, height);
  // The time-bonus emitter follows the dialog at an offset of (256,294).
  if (TimeBonus) {
    TimeBonus->x = static_cast<float>(px + 216 + 40);
    TimeBonus->y = static_cast<float>(py + 294);
  }
  return SetPosition(px, py);
}

int TLevelComplete::StartShow() {
  PlayMusic("MUSIC_LEVEL_COMPLETE", 0);
  Updater = TWidgetUpdater::Create(Self(), 1);
  Updater->Init(0, 1, 0.9f, 1.5f);
  Updater->StartShow(4.0f, 0.6f, 0.15f);
  fade_state = 1;
  return 0;
}

int TLevelComplete::StartHiding() {
  Updater = TWidgetUpdater::Create(Self(), 1);
  Updater->Init(0, 1, 0.9f, 1.5f);
  Updater->StartHiding();
  fade_state = 2;
  return 0;
}

int TLevelComplete::DePress(int id) {
  // Later presses are ignored until this dialog is gone.
  if (PressedID) return 0;  // the first press stands
  PressedID = id;
  // State 14 lies past all cases, so the counting and star steps stop.
  state = 14;
  StartHiding();
  return 0;
}

void TLevelComplete::Caption(Ref<TShowImage>& slot, const char* image, int x, int y) {
  // Creates the caption only once, so a state can call this on every frame it lasts.
  if (!slot) slot = TShowImage::Create(Picture(image), x, y, Self());
}

int TLevelComplete::Update(float dt) {
  // Holds a reference to this widget until Update returns, even if a step below removes it.
  const Ref<TWidget> keep = Self();
  if (platform::KeyHit(platform::VK_RETURN) || platform::KeyHit(platform::VK_ESCAPE)) DePress(Button_OK_ID);
  if (Updater) Updater->Update(dt);
  // Re-placing every frame keeps the button and emitter on the sliding dialog.
  Resize(Int(_x), Int(_y), _width, _height);
  // The fade starts once, only after an OK-triggered slide-out has finished; Fade_flag blocks a
  // restart.
  if (Updater && Updater->IsHiding() && Updater->IsDeath() && PressedID == Button_OK_ID && !Fade_flag && ScreenFade) {
    ScreenFade->Init(0.0f, 0.008f, 1.0f);
    Fade_flag = 1;
  }
  // A missing counter counts as done, so the sequence never stalls on it.
  auto doneCount = [](const Ref<TCount2>& c) { return !c || c->done; };
  switch (state) {
    case 0:
      // Counting waits until the slide-in's acceleration has run out.
      if (Updater && Updater->IsShowing() && Updater->Accel && Updater->Accel->IsDeath()) state = 1;
      break;
    case 1:
      Caption(ScoreImg, "IMAGE_SCORE", 54, 115);
      if (doneCount(ScoreCount)) state = 2;
      break;
    case 2:
      Caption(CombosImg, "IMAGE_COMBOS", 56, 150);
      if (doneCount(CombosCount)) state = 3;
      break;
    case 3:
      Caption(MaxComboImg, "IMAGE_MAX_COMBO", 56, 185);
      if (doneCount(MaxComboCount)) state = 4;
      break;
    case 4:
      Caption(OrbicsImg, "IMAGE_ORBICS", 55, 222);
      if (doneCount(OrbicsCount)) state = 5;
      break;
    case 5:
      // Coins wait until the orbics caption has reached state 3.
      if (OrbicsImg && OrbicsImg->state < 3) break;
      Caption(CoinsImg, "IMAGE_COINS", 38, 244);
      if (doneCount(CoinsCount)) state = 6;
      break;
    case 6:
      if (!Relaxed) TimeBonusCount = 1;
      Caption(TimeBonusImg, "IMAGE_TIME_BONUS", 54, 297);
      Caption(TotalScoreImg, "IMAGE_TOTAL_SCORE", 54, 344);
      // In relaxed mode, a "no" image is set so its right edge sits at x 290, and the total
      // recounts from 0 to the level score.
      if (Relaxed) {
        if (!NoImg) {
          const platform::ImageRef no = Picture("IMAGE_NO");
          NoImg = TShowImage::Create(no, 290 - (no ? no->Width() : 0), 297, Self());
        }
        if (TotalScoreCount)
          TotalScoreCount->Init(40, 329, 0, LevelScore, TotalScoreCount->Font, 2.0f, 2, 0, 0, 250);
        state = 7;
      } else if (doneCount(TotalScoreCount)) {
        if (EffectsOver && ResManager) {
          TimeBonus = TEmitter::Create(490.0f, 350.0f, ResManager->GetEffect("EFFECT_TIME_BONUS"), 0);
          EffectsOver->AddEmitter(TimeBonus);
        }
        PlaySoundEffect("SOUND_COMPLETE_CLOCK", 0.0f, 0);
        if (TotalScoreCount)
          TotalScoreCount->Init(40, 329, LevelScore, LevelScore + BonusScore, TotalScoreCount->Font, 2.0f, 2, 0, 0,
                                250);
        state = 7;
      }
      break;
    case 7:
      if (!Relaxed && TotalScoreCount) {
        // The hand never goes back below the level's own time. With BonusTime 0.25 and progress
        // 0.5, it shows 180 degrees.
        ClockAngle = std::max(BonusTime * 360.0f, TotalScoreCount->Progress * 360.0f);
        if (ClockShadow) ClockShadow->SetDrawSector(0, Int(ClockAngle));
      }
      if (doneCount(TotalScoreCount)) state = 8;
      break;
    case 8:
      if (!Relaxed && TimeBonus) TimeBonus->GenerationStop = 1;
      state = 9;
      break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: {
      // State 9 shows star 1 at x 74, and each next star is 40 further, so star 5 sits at 234.
      const int n = state - 8;  // the star being shown, 1 to 5
      // A star waits until the one before it reaches state 3.
      if (n > 1 && StarImg[n - 2] && StarImg[n - 2]->state < 3) break;
      if (!StarImg[n - 1]) {
        StarImg[n - 1] = TShowImage::Create(Picture("IMAGE_STAR"), 74 + 40 * (n - 1), 380, Self());
        PlaySoundEffect("SOUND_COMPLETE_STARS", 0.0f, 1);
      }
      // The check follows right after creating star n. With Stars = 4, states 9 to 12 make stars 1
      // to 4, and at 12, n = 4 ends the sequence.
      if (n >= Stars) {
        state = 14;
      } else if (StarImg[n - 1]->state >= 3) {
        state = n + 9;
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

int TLevelComplete::Draw() {
  TDialogStatic::Draw();
  PushGraphicsState();
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetAlpha(1.0f);
  if (TitleFont && TitleEntry) {
    SetBMFont(TitleFont);
    platform::SetColor(kTitleInk[0], kTitleInk[1], kTitleInk[2]);
    // The baseline is lifted by half a line so the text is centred on the ribbon's middle.
    DrawBMText(GameTexts[TitleEntry], kTitleX, kTitleY - static_cast<float>(BMLineHeight()) / 2.0f, 1);
  }
  platform::SetColor(255, 255, 255);
  for (const Ref<TShowImage>* s : {&ScoreImg, &CombosImg, &MaxComboImg, &OrbicsImg, &CoinsImg, &TimeBonusImg,
                                   &TotalScoreImg, &NoImg})
    if (*s) (*s)->Draw();

  // A counter counts once its caption shows and the line before is done.
  struct Line {
    const Ref<TShowImage>& caption;
    const Ref<TCount2>& count;
    const Ref<TCount2>* before;
  };
  // Each line names its caption, its counter and the counter that must finish first.
  const Line lines[] = {{ScoreImg, ScoreCount, nullptr},
                        {CombosImg, CombosCount, &ScoreCount},
                        {MaxComboImg, MaxComboCount, &CombosCount},
                        {OrbicsImg, OrbicsCount, &MaxComboCount},
                        {CoinsImg, CoinsCount, &OrbicsCount}};
  for (const Line& l : lines) {
    // A missing earlier counter does not hold its line back.
    if (!l.caption || !l.count || (l.before && *l.before && !(*l.before)->done)) continue;
    l.count->Start();
    l.count->Draw();
  }
  // In relaxed mode, the total appears with the "no" image; otherwise it appears with its caption
  // once coins are done.
  const bool totalDue = Relaxed ? NoImg != nullptr : TotalScoreImg && (!CoinsCount || CoinsCount->done);
  if (TotalScoreCount && totalDue) {
    TotalScoreCount->Start();
    TotalScoreCount->Draw();
  }
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(1.0f);
  for (const Ref<TShowImage>& star : StarImg)
    if (star) star->Draw();
  // The clock shows only outside relaxed mode, from the time-bonus caption on.
  if (!Relaxed && TimeBonusImg) {
    platform::SetScale(1.0f, 1.0f);
    DrawCentred(Clock, kClockX, kClockY);
    if (ClockShadow) ClockShadow->Draw();
    // The arrow takes the shadow's angle when there is a shadow, or else ClockAngle.
    platform::SetRotation(ClockShadow ? ClockShadow->angle : ClockAngle);
    platform::DrawImage(ClockArrow, kClockX, kClockY);
    // Rotation is reset so the pip and anything drawn after it are upright.
    platform::SetRotation(0.0f);
    platform::DrawImage(ClockPip, kClockX, kClockY);
  }
  PopGraphicsState();
  return 0;
}

}  // namespace kelp
