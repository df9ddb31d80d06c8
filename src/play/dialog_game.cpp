/*
 * Runs a level's story dialog in two layers. TDialog_ holds the phrases split from the text and
 * puts one on screen at a time with a TDialogPrinter. It also shows tutorial hints on set phrases
 * of stage 1 and stage 17, round 1. TDialogGame is the widget that owns it: it waits for
 * birthtime, keeps the game screen paused every frame and routes the space bar and the Skip and
 * Close buttons, which it shows only while the cloud is opaque. When NextPhrase finds no phrase
 * left it sets Death; the window then removes itself and tells the level to go on.
 */
#include "play/dialog_game.h"

#include <algorithm>
#include <string>

#include "framework/core/draw_motion.h"
#include "framework/core/frame_clock.h"
#include "framework/files/log.h"
#include "framework/media/anim_image.h"
#include "framework/media/bmfont.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/graphics_state.h"
#include "framework/media/resources.h"
#include "framework/ui/controls.h"
#include "framework/ui/mouse.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "platform/input.h"
#include "play/dialog_printer.h"
#include "play/dialog_texts.h"
#include "play/game.h"
#include "play/player.h"
#include "play/tutorial.h"
#include "world/resource_bindings.h"

namespace kelp {

namespace {

constexpr int kWrapWidth = 220;
// Milliseconds the printer waits before typing when the speaker changes, while the cloud fades in
// at its new place.
constexpr int kSpeakerChangeDelay = 300;
// The y of the Skip and Close buttons.
constexpr int kButtonsY = 365;

void HideHint() {
  if (TutorialHint) TutorialHint->StartHiding2();
}

void Hint(int x, int y, int circle) {
  if (TutorialHint) TutorialHint->Create(2, x, y, circle);
}

}  // namespace

// ------------------------------------------------------------------ engine

Ref<TDialog_> TDialog_::Create(int id, const Ref<TBMFont>& font, int redriceX, int elloX, int creaturesY) {
  auto d = New<TDialog_>();
  // Only <Redrice> and <Ello> tags open phrases here.
  SplitPhrases(DialogText(id), LevelSpeakers(), d->Phrases);
  d->Font = font;
  d->RedriceX = redriceX;
  d->ElloX = elloX;
  d->CreaturesY = creaturesY;
  d->img = ResManager ? ResManager->GetImage("IMAGE_GUI_DIALOG_CLOUD") : nullptr;
  return d;
}

// Any author other than "Ello" is placed at RedriceX.
int TDialog_::SpeakerX(const std::string& author) const { return author == "Ello" ? ElloX : RedriceX; }

void TDialog_::NextPhrase() {
  // Once the talk has ended, calls from Update or a Skip press do nothing.
  if (Death) return;
  if (Phrase) {
    // The finished phrase leaves the list, so First() below is the next one.
    Phrases.Remove(Phrase);
    if (PhrasePrinter) PhrasePrinter->Death = 1;
    PhrasePrinter = nullptr;
    Phrase = nullptr;
    HideHint();
  }
  if (Phrases.IsEmpty()) {
    Death = GameTime;
    HideHint();
    return;
  }
  Phrase = Phrases.First();
  Phrase->BirthTime = GameTime;
  int delay = 0;
  // Author starts empty, so the first phrase always counts as a change. A new speaker makes the
  // cloud start transparent and the typing wait 300 ms; the same speaker keeps the cloud up with
  // no delay.
  if (Phrase->Author != Author) {
    alpha = 0.0f;
    delay = kSpeakerChangeDelay;
  }
  Author = Phrase->Author;
  PhrasePrinter = TDialogPrinter::Create(static_cast<float>(SpeakerX(Author)), static_cast<float>(CreaturesY), Phrase,
                                         kWrapWidth, 0, 1, Font, delay);

  // The first level teaches the controls, and stage 17 the trolley.
  const int stage = GameScreen ? GameScreen->Stage : 0, round = GameScreen ? GameScreen->Round : 0;
  // SplitPhrases resets the counter for each text, so n is the phrase's place within this dialog:
  // 1, 2, 3 and so on.
  const int n = Phrase->id;
  if (stage == 1 && round == 1) {
    switch (n) {
      case 3: Hint(277, 80, 1); break;
      case 4: HideHint(); break;
      case 5:
        if (GameScreen && GameScreen->GameMode == TGameState::RELAXED) {
          // The recursive call removes phrase 5 and shows phrase 6 with its hint; every call
          // removes one phrase, so the recursion ends.
          NextPhrase();  // no clock in the relaxed game
          return;
        }
        Hint(-10, 171, 1);
        break;
      case 6:
        HideHint();
        Hint(590, 350, 0);
        break;
      case 7:
        HideHint();
        Hint(270, 178, 0);
        break;
      case 8: HideHint(); break;
      default: break;
    }
  } else if (stage == 17 && round == 1) {
    if (n == 6) Hint(275, 522, 1);
    if (n == 7) HideHint();
  }
}

void TDialog_::SkipPhrase() {
  if (PhrasePrinter) PhrasePrinter->Skip();
}

void TDialog_::Hold(int ms) {
  // Moving BirthTime pushes the end of the phrase's time (BirthTime + Time) back by ms.
  if (Phrase) Phrase->BirthTime += ms;
  if (PhrasePrinter) PhrasePrinter->Hold(ms);
}

void TDialog_::Update(float dt) {
  // PacePhrases raises alpha while the phrase's time runs. After that it fades the cloud out first
  // if the next speaker differs, then calls NextPhrase.
  PacePhrases(Phrase.get(), Phrases, Author, NextAuthor, alpha, alpha_speed, dt, [this] { NextPhrase(); });
}

void TDialog_::Draw() {
  if (!Phrase) return;
  PushGraphicsState();
  SetBMFont(Font);
  platform::SetBlend(platform::ALPHABLEND);
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(alpha);
  // The cloud is drawn 20 pixels left of and above the text's origin.
  platform::DrawImage(img, static_cast<float>(SpeakerX(Author) - 20), static_cast<float>(CreaturesY - 20));
  platform::SetColor(100, 100, 100);
  if (PhrasePrinter) PhrasePrinter->Draw();
  PopGraphicsState();
}

void TDialog_::Remove() {
  Phrases.Clear();
  if (PhrasePrinter) {
    // The printer's characters and tags are cleared, so it has nothing left to draw.
    PhrasePrinter->Empty();
    PhrasePrinter->Death = 1;
    PhrasePrinter = nullptr;
  }
  Phrase = nullptr;
}

// ------------------------------------------------------------------ window

Ref<TDialogGame> TDialogGame::Create(int id, int delay, int kind) {
  if (DialogText(id).empty()) {
    // Nothing to say: the level goes on as after a round without a dialog.
    WriteLog("Dialog " + std::to_string(id) + " has no text; the level goes on without it", LOG_WARNING);
    // Callers must handle null: no widget is added, and no StartText or EndText comes from here.
    return nullptr;
  }
  auto w = New<TDialogGame>();
  // Before birthtime, Update only keeps the level paused and Draw draws nothing of the dialog.
  w->birthtime = GameTime + delay;
  w->state = kind;
  // Redrice's text goes at x 45 and Ello's at 145, both at y 300; Draw offsets them by
  // CanvasOffsetX.
  w->Dialog = TDialog_::Create(id, FontComic, 45, 145, 300);
  // Not modal: the level behind runs on, held paused by the window, so its
  // effects (the printer among them) play on and the pause menu can open.
  w->Modal = 0;
  w->Resize(0, 0, 800, 600);
  if (Mouse) Mouse->Center();
  if (WidgetManager) WidgetManager->AddWidget(w);
  return w;
}

int TDialogGame::AddedToManager() {
  // The buttons are made hidden at 0,0; Update places them and shows them.
  auto make = [this](int id, const char* anim) {
    auto b = CreateButton(0, 0, nullptr, "", id, Self(), 0, 0);
    b->SetAnim(TAnimImage::Load2(anim, -1));
    WidgetManager->AddWidget(b);
    b->SetHided(1);
    return b;
  };
  ButtonSkip = make(ButtonSkip_ID, "DIALOG_BT_SKIP");
  ButtonClose = make(ButtonClose_ID, "DIALOG_BT_CLOSE");
  return 0;
}

int TDialogGame::RemovedFromManager() {
  if (WidgetManager) {
    WidgetManager->RemoveWidget(ButtonSkip);
    WidgetManager->RemoveWidget(ButtonClose);
  }
  return 0;
}

int TDialogGame::SetHided(int flag) {
  // The buttons are separate widgets in the manager, so hiding is passed on to them.
  TWidget::SetHided(flag);
  if (ButtonSkip) ButtonSkip->SetHided(flag);
  if (ButtonClose) ButtonClose->SetHided(flag);
  return 0;
}

int TDialogGame::Pause(int flag) {
  if (flag && !Paused) {
    Paused = 1;
    PausedTime = GameTime;
  } else if (!flag && Paused) {
    // For example, held at GameTime 10000 and let go at 12500: birthtime, the phrase's BirthTime
    // and each character's birthtime all move 2500 ms later.
    const int held = GameTime - PausedTime;
    birthtime += held;
    if (Dialog) Dialog->Hold(held);
    Paused = 0;
    PausedTime = 0;
  }
  return 0;
}

int TDialogGame::Update(float dt) {
  // Keeps the widget alive: a Close press or Remove below takes it out of the manager during this
  // call.
  const Ref<TWidget> keep = Self();
  // The level is paused every frame, even before birthtime and while held.
  if (GameScreen) GameScreen->Pause(1);
  if (Paused || GameTime < birthtime || !Dialog) return 0;
  // The space bar acts as the Skip button.
  if (platform::KeyHit(platform::VK_SPACE)) DePress(ButtonSkip_ID);
  if (removed_) return 0;
  if (Mouse) Mouse->Show();
  Dialog->Update(dt);
  // A talk just started gets its first phrase here. If there is none, NextPhrase sets Death and
  // the check below ends the window in the same frame.
  if (!Dialog->Phrase) Dialog->NextPhrase();
  if (Dialog->Death) {
    Remove();
    return 0;
  }
  const bool shown = ButtonSkip && ButtonSkip->Visible;
  // The exact comparison works because PacePhrases caps alpha at exactly 1.0 or sets it there. The
  // buttons show only while the cloud is fully opaque and hide while it fades toward the other
  // speaker.
  if (Dialog->alpha == 1.0f && ButtonSkip && !shown) {
    // A screen x: the speaker's text x plus CanvasOffsetX, with Skip 150 and Close 185 pixels to
    // the right of it.
    const int x = Dialog->SpeakerX(Dialog->Author) + CanvasOffsetX;
    ButtonSkip->SetPosition(x + 150, kButtonsY);
    if (ButtonClose) ButtonClose->SetPosition(x + 185, kButtonsY);
    ButtonSkip->SetHided(0);
    if (ButtonClose) ButtonClose->SetHided(0);
  } else if (Dialog->alpha != 1.0f && shown) {
    ButtonSkip->SetHided(1);
    if (ButtonClose) ButtonClose->SetHided(1);
  }
  return 0;
}

int TDialogGame::Draw() {
  if (GameTime < birthtime) DrawMovesOn();  // it shows once its time comes
  if (GameTime < birthtime || !Dialog) return 0;
  PushGraphicsState();
  // The same CanvasOffsetX shift as the buttons, so the cloud and the buttons line up.
  platform::SetOrigin(static_cast<float>(CanvasOffsetX), 0.0f);
  SetBMFont(FontComic);
  platform::SetScale(1.0f, 1.0f);
  platform::SetAlpha(1.0f);
  Dialog->Draw();
  PopGraphicsState();
  return 0;
}

int TDialogGame::DePress(int id) {
  if (removed_ || !Dialog) return 0;
  if (id == ButtonSkip_ID) {
    // Skip with no phrase on screen does nothing.
    if (!Dialog->Phrase) return 0;
    // The first press hurries the typing (Skip cuts each character's wait to a quarter); once
    // every character is shown, the next press moves on.
    if (Dialog->PhrasePrinter && Dialog->PhrasePrinter->done)
      Dialog->NextPhrase();
    else
      Dialog->SkipPhrase();
  } else if (id == ButtonClose_ID) {
    Remove();
  }
  return 0;
}

void TDialogGame::Remove() {
  // removed_ makes the body run once, even when both Close and the end of the talk call it.
  if (removed_) return;
  removed_ = 1;
  const Ref<TWidget> keep = Self();
  if (Dialog) {
    // An end time already set stays; only a talk still running gets the current GameTime.
    if (!Dialog->Death) Dialog->Death = GameTime;
    Dialog->Remove();
  }
  HideHint();
  if (WidgetManager) WidgetManager->RemoveWidget(this);
  if (Mouse) Mouse->Hide();
  if (Player) Player->enable_hover = 1;
  if (!GameScreen) return;
  if (state == 1) GameScreen->StartText();
  if (state == 3) GameScreen->EndText();
}

}  // namespace kelp
