/*
 * Plays a picture comic as one modal widget that covers the canvas. TComics keeps a list of
 * TComicsPage, each a stack of TPageData layers, and a TComicsDialog that prints the current
 * page's text. A page moves through states: 1 fading in, 2 shown, 3 ready to turn, 0 frozen under
 * the next page. TurnPage makes the next page current, applies its settings and replaces the
 * dialog, and after the last page it fades out and closes. Page 9 runs a small level in place of
 * pictures. Draw records what it drew so that Still can tell the manager when a frame would repeat
 * the last one. ShowComics gives the needed order: create, add to the manager (which makes the
 * buttons and first dialog), then size, position and start.
 */
#include "frontend/comics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "framework/core/draw_motion.h"
#include "framework/core/frame_clock.h"
#include "framework/files/log.h"
#include "framework/media/anim_image.h"
#include "framework/media/bmfont.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/fade.h"
#include "framework/media/graphics_state.h"
#include "framework/media/resources.h"
#include "framework/media/sound.h"
#include "framework/media/visuals.h"
#include "framework/ui/controls.h"
#include "framework/ui/mouse.h"
#include "frontend/comics_level.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "play/dialog_printer.h"
#include "play/dialog_texts.h"
#include "village/village.h"
#include "world/resource_bindings.h"

namespace kelp {

namespace {

// BuildComic1 makes this many pages, with ids starting at 1.
constexpr int kPageCount = 11;
// On this page the skip and close buttons are hidden and a TComicsLevel plays instead of a timed
// picture.
constexpr int kInteractivePage = 9;
// Clamp for a page's band height, which is the height of the viewport Draw clips pages to.
constexpr float kBandMin = 460, kBandMax = 600;
// Added to GameTime when a dialog is created, so a page's text appears this long after the page.
constexpr int kDialogDelay = 500;

// Yields null with no resource manager or a missing id. A null image makes the layer a black page,
// which also stops the drawing of the layers after it.
platform::ImageRef Picture(const std::string& id) {
  if (!ResManager) return nullptr;
  auto image = ResManager->GetImage(id);
  if (!image) WriteLog("Comic: picture " + id + " is missing; its layer is left out", LOG_WARNING);
  return image;
}

// Two-digit suffix: page 3 gives "IMAGE_COMICS_INTRO_03" and page 11 gives
// "IMAGE_COMICS_INTRO_11".
std::string PageImageId(int page) {
  return page < 10 ? "IMAGE_COMICS_INTRO_0" + std::to_string(page) : "IMAGE_COMICS_INTRO_" + std::to_string(page);
}

// Appended after the page's first layer, so it is drawn over it.
Ref<TPageData> AddLayer(TComicsPage& page, const std::string& image) {
  auto layer = TPageData::Create(Picture(image));
  page.Data.AddLast(layer);
  return layer;
}

// The pages of comic 1: pictures and life times; what changes when a page
// becomes current is in ApplyPageSettings.
void BuildComic1(ObjectList<TComicsPage>& list) {
  // Pages 5 and 8 keep the null first layer from TComicsPage::Create and show black. Life times
  // work out to 7000 for pages 5 and 6, 6000 for 10 and 11, and 10000 for the rest.
  for (int n = 1; n <= kPageCount; ++n) {
    auto page = TComicsPage::Create(n);
    TPageData& first = page->First();
    if (n == 10) {
      first.Image = Picture("IMAGE_COMICS_INTRO_09_BACK");
      first.scale_speed = 0;
      auto orbics = AddLayer(*page, "IMAGE_COMICS_ORBICS");
      orbics->scale = 0.7f;
      orbics->x -= 30;
      orbics->y += 80;
      orbics->dy = -0.05f;
      orbics->scale_speed = 0.0005f;
      auto sparkles = AddLayer(*page, "IMAGE_COMICS_PARTICLES");
      sparkles->scale = 0.7f;
      sparkles->x -= 30;
      sparkles->y += 70;
      sparkles->scale_speed = 0.0012f;
      sparkles->angle_speed = -0.02f;
    } else if (n != 5 && n != 8) {
      first.Image = Picture(PageImageId(n));
    }
    if (n == 3) AddLayer(*page, "IMAGE_COMICS_INTRO_PLANET")->angle_speed = -0.04f;
    page->life_time = (n == 5 || n == 6) ? 7000 : (n >= 10 ? 6000 : 10000);
    list.AddLast(page);
  }
}

}  // namespace

// ------------------------------------------------------------------ pages

Ref<TPageData> TPageData::Create(const platform::ImageRef& image) {
  // Starts centred with its placed snapshot equal to its live values, so Shift is 0 until it
  // moves.
  auto d = New<TPageData>();
  d->Image = image;
  d->x = static_cast<float>(VirtualCenterX);
  d->y = static_cast<float>(VirtualCenterY);
  d->placed = {d->x, d->y, d->scale, d->angle};
  return d;
}

// Estimates in pixels how far any point of the image has moved since the placed snapshot. It adds
// the translation, the scale change times the farthest corner's distance from the handle, and the
// rotation's arc at that distance. For a 100x100 image with a central handle, the reach is about
// 70.7, so a 1 degree turn at scale 1 gives about 1.23. std::remainder takes the short way round:
// 359.5 against 0.5 counts as 1 degree.
float TPageData::Shift() const {
  if (!Image) return 0.0f;  // a black layer is drawn live
  const float w = static_cast<float>(Image->Width()), h = static_cast<float>(Image->Height());
  const float reach =
      std::hypot(std::max(Image->HandleX(), w - Image->HandleX()), std::max(Image->HandleY(), h - Image->HandleY()));
  const float turned = std::abs(std::remainder(angle - placed.angle, 360.0f)) * std::numbers::pi_v<float> / 180.0f;
  return std::hypot(x - placed.x, y - placed.y) + reach * std::abs(scale - placed.scale) +
         reach * std::max(std::abs(scale), std::abs(placed.scale)) * turned;
}

Ref<TComicsPage> TComicsPage::Create(int id) {
  auto page = New<TComicsPage>();
  page->id = id;
  page->Data.AddLast(TPageData::Create(nullptr));
  return page;
}

TPageData& TComicsPage::First() { return *Data.First(); }

// Drawing uses only the placed values. All layers re-snapshot together, only once one has drifted
// a whole pixel (or all is set). Sub-pixel motion therefore leaves the drawn frame unchanged and
// lets Still hold.
void TComicsPage::Place(bool all) {
  bool moved = all;
  Data.ForEach([&](const Ref<TPageData>& d) { moved = moved || d->Shift() >= 1.0f; });
  if (!moved) return;
  Data.ForEach([](const Ref<TPageData>& d) { d->placed = {d->x, d->y, d->scale, d->angle}; });
}

// A frozen page (state 0) neither moves nor fades, which keeps it fixed as the previous page under
// the new one.
void TComicsPage::Update(float dt) {
  if (state == 0) return;
  // The band height grows by width_speed and stays within kBandMin..kBandMax.
  width = std::min(kBandMax, std::max(kBandMin, width + width_speed * dt));
  for (const Ref<TPageData>& d : Data) {
    d->x += d->dx * dt;
    d->y += d->dy * dt;
    d->scale += d->scale_speed * dt;
    d->angle += d->angle_speed * dt;
    // Angles are kept within 0..360 so Shift's turn measure stays small.
    if (d->angle > 360) d->angle -= 360;
    if (d->angle < 0) d->angle += 360;
  }
  Place(false);
  for (const Ref<TPageData>& d : Data) {
    // The page becomes shown (2) when a layer reaches full alpha, or ready to turn (4) when one
    // reaches zero.
    if (state == 1) {
      d->alpha += d->alpha_speed * dt;
      if (d->alpha >= 1.0f) {
        d->alpha = 1.0f;
        state = 2;
      }
    } else if (state == 3) {
      d->alpha -= d->alpha_speed * dt;
      if (d->alpha <= 0.0f) {
        d->alpha = 0.0f;
        state = 4;
      }
    }
  }
}

void TComicsPage::Draw() {
  for (const Ref<TPageData>& d : Data) {
    platform::SetAlpha(d->alpha);
    platform::SetScale(d->placed.scale, d->placed.scale);
    // Draw returns here, so nothing listed after a black layer is drawn.
    if (!d->Image) {
      // A black page: grown past its size it covers the same screen, so it
      // is drawn at most at its size, the same draw every frame while it
      // grows (a frame that repeats the last one is neither drawn nor shown).
      platform::SetScale(std::min(d->scale, 1.0f), std::min(d->scale, 1.0f));
      platform::SetColor(0, 0, 0);
      platform::DrawRect(0, 0, static_cast<float>(VirtualWidth), static_cast<float>(VirtualHeight));
      platform::SetColor(255, 255, 255);
      return;
    }
    platform::SetRotation(d->placed.angle);
    platform::DrawImage(d->Image, d->placed.x, d->placed.y, 0);
    platform::SetRotation(0);
  }
}

// ------------------------------------------------------------------ dialog

Ref<TComicsDialog> TComicsDialog::Create(int id, int delay, int /*flag*/) {
  // Added while the comic is being served, so it lands after the comic and is updated.
  auto d = New<TComicsDialog>();
  d->id = id;
  SplitPhrases(DialogText(id), LevelSpeakers(), d->Phrases);
  if (d->Phrases.IsEmpty()) WriteLog("Comic: dialog " + std::to_string(id) + " has no phrase; the page shows no text", LOG_WARNING);
  d->birthtime = GameTime + delay;
  d->Font = FontComics;
  d->x = CanvasOffsetX;
  d->y = VirtualHeight - 50;
  d->MouseSensetive = 0;
  WidgetManager->AddWidget(d);
  d->Resize(0, 0, VirtualWidth, VirtualHeight);
  return d;
}

// Drops the current phrase and retires its printer before starting the first remaining one. With
// no phrases left the dialog marks itself dead.
void TComicsDialog::NextPhrase() {
  if (Death) return;
  if (Phrase) {
    if (Phrases.Count() <= 1) return;  // the last phrase stays on screen
    Phrases.Remove(Phrase);
    if (PhrasePrinter) {
      PhrasePrinter->Empty();
      PhrasePrinter->Death = 1;
    }
    PhrasePrinter = nullptr;
    Phrase = nullptr;
  }
  if (Phrases.IsEmpty()) {
    Death = 1;
    return;
  }
  skipped = 0;
  Phrase = Phrases.First();
  Phrase->BirthTime = GameTime;
  PhrasePrinter = TDialogPrinter::Create(static_cast<float>(x + 10), static_cast<float>(y), Phrase, 780, 1, 1, Font, 0);
  // The comic's text stands on the black strip below the pictures.
  PhrasePrinter->plain_r = PhrasePrinter->plain_g = PhrasePrinter->plain_b = 255;
}

// Runs at most once per phrase; NextPhrase clears skipped.
void TComicsDialog::SkipPhrase() {
  if (!PhrasePrinter || skipped) return;
  PhrasePrinter->Skip();
  skipped = 1;
}

// True once the only phrase left is fully printed and its own time has run out; the page waits for
// this before turning.
bool TComicsDialog::LastPhraseOver() const {
  return Phrase && Phrases.Count() == 1 && PhrasePrinter && PhrasePrinter->done &&
         GameTime > Phrase->BirthTime + Phrase->Time;
}

// RemoveWidget ignores an unlisted widget, so calling this again does nothing more.
void TComicsDialog::Remove() {
  if (!Death) Death = 1;
  WidgetManager->RemoveWidget(this);
}

// Before birthtime the dialog does nothing; after that, phrases advance on their own times.
int TComicsDialog::Update(float dt) {
  if (GameTime < birthtime) return 0;
  if (Mouse) Mouse->Show();
  if (Phrase) {
    if (GameTime > Phrase->BirthTime + Phrase->Time) {
      NextPhrase();
      alpha = 1.0f;
    } else {
      alpha = std::min(1.0f, alpha + alpha_speed * dt);
    }
  } else {
    NextPhrase();
  }
  if (Death) Remove();
  return 0;
}

// What Draw would show now: the phrase, its alpha and how many characters are visible. It is empty
// before birthtime or without a printer.
TComicsDialog::Drawn TComicsDialog::Now() const {
  if (GameTime < birthtime || !Phrase || !PhrasePrinter) return Drawn{};
  size_t shown = 0;
  for (const TDialogChar& c : PhrasePrinter->chars) shown += c.visible ? 1 : 0;
  return Drawn{Phrase.get(), alpha, shown};
}

bool TComicsDialog::Still() const { return drawn_ == Now(); }

int TComicsDialog::Draw() {
  drawn_ = Now();
  // Marks the drawing as changing by itself so frames keep being drawn until the text's time
  // comes.
  if (GameTime < birthtime) DrawMovesOn();  // it shows once its time comes
  if (GameTime < birthtime || !Phrase || !PhrasePrinter) return 0;
  PushGraphicsState();
  if (Font) SetBMFont(Font);
  platform::SetColor(255, 255, 255);
  platform::SetAlpha(alpha);
  PhrasePrinter->Draw();
  PopGraphicsState();
  return 0;
}

int TComicsDialog::RemovedFromManager() {
  if (PhrasePrinter) {
    PhrasePrinter->Empty();
    PhrasePrinter->Death = 1;
  }
  PhrasePrinter = nullptr;
  return 0;
}

// ------------------------------------------------------------------ comic

Ref<TComics> ShowComics(int id) {
  // AddWidget runs AddedToManager, which makes the buttons and the first dialog, so SetPosition
  // below can place the buttons.
  auto comic = TComics::Create(id);
  WidgetManager->AddWidget(comic);
  comic->Resize(0, 0, VirtualWidth, VirtualHeight);
  comic->SetPosition(0, 0);
  comic->StartShow();
  PlayMusic("MUSIC_MENU", 1);
  return comic;
}

Ref<TComics> TComics::Create(int id) {
  auto comic = New<TComics>();
  comic->id = id;
  // As the top modal widget, it keeps widgets listed before it from updates and the mouse.
  comic->Modal = 1;
  // Paired with UnLoadScope in Close.
  if (ResManager) ResManager->LoadScope("Comics");
  if (id == 1) BuildComic1(comic->List);
  // With no pages CurrentPage stays null: Draw shows nothing, and Update turns no page.
  if (comic->List.IsEmpty()) {
    WriteLog("Comic " + std::to_string(id) + " has no pages", LOG_WARNING);
    return comic;
  }
  comic->CurrentPage = comic->List.First();
  comic->CurrentPage->state = 1;
  comic->CurrentPage->birth_time = GameTime;
  comic->ApplyPageSettings(*comic->CurrentPage);
  comic->DecodeNextPageAhead();
  return comic;
}

// Hands the next page's pictures to the platform before that page becomes current; black layers
// have no picture to decode.
void TComics::DecodeNextPageAhead() const {
  for (auto it = List.begin(); it != List.end(); ++it) {
    if (*it != CurrentPage) continue;
    if (++it == List.end()) return;
    std::vector<platform::ImageRef> pictures;
    for (const Ref<TPageData>& layer : (*it)->Data)
      if (layer->Image) pictures.push_back(layer->Image);
    platform::DecodeAhead(pictures, true);
    return;
  }
}

// Runs each time a page becomes current, then Place(true) snapshots the new values so they draw at
// once.
void TComics::ApplyPageSettings(TComicsPage& page) {
  TPageData& first = page.First();
  const auto buttons = [this](int hidden) {
    for (auto* b : {ButtonSkip.get(), ButtonClose.get()})
      if (b) b->Visible = !hidden, b->Enable = !hidden;
  };
  switch (page.id) {
    case 1:
      first.scale = 1.0f;
      first.scale_speed = -0.00025f;
      break;
    case 2: first.scale_speed = 0.00015f; break;
    case 4: first.scale_speed = 0.0002f; break;
    case 6: first.scale_speed = 0.0003f; break;
    case 7: first.scale_speed = 0.0002f; break;
    case 8: first.scale_speed = 0; break;
    case kInteractivePage:
      buttons(1);
      ShowLevel();
      FadeOutMusic();
      first.scale_speed = 0;
      first.alpha_speed = 0.004f;
      break;
    case 10:
      buttons(0);
      first.scale_speed = 0;
      page.width = kBandMax;
      page.width_speed = -2;
      break;
    case 11:
      first.y = 230;
      first.scale_speed = 0.0003f;
      first.scale = 1;
      first.dy = 0.07f;
      break;
    default: break;
  }
  page.Place(true);
}

void TComics::ShowLevel() { Level = TComicsLevel::Create(); }

// Leaves the manager first, which runs RemovedFromManager, then drops the level and resources and
// shows the village again.
void TComics::Close() {
  WidgetManager->RemoveWidget(this);
  if (Level) Level->Clear();
  Level = nullptr;
  if (ResManager) ResManager->UnLoadScope("Comics");
  if (VillageScreen) VillageScreen->SetHided(0);
}

void TComics::StartShow() {
  if (ScreenFade) ScreenFade->InitOut(1.0f, -0.02f, 1.0f);
  showing = 1;
}

// Guarded by hiding so the buttons and dialog are removed only once; Update closes the comic when
// the fade's alpha reaches 1.
void TComics::StartHiding() {
  if (hiding) return;
  if (Dialog) Dialog->Remove();
  WidgetManager->RemoveWidget(ButtonClose);
  WidgetManager->RemoveWidget(ButtonSkip);
  if (ScreenFade) ScreenFade->Init(0, 0.04f, 1.0f);
  hiding = 1;
  // The village comes up as the fade ends: its scenery decodes meanwhile.
  if (VillageScreen) VillageScreen->DecodeAhead();
}

// Buttons get Self() as listener so their presses arrive in DePress.
int TComics::AddedToManager() {
  const auto make = [this](int x, int id, const char* anim) {
    auto b = CreateButton(CanvasOffsetX + x, 550, nullptr, "", id, Self(), 0, 0);
    b->SetAnim(TAnimImage::Load2(anim, -1));
    WidgetManager->AddWidget(b);
    return b;
  };
  ButtonSkip = make(700, ButtonSkip_ID, "DIALOG_BT_SKIP");
  ButtonClose = make(750, ButtonClose_ID, "DIALOG_BT_CLOSE");
  // The first page's text joins after the comic: a widget listed before the
  // modal comic would never be updated.
  if (CurrentPage && !Dialog) Dialog = TComicsDialog::Create(kFirstTextId + CurrentPage->id, kDialogDelay, 0);
  return 0;
}

// Clears the pages so layers and images are released even while something still holds the comic.
int TComics::RemovedFromManager() {
  List.Clear();
  CurrentPage = PrevPage = nullptr;
  if (Dialog) Dialog->Remove();
  Dialog = nullptr;
  WidgetManager->RemoveWidget(ButtonClose);
  WidgetManager->RemoveWidget(ButtonSkip);
  return 0;
}

int TComics::SetPosition(int px, int py) {
  TWidget::SetPosition(px, py);
  // Moves the buttons to fixed offsets from the comic's corner, replacing the places make gave
  // them.
  if (ButtonSkip) ButtonSkip->SetPosition(px + 728 + CanvasOffsetX, py + 555);
  if (ButtonClose) ButtonClose->SetPosition(px + 760 + CanvasOffsetX, py + 555);
  return 0;
}

// Skip first completes the printing of the phrase, and a second press goes to the next phrase.
// Once the last phrase is fully printed, the page is marked ready to turn.
int TComics::DePress(int pressed) {
  if (pressed == ButtonSkip_ID) {
    if (!Dialog || !Dialog->Phrase) return 0;
    if (Dialog->PhrasePrinter && Dialog->PhrasePrinter->done)
      Dialog->NextPhrase();
    else
      Dialog->SkipPhrase();
    if (Dialog->PhrasePrinter && Dialog->PhrasePrinter->done && Dialog->Phrases.Count() == 1 && CurrentPage)
      CurrentPage->state = 3;
  } else if (pressed == ButtonClose_ID) {
    StartHiding();
  }
  return 0;
}

// The old page stays as PrevPage, frozen and drawn under the new one; after the last page the
// comic starts hiding instead.
void TComics::TurnPage() {
  PrevPage = CurrentPage;
  Ref<TComicsPage> next;
  for (auto it = List.begin(); it != List.end(); ++it)
    if (*it == CurrentPage) {
      ++it;
      if (it != List.end()) next = *it;
      break;
    }
  if (!next) {
    StartHiding();
    PrevPage = nullptr;
    return;
  }
  CurrentPage->state = 0;  // frozen under the new page
  CurrentPage = next;
  CurrentPage->birth_time = GameTime;
  CurrentPage->state = 1;
  ApplyPageSettings(*CurrentPage);
  DecodeNextPageAhead();
  if (Dialog) Dialog->Remove();
  Dialog = TComicsDialog::Create(kFirstTextId + CurrentPage->id, kDialogDelay, 0);
}

int TComics::Update(float dt) {
  UpdateMusic(dt);
  TVisuals::UpdateVisuals(dt);
  if (ScreenFade) ScreenFade->Update(dt);
  if (hiding) {
    if (VillageScreen) VillageScreen->PrepareAhead();
    if (!ScreenFade || ScreenFade->alpha >= 1.0f) Close();
    return 0;
  }

  if (Level) {
    Level->Update(dt);
    // The flash once the pushed creature has hit something half a second
    // after the third click; a push that hits nothing still ends the scene
    // a few seconds later, so the page can never hold the player.
    const int since = GameTime - Level->Time;
    if (Level->Time != 0 && Level->state == 2 && since > 500 && (Level->BrownieTouched() || since > 4000))
      Level->state = 3;
    // While the level runs, pages neither update nor turn.
    if (Level->state != 4) return 0;
    Level->Clear();
    Level = nullptr;
    if (CurrentPage) {
      // Page 9 is set ready to turn, so the loop below turns it in this same update.
      CurrentPage->birth_time = GameTime + CurrentPage->life_time;
      CurrentPage->First().alpha = 1;
      CurrentPage->state = 3;
    }
    PlaySoundEffect("SOUND_COMICS_EXPLOSION", 0, 0);
  }

  for (const Ref<TComicsPage>& page : List) {
    page->Update(dt);
    if (page != CurrentPage || page->state != 2) continue;
    // A shown current page turns only when its life time has passed and its text has finished.
    const bool timeUp = GameTime > page->birth_time + page->life_time;
    // A page without text turns on its own time alone.
    const bool textDone = !Dialog || Dialog->Death || Dialog->Phrases.IsEmpty() || Dialog->LastPhraseOver();
    if (timeUp && textDone) page->state = 3;
  }
  // Only the first page ready to turn is handled, because TurnPage changes CurrentPage.
  for (const Ref<TComicsPage>& page : List) {
    if (page->state == 3) {
      TurnPage();
      break;
    }
  }
  return 0;
}

// Yields the layers of the previous then current page as drawn, cut after a black layer. Each page
// ends with a marker holding the page pointer, so a layer moving between pages never compares
// equal.
template <class Fn>
void TComics::EachLayer(Fn fn) const {
  for (const TComicsPage* page : {PrevPage.get(), CurrentPage.get()}) {
    if (!page) continue;
    bool black = false;
    page->Data.ForEach([&](const Ref<TPageData>& d) {
      if (black) return;  // a black layer ends its page's drawing
      black = !d->Image;
      if (black) {
        fn(DrawnLayer{nullptr, 0.0f, 0.0f, std::min(d->scale, 1.0f), d->alpha, 0.0f});
      } else {
        fn(DrawnLayer{d->Image.get(), d->placed.x, d->placed.y, d->placed.scale, d->alpha, d->placed.angle});
      }
    });
    fn(DrawnLayer{page, 0, 0, 0, 0, 0});  // where one page's layers end
  }
}

// Never still while the level runs; otherwise the layers must match Draw's record entry for entry,
// and the count must match too.
bool TComics::Still() const {
  if (Level || !CurrentPage || drawnPage_ != CurrentPage.get() || drawnWidth_ != CurrentPage->width) return false;
  size_t i = 0;
  bool same = true;
  EachLayer([&](const DrawnLayer& layer) {
    same = same && i < drawn_.size() && drawn_[i] == layer;
    ++i;
  });
  return same && i == drawn_.size();
}

// Records the layers before drawing, for Still to compare next frame.
int TComics::Draw() {
  drawn_.clear();
  drawnPage_ = Level ? nullptr : CurrentPage.get();
  drawnWidth_ = CurrentPage ? CurrentPage->width : 0.0f;
  EachLayer([&](const DrawnLayer& layer) { drawn_.push_back(layer); });
  if (Level) {
    Level->Draw();
    return 0;
  }
  if (!CurrentPage) return 0;
  PushGraphicsState();
  // The band is centred vertically: a width of 600 starts it at VirtualCenterY - 300.
  platform::SetViewport(CanvasOffsetX, static_cast<int>(VirtualCenterY - CurrentPage->width / 2), 800,
                        static_cast<int>(CurrentPage->width));
  if (PrevPage) PrevPage->Draw();
  CurrentPage->Draw();
  platform::SetOrigin(0, 0);
  platform::SetScale(1, 1);
  platform::SetAlpha(1);
  // The black text strip under the band, where the dialog prints.
  platform::SetViewport(0, 530, 800, 70);
  if (Dialog) {
    Dialog->Draw();
    // The manager skips widgets already drawn this frame, so the dialog is not drawn a second time
    // outside the strip.
    Dialog->drawed = 1;  // drawn here, inside the comic's text strip
  }
  PopGraphicsState();
  return 0;
}

}  // namespace kelp
