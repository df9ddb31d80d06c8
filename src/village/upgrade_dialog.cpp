/*
 * Runs the build dialog: a carousel of the buildings the player can buy or will unlock later, with
 * cost, description and a Build button. AddedToManager loads the pictures, makes the buttons and
 * two text widgets, fills the offer list through PrepareUpgrades and slides the dialog in. The
 * arrow buttons shift PrevUpgrade, CurrentUpgrade and NextUpgrade one step and start a scroll,
 * which Update advances through t and DrawUpgrades interpolates. Cross and Build only record
 * PressedID and slide the dialog out. When the slide ends, Update acts on PressedID, and a Build
 * ends in BuildUpgrade, which pays and calls TUpgrade::BuildStart.
 */
#include "village/upgrade_dialog.h"

#include <algorithm>

#include "framework/core/color.h"
#include "framework/core/numeric.h"
#include "framework/files/language.h"
#include "framework/media/bmfont.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/graphics_state.h"
#include "framework/media/impulse.h"
#include "framework/media/resources.h"
#include "framework/ui/widget_updater.h"
#include "platform/draw.h"
#include "platform/graphics_state.h"
#include "play/tutorial.h"
#include "village/panel.h"
#include "village/upgrade.h"
#include "village/village.h"
#include "world/effects/help_text.h"
#include "world/game_state.h"
#include "world/player_state.h"
#include "world/resource_bindings.h"

namespace kelp {

namespace {

// The offer's title and description, down from the dialog's top.
constexpr int kTitleY = 320, kDescriptionY = 350;

// Each helper falls back to null or 0 when its global is absent, so the calls below need no checks
// of their own.
platform::ImageRef Img(const std::string& id) { return ResManager ? ResManager->GetImage(id) : nullptr; }
int Money() { return PlayerState ? PlayerState->money : 0; }
int HintId() { return TutorialHint ? TutorialHint->id : 0; }

// Carousel order: a listed class ranks by its place, from 1 for hut to 9 for market. Any other
// class, such as bridge, ranks 10 and comes after them.
int Rank(const std::string& c) {
  static const char* order[] = {"hut", "hut2", "hut3", "road2", "center", "telescope", "school", "tavern", "market"};
  for (int i = 0; i < 9; ++i)
    if (c == order[i]) return i + 1;
  return 10;
}

int Grey(float v) { return Int(v); }

}  // namespace

// Returns 1 when a must come after b; PrepareUpgrades uses it with the arguments swapped as the
// less-than of its sort.
int TUpgradeDialog::SortUpgrades(const Ref<TUpgrade>& a, const Ref<TUpgrade>& b) {
  return Rank(a->class_) > Rank(b->class_) ? 1 : 0;
}

// Returns the UpgradeTexts indices of the title and the description. The tavern has its own pair
// in snow, the bridge has texts only outside snow, and market, telescope and school only in snow.
// Any other case gives {0, 0}, which SetHelpText shows as the bare class name.
std::pair<int, int> TUpgradeDialog::TextEntries(int village, const std::string& c) {
  const bool snow = village == TVillageMode::SNOW;
  if (c == "hut") return {1, 2};
  if (c == "hut2") return {3, 4};
  if (c == "hut3") return {5, 6};
  if (c == "center") return {7, 8};
  if (c == "tavern") return snow ? std::pair<int, int>{21, 22} : std::pair<int, int>{9, 10};
  if (c == "road2") return {11, 12};
  if (c == "bridge" && !snow) return {15, 16};
  if (snow && c == "market") return {17, 18};
  if (snow && c == "telescope") return {19, 20};
  if (snow && c == "school") return {23, 24};
  return {0, 0};
}

// Has to run before the dialog is used: it makes every widget and picture the other methods read,
// builds the list, then places the dialog off the left edge and starts the slide in.
int TUpgradeDialog::AddedToManager() {
  HelpText = New<THelpText>();
  HelpText->font = FontBuild02;
  HelpText->MouseSensetive = 0;
  HelpText2 = New<THelpText>();
  HelpText2->font = FontBuild01;
  HelpText2->MouseSensetive = 0;
  HelpText->color = CreateColor(kInk.r, kInk.g, kInk.b);
  HelpText2->color = CreateColor(kInk.r, kInk.g, kInk.b);
  if (WidgetManager) {
    WidgetManager->AddWidget(HelpText);
    WidgetManager->AddWidget(HelpText2);
  }
  Coins = Img("IMAGE_GUI_COINS");
  Form_Build = Img("IMAGE_GUI_FORM_BUILD");
  // u holds IMAGE_GUI_U01 to U07 at indices 0 to 6, and snow_u the three snow huts; GetImg picks
  // from both.
  for (int i = 0; i < 7; ++i) u[i] = Img("IMAGE_GUI_U0" + std::to_string(i + 1));
  for (int i = 0; i < 3; ++i) snow_u[i] = Img("IMAGE_GUI_SNOW_U" + std::to_string(i + 1));
  market = Img("IMAGE_GUI_MARKET");
  school = Img("IMAGE_GUI_SCHOOL");
  tavern = Img("IMAGE_GUI_TAVERN");
  telescope = Img("IMAGE_GUI_TELESCOPE");
  square = Img("IMAGE_GUI_SQUARE");
  const Ref<TWidget> self = Self();
  // Makes a button at 0, 0 with its over picture and registers it; SetPosition later places it
  // relative to the dialog.
  const auto button = [&](const char* image, const char* over, int id) {
    Ref<TButtonWidget> b = CreateButton(0, 0, Img(image), "", id, self, 2, 2);
    b->OverImage = Img(over);
    if (WidgetManager) WidgetManager->AddWidget(b);
    return b;
  };
  ArrowL = button("IMAGE_GUI_ARROWL", "IMAGE_GUI_ARROWL_ON", ArrowL_ID);
  ArrowR = button("IMAGE_GUI_ARROWR", "IMAGE_GUI_ARROWR_ON", ArrowR_ID);
  Cross = button("IMAGE_GUI_Cross", "IMAGE_GUI_Cross_ON", Cross_ID);
  Build = button("IMAGE_GUI_Bt_Build", "IMAGE_GUI_Bt_Build_ON", Build_ID);
  Build->LockedImage = Img("IMAGE_GUI_Bt_Build_Locked");
  PrepareUpgrades();
  // The dialog takes the size of its form picture, or 480 by 480 without one; Resize also moves
  // the children.
  Resize(0, 0, Form_Build ? Form_Build->Width() : 480, Form_Build ? Form_Build->Height() : 480);
  CenterToScreen();
  HelpText->Resize(Int(_x) + 100, Int(_y) + kDescriptionY, 290, 200);
  HelpText2->Resize(Int(_x) + 100, Int(_y) + kTitleY, 290, 40);
  StartShow();
  return 0;
}

// Unregisters the six child widgets and drops the pictures; the button and text members themselves
// keep their references.
int TUpgradeDialog::RemovedFromManager() {
  if (WidgetManager)
    for (const Ref<TWidget>& w : {std::static_pointer_cast<TWidget>(ArrowL), std::static_pointer_cast<TWidget>(ArrowR),
                                  std::static_pointer_cast<TWidget>(Cross), std::static_pointer_cast<TWidget>(Build),
                                  std::static_pointer_cast<TWidget>(HelpText),
                                  std::static_pointer_cast<TWidget>(HelpText2)})
      if (w) WidgetManager->RemoveWidget(w);
  Coins = Form_Build = market = school = tavern = telescope = square = nullptr;
  for (auto& i : u) i = nullptr;
  for (auto& i : snow_u) i = nullptr;
  return 0;
}

// Moves the dialog and keeps each child at its fixed offset. Update calls it every frame, so the
// children follow the slide.
int TUpgradeDialog::SetPosition(int x_, int y_) {
  TWidget::Resize(x_, y_, _width, _height);
  if (ArrowL) ArrowL->SetPosition(x_ + ArrowL_x, y_ + ArrowL_y);
  if (ArrowR) ArrowR->SetPosition(x_ + ArrowR_x, y_ + ArrowR_y);
  if (Cross) Cross->SetPosition(x_ + Cross_x, y_ + Cross_y);
  if (Build) Build->SetPosition(x_ + Build_x, y_ + Build_y);
  // The title and the description keep the places the dialog gave them when
  // it was made: 23 apart, as it moved, the title's line touched the first of
  // the description.
  if (HelpText) HelpText->SetPosition(x_ + 100, y_ + kDescriptionY);
  if (HelpText2) HelpText2->SetPosition(x_ + 100, y_ + kTitleY);
  return 0;
}

int TUpgradeDialog::Resize(int x_, int y_, int w, int h) {
  TWidget::Resize(x_, y_, w, h);
  SetPosition(x_, y_);
  return 0;
}

// Puts the dialog just off the left edge and centres it vertically on 300; a height of 480 gives y
// 60.
void TUpgradeDialog::CenterToScreen() { Resize(-_width, 300 - _height / 2, _width, _height); }

// Both slides run between the centred position and the one off the left edge. A new Updater
// replaces any running one, so a show started during a hide drops that hide, and Update never acts
// on its PressedID.
void TUpgradeDialog::StartShow() {
  Updater = TWidgetUpdater::Create(Self(), 0);
  Updater->Init(1, 0, 1.5f, 2.0f);
  Updater->pos0 = static_cast<float>(VirtualCenterX - _width / 2);
  Updater->pos1 = static_cast<float>(-_width);
  Updater->Dir = 1;
  Updater->StartShow(4.0f, 0.8f, 0.12f);
}

void TUpgradeDialog::StartHiding() {
  Updater = TWidgetUpdater::Create(Self(), 1);
  Updater->Init(1, 0, 1.5f, 2.0f);
  Updater->pos0 = static_cast<float>(VirtualCenterX - _width / 2);
  Updater->pos1 = static_cast<float>(-_width);
  Updater->Dir = 1;
  Updater->StartHiding();
}

// Hides or shows the dialog together with its children. On showing, the texts are reset, the
// offers rebuilt and the current offer's text set.
int TUpgradeDialog::SetHided(int flag) {
  for (const Ref<TButtonWidget>& b : {ArrowL, ArrowR, Cross, Build})
    if (b) b->SetHided(flag);
  if (HelpText) HelpText->SetHided(flag);
  if (HelpText2) HelpText2->SetHided(flag);
  if (!flag) {
    if (HelpText) HelpText->state = 0;
    if (HelpText2) HelpText2->state = 0;
    PrepareUpgrades();
    SetHelpText(CurrentUpgrade);
  }
  return TWidget::SetHided(flag);
}

int TUpgradeDialog::DePress(int id) {
  switch (id) {
    // ArrowL calls BtnNextUpgrade, which brings the previous entry into the middle; ArrowR calls
    // BtnPrevUpgrade, which brings the next one.
    case ArrowL_ID:
      BtnNextUpgrade();
      break;
    case ArrowR_ID:
      BtnPrevUpgrade();
      break;
    case Cross_ID:
      PressedID = Cross_ID;
      StartHiding();
      // With the build hint up (4, or 400 while a locked offer is shown), closing the dialog swaps
      // it for hint 3 at 650, 355.
      if (HintId() == 4 || HintId() == 400) {
        TutorialHint->StartHiding2();
        TutorialHint->Create(3, 650, 355, 0);
        if (Build) Build->blink = 0;
      }
      break;
    case Build_ID:
      // Nothing on offer counts as locked.
      if (!Build || Build->locked || !CurrentUpgrade || Money() < CurrentUpgrade->cost) break;
      // Only recorded here; Update acts on it once the slide out is over, so the purchase happens
      // after the dialog has left.
      PressedID = Build_ID;
      StartHiding();
      if (HintId() == 4 || HintId() == 400) {
        TutorialHint->StartHiding2();
        Build->blink = 0;
      }
      break;
    default:
      break;
  }
  return 0;
}

// Another entry of AvailUpgrades with the same class as upgrade, or null when there is none or
// upgrade is null.
Ref<TUpgrade> TUpgradeDialog::FindSynonym(const Ref<TUpgrade>& upgrade) const {
  if (!upgrade) return nullptr;
  for (const Ref<TUpgrade>& a : AvailUpgrades)
    if (a != upgrade && a->class_ == upgrade->class_) return a;
  return nullptr;
}

// Returns 1 when at least one unlocked offer costs no more than the money held.
int TUpgradeDialog::CheckUpgrades() {
  for (const Ref<TUpgrade>& a : AvailUpgrades)
    if (!a->locked && Money() >= a->cost) return 1;
  return 0;
}

int TUpgradeDialog::Index(const Ref<TUpgrade>& x) const {
  for (size_t i = 0; i < AvailUpgrades.size(); ++i)
    if (AvailUpgrades[i] == x) return static_cast<int>(i);
  return -1;
}

// Rebuilds the offer list with at most one entry per class. The first pass takes, in Upgrades
// order, each unbuilt non-road building whose class is not listed yet, whose appear_level is
// within the stage and whose parent, if any, is built, and unlocks it. The second pass adds every
// still unlisted unbuilt class as locked, whatever its level or parent, so a class whose only
// entries have unbuilt parents is shown locked. road2 is left out once roads are enabled.
void TUpgradeDialog::PrepareUpgrades() {
  TUpgrade::FindParents();
  AvailUpgrades.clear();
  PrevUpgrade = CurrentUpgrade = NextUpgrade = nullptr;
  const int stage = GameState ? GameState->Stage : 0;
  const int roads = VillageScreen ? VillageScreen->Buildings[TVillageMode::ROADS] : 0;
  const auto listed = [this](const std::string& c) {
    return std::any_of(AvailUpgrades.begin(), AvailUpgrades.end(),
                       [&](const Ref<TUpgrade>& a) { return a->class_ == c; });
  };
  for (const Ref<TUpgrade>& up : Upgrades) {
    if (up->class_ == "road2" && roads) continue;
    if (up->class_ == "road" || listed(up->class_) || up->built || up->appear_level > stage) continue;
    if (up->parent && !up->parent->built) continue;
    up->locked = 0;
    AvailUpgrades.push_back(up);
  }
  for (const Ref<TUpgrade>& a : Upgrades) {
    if (a->class_ == "road2" && roads) continue;
    if (a->class_ == "road" || listed(a->class_) || a->built) continue;
    a->locked = 1;
    AvailUpgrades.push_back(a);
  }
  const Ref<TPanel> panel = VillageScreen ? VillageScreen->Panel : nullptr;
  // When nothing is affordable and a panel exists, the method stops here. The list stays unsorted
  // and the three neighbours stay null. Without a panel it goes on.
  if (CheckUpgrades()) {
    if (panel && panel->Button_BUILD) {
      panel->Button_BUILD->locked = 0;
      panel->Button_BUILD->blink = 1;
    }
  } else if (panel) {
    if (panel->Button_BUILD) {
      panel->Button_BUILD->locked = 1;
      panel->Button_BUILD->blink = 0;
    }
    return;
  }
  // Sorted by Rank, ascending; the sort is stable, so rank-10 classes keep their listing order.
  std::stable_sort(AvailUpgrades.begin(), AvailUpgrades.end(),
                   [](const Ref<TUpgrade>& a, const Ref<TUpgrade>& b) { return SortUpgrades(b, a) == 1; });
  if (AvailUpgrades.empty()) return;
  // The last unlocked entry after sorting is shown first. With hut2 and tavern unlocked, tavern
  // (rank 8) wins over hut2 (rank 2); with none unlocked, the first entry is shown.
  for (const Ref<TUpgrade>& a : AvailUpgrades)
    if (!a->locked) CurrentUpgrade = a;
  if (!CurrentUpgrade) CurrentUpgrade = AvailUpgrades.front();
  const int i = Index(CurrentUpgrade), n = static_cast<int>(AvailUpgrades.size());
  // Neighbours wrap round the ends. With a single entry both stay null, because the wrapped
  // neighbour would be the current one.
  NextUpgrade = i + 1 < n ? AvailUpgrades[i + 1] : (AvailUpgrades.front() != CurrentUpgrade ? AvailUpgrades.front() : nullptr);
  PrevUpgrade = i > 0 ? AvailUpgrades[i - 1] : (AvailUpgrades.back() != CurrentUpgrade ? AvailUpgrades.back() : nullptr);
  CheckBtn(CurrentUpgrade);
}

// Sets the Build button for the shown offer and keeps the tutorial in step: hint 4 becomes 400
// while a locked offer is shown, and goes back to the build hint on an unlocked one. An affordable
// unlocked offer unlocks the button. Otherwise the button is locked, with the locked picture for
// locked offers and the funds picture for unaffordable ones.
void TUpgradeDialog::CheckBtn(const Ref<TUpgrade>& upgrade) {
  if (!upgrade) {
    if (Build) Build->locked = 1;
    return;
  }
  if (upgrade->locked && HintId() == 4) {
    TutorialHint->StartHiding2();
    TutorialHint->id = 400;
    if (Build) Build->blink = 0;
  } else if (!upgrade->locked && HintId() == 400) {
    ShowBuildHint();
  }
  if (!Build) return;
  if (!upgrade->locked && Money() >= upgrade->cost) {
    Build->locked = 0;
  } else if (upgrade->locked) {
    Build->locked = 1;
    Build->LockedImage = Img("IMAGE_GUI_BT_BUILD_LOCKED");
  } else {
    Build->locked = 1;
    Build->LockedImage = Img("IMAGE_GUI_BT_BUILD_FUNDS");
  }
}

// Recreates hint 4 and lays its text between the Build button and the dialog's frame, measured
// from where the dialog will rest. E.g. with VirtualCenterX 400 and width 480 the rest x is 160;
// with Build_x 60 and a 180-wide button the text starts at 410 and is 160 + 480 - 24 - 410 = 206
// wide.
void TUpgradeDialog::ShowBuildHint() {
  if (!TutorialHint) return;
  TutorialHint->Create(4, 235, 475, 0);
  const Ref<TArrow>& arrow = TutorialHint->Arrow;
  if (!arrow) return;
  // Measured from where the dialog and the arrow come to rest; the text
  // slides in with the arrow.
  constexpr int kFrame = 24, kGap = 10;
  const int restX = VirtualCenterX - _width / 2;
  // 180 is used when the button has no positive width.
  const int buildW = Build && Build->_width > 0 ? Build->_width : 180;
  const int textX = restX + Build_x + buildW + kGap;
  const int textW = restX + _width - kFrame - textX;
  arrow->PlaceText(textX - arrow->tx, 2, textW, 0);
}

// Moves one step towards the front: the previous entry becomes current, the current one becomes
// next, and the new previous is taken from the list with wrap. Ignored during a scroll or with an
// empty list. With no previous entry the last one is used, and if that is the current one nothing
// moves.
void TUpgradeDialog::BtnNextUpgrade() {
  if (Scrolling || AvailUpgrades.empty()) return;
  if (!PrevUpgrade) {
    PrevUpgrade = AvailUpgrades.back();
    if (PrevUpgrade == CurrentUpgrade) return;
  }
  // The dialog's own Update runs the impulse and drops it once Death is set; its strength offsets
  // the drawn items.
  Impulse = TImpulse::CreateImpulse(2.0f, 0.8f, 0.15f, 0);
  if (Impulse) ReleaseFromVisuals(Impulse);
  // Kept so DrawUpgrades can move the items from their old slots while t runs from 0 to 1.
  oldPrevUpgrade = PrevUpgrade;
  oldCurrentUpgrade = CurrentUpgrade;
  oldNextUpgrade = NextUpgrade;
  Scrolling = 2;
  if (HelpText) HelpText->Flush();
  if (HelpText2) HelpText2->Flush();
  t = 0.0f;
  NextUpgrade = oldCurrentUpgrade;
  CurrentUpgrade = oldPrevUpgrade;
  const int i = Index(CurrentUpgrade);
  PrevUpgrade = i > 0 ? AvailUpgrades[i - 1] : (AvailUpgrades.back() != CurrentUpgrade ? AvailUpgrades.back() : nullptr);
  CheckBtn(CurrentUpgrade);
}

// The mirror of BtnNextUpgrade: the next entry becomes current and Scrolling is 1.
void TUpgradeDialog::BtnPrevUpgrade() {
  if (Scrolling || AvailUpgrades.empty()) return;
  if (!NextUpgrade) {
    NextUpgrade = AvailUpgrades.front();
    if (NextUpgrade == CurrentUpgrade) return;
  }
  Impulse = TImpulse::CreateImpulse(2.0f, 0.8f, 0.15f, 0);
  if (Impulse) ReleaseFromVisuals(Impulse);
  oldPrevUpgrade = PrevUpgrade;
  oldCurrentUpgrade = CurrentUpgrade;
  oldNextUpgrade = NextUpgrade;
  Scrolling = 1;
  if (HelpText) HelpText->Flush();
  if (HelpText2) HelpText2->Flush();
  t = 0.0f;
  PrevUpgrade = oldCurrentUpgrade;
  CurrentUpgrade = oldNextUpgrade;
  const int i = Index(CurrentUpgrade), n = static_cast<int>(AvailUpgrades.size());
  NextUpgrade = i + 1 < n ? AvailUpgrades[i + 1] : (AvailUpgrades.front() != CurrentUpgrade ? AvailUpgrades.front() : nullptr);
  CheckBtn(CurrentUpgrade);
}

// Buys an offer of upgrade's class. The list is rebuilt first, so the locks and parent tests match
// the current state. The bought entry is the first of that class in the list that is still hidden,
// affordable and has a built parent or none. Its cost is taken, the panel counter follows, it is
// kept in BuiltUpgrade and BuildStart runs. Returns 0, with nothing paid, when no entry qualifies.
int TUpgradeDialog::BuildUpgrade(Ref<TUpgrade> upgrade) {
  PrepareUpgrades();
  if (!upgrade) return 0;
  // Buying road2 enables roads and starts paving on every road2 whose parent road is visible.
  if (upgrade->class_ == "road2" && VillageScreen) {
    VillageScreen->Buildings[TVillageMode::ROADS] = 1;
    for (const Ref<TUpgrade>& r : Upgrades)
      if (r->class_ == "road2" && r->parent && r->parent->class_ == "road" && !r->parent->Hide) r->BuildStart();
  }
  // The paving just started under the roads is still the one bought: it is
  // paid for here (BuildStart does not start it twice).
  Ref<TUpgrade> pick;
  for (const Ref<TUpgrade>& r : AvailUpgrades) {
    if (r->class_ != upgrade->class_ || !r->Hide || Money() < r->cost) continue;
    if (r->parent && !r->parent->built) continue;
    pick = r;
    break;
  }
  if (!pick) return 0;
  if (PlayerState) PlayerState->money -= pick->cost;
  const Ref<TPanel> panel = VillageScreen ? VillageScreen->Panel : nullptr;
  if (panel && panel->Money) {
    // When the counter's target already equals the new money, its start is set to it as well;
    // otherwise only the target moves, and the counter runs down from what it showed.
    if (panel->Money->TargetAmmount == Money()) panel->Money->StartAmmount = Money();
    panel->Money->TargetAmmount = Money();
  }
  BuiltUpgrade = pick;
  pick->BuildStart();
  return 1;
}

// Returns the carousel picture for each village and class. A class without one, such as bridge in
// snow, gives null, and DrawItem then skips it.
platform::ImageRef TUpgradeDialog::GetImg(const std::string& c) const {
  if (CurrentVillage == TVillageMode::DESERT) {
    if (c == "hut") return u[0];
    if (c == "hut2") return u[1];
    if (c == "hut3") return u[4];
    if (c == "tavern") return u[2];
    if (c == "road2") return u[3];
    if (c == "center") return u[5];
    if (c == "bridge") return u[6];
  } else if (CurrentVillage == TVillageMode::SNOW) {
    if (c == "hut") return snow_u[0];
    if (c == "hut2") return snow_u[1];
    if (c == "hut3") return snow_u[2];
    if (c == "tavern") return tavern;
    if (c == "center") return square;
    if (c == "telescope") return telescope;
    if (c == "market") return market;
    if (c == "school") return school;
  }
  return nullptr;
}

// Puts the title in HelpText2 and the description in HelpText, and sets Cost, which Draw shows
// only when it is non-zero. A locked offer shows texts 13 and 14 and no cost. A class with no
// entry shows an empty title and the class name. Null clears both texts and the cost.
void TUpgradeDialog::SetHelpText(const Ref<TUpgrade>& upgrade) {
  if (!HelpText || !HelpText2) return;
  if (!upgrade) {
    HelpText->Flush();
    HelpText2->Flush();
    Cost = 0;
    return;
  }
  std::pair<int, int> e = TextEntries(CurrentVillage, upgrade->class_);
  Cost = upgrade->cost;
  if (upgrade->locked) {
    Cost = 0;
    e = {13, 14};
  }
  if (e.first == 0) {
    HelpText2->SetText("");
    HelpText->SetText(upgrade->class_);
    return;
  }
  HelpText2->SetText(UpgradeTexts[e.first]);
  HelpText->SetText(UpgradeTexts[e.second]);
}

// Each frame it advances the slide and moves the children with it, acts on a pressed button once
// the slide out ends, and runs the carousel scroll.
int TUpgradeDialog::Update(float dt) {
  if (Updater) Updater->Update(dt);
  SetPosition(Int(_x), Int(_y));
  if (Updater && Updater->IsHiding() && Updater->IsDeath()) {
    Updater = nullptr;
    const Ref<TPanel> panel = VillageScreen ? VillageScreen->Panel : nullptr;
    if (PressedID == Cross_ID) {
      SetHided(1);
      if (panel) {
        panel->SetHided(0);
        panel->StartShow();
      }
    } else if (PressedID == Build_ID) {
      SetHelpText(nullptr);
      if (CurrentUpgrade && CurrentUpgrade->building) {
        if (panel) {
          panel->SetHided(0);
          panel->StartShow();
        }
      } else if (!BuildUpgrade(CurrentUpgrade) && panel) {
        // Nothing could be bought after all (the coins went meanwhile): the
        // panel comes back rather than leave the village without input.
        panel->SetHided(0);
        panel->StartShow();
      }
      SetHided(1);
    }
    PressedID = 0;
  }
  if (Impulse && Impulse->Death) Impulse = nullptr;
  if (Impulse) Impulse->Update(dt);
  if (Scrolling) {
    // t runs from 0 to 1 at t_speed per unit of dt. Past 1 the scroll ends, the impulse starts in
    // the scroll's direction and the new current offer's text appears.
    t += t_speed * dt;
    if (t > 1.0f) {
      if (Impulse) {
        Impulse->dir = Scrolling == 1 ? -1 : 1;
        Impulse->started = 1;
      }
      Scrolling = 0;
      SetHelpText(CurrentUpgrade);
    } else {
      // Each item moves, scales and shades linearly from its old slot to the neighbouring one.
      // With Scrolling 1 the old previous item slides out left, shrinking to 0.5 and darkening to
      // 0, while a new next item comes in from 90 right of the next slot. With 2 a new previous
      // item comes in from x -30 and the old next leaves 120 to the right. E.g. at s 0.5 with
      // o_color 128 the leaving item gets Grey(64) and the old current Grey(191.5).
      const float s = t;
      const float oc = static_cast<float>(o_color);
      if (Scrolling == 1) {
        px = opx - 60 * s, py = opy - 10 * s, p_scale = o_scale - s * (o_scale - 0.5f), p_color = Grey(oc - s * oc);
        cx = ocx + (opx - ocx) * s, cy = ocy + (opy - ocy) * s, c_scale = 1 - s * (1 - o_scale),
        c_color = Grey(255 - s * (255 - oc));
        nx = onx + (ocx - onx) * s, ny = ony + (ocy - ony) * s, n_scale = o_scale + s * (1 - o_scale),
        n_color = Grey(oc + s * (255 - oc));
        n2x = onx + 90 - 90 * s, n2y = ony - 20 + 20 * s, n2_scale = 0.5f + s * (o_scale - 0.5f), n2_color = Grey(s * oc);
      } else {
        p2x = -30 + s * (opx + 30), p2y = opy - 20 + 20 * s, p2_scale = 0.3f + s * (o_scale - 0.3f), p2_color = Grey(s * oc);
        px = opx + (ocx - opx) * s, py = opy + (ocy - opy) * s, p_scale = o_scale + s * (1 - o_scale),
        p_color = Grey(oc + s * (255 - oc));
        cx = ocx + (onx - ocx) * s, cy = ocy + (ony - ocy) * s, c_scale = 1 - s * (1 - o_scale),
        c_color = Grey(255 - s * (255 - oc));
        nx = onx + 120 * s, ny = ony - 20 * s, n_scale = o_scale - s * (o_scale - 0.5f), n_color = Grey(oc - s * oc);
      }
    }
  }
  return 0;
}

// Locked offers are drawn black, the current one at full colour and side items in the given grey.
// Colour and scale are reset afterwards for the next drawing.
void TUpgradeDialog::DrawItem(const Ref<TUpgrade>& item, float x_, float y_, float scale, int grey, bool current) {
  if (!item) return;
  const platform::ImageRef img = GetImg(item->class_);
  if (!img) return;
  if (item->locked)
    platform::SetColor(0, 0, 0);
  else if (current)
    platform::SetColor(255, 255, 255);
  else
    platform::SetColor(grey, grey, grey);
  platform::SetScale(scale, scale);
  platform::DrawImage(img, x_, y_);
  platform::SetColor(255, 255, 255);
  platform::SetScale(1.0f, 1.0f);
}

void TUpgradeDialog::DrawUpgrades() {
  // The impulse's strength, signed by its direction, shifts the current item fully and the side
  // items by half.
  const float a = Impulse ? Impulse->impulse_strength * static_cast<float>(Impulse->dir) : 0.0f;
  if (!Scrolling) {
    DrawItem(PrevUpgrade, opx + a / 2, opy, o_scale, o_color, false);
    DrawItem(CurrentUpgrade, ocx + a, ocy, 1.0f, 255, true);
    // A count badge, IMAGE_GUI_N2 to N9, is drawn 110 to the right of the current item when
    // upgrade_count is 2 to 9.
    if (CurrentUpgrade && CurrentUpgrade->upgrade_count >= 2 && CurrentUpgrade->upgrade_count <= 9)
      if (const platform::ImageRef badge = Img("IMAGE_GUI_N" + std::to_string(CurrentUpgrade->upgrade_count)))
        platform::DrawImage(badge, ocx + a + 110, ocy);
    DrawItem(NextUpgrade, onx + a / 2, ony, o_scale, o_color, false);
    return;
  }
  PushGraphicsState();
  // During a scroll, drawing is clipped to the dialog less 45 on each side, so entering and
  // leaving items vanish at that border.
  platform::SetViewport(Int(_x) + 45, Int(_y) + 45, _width - 90, _height - 90);
  DrawItem(oldNextUpgrade, nx, ny, n_scale, n_color, false);
  if (Scrolling == 2) DrawItem(PrevUpgrade, p2x, p2y, p2_scale, p2_color, false);
  if (Scrolling == 1) DrawItem(NextUpgrade, n2x, n2y, n2_scale, n2_color, false);
  DrawItem(oldCurrentUpgrade, cx, cy, c_scale, c_color, false);
  DrawItem(oldPrevUpgrade, px, py, p_scale, p_color, false);
  PopGraphicsState();
}

// Draws the form, the cost with its coins (hidden while scrolling and when Cost is 0), the
// carousel, and then text 58 with the money held.
int TUpgradeDialog::Draw() {
  platform::SetColor(255, 255, 255);
  if (Form_Build) platform::DrawImage(Form_Build, 0.0f, 0.0f);
  if (Cost != 0 && !Scrolling) {
    if (Coins) platform::DrawImage(Coins, 214.0f, 416.0f);
    SetBMFont(FontCompleteScores);
    DrawBMText(std::to_string(Cost), 230.0f, 402.0f);
  }
  DrawUpgrades();
  // A is where the money line's coins go and B how far left of them the label starts, tuned per
  // language. With the defaults the label is at 60, the coins at 150 and the number at 166; in
  // English they are at 55, 130 and 146.
  int A = 150, B = 90;
  if (LanguageCode == "eng") A = 130, B = 75;
  else if (LanguageCode == "deu") A = 130, B = 70;
  else if (LanguageCode == "fre") A = 140, B = 85;
  else if (LanguageCode == "cze") A = 110, B = 50;
  SetInk(kInk);
  SetBMFont(FontHelp);
  DrawBMText(GameTexts[58], static_cast<float>(A - B), 91.0f);
  platform::SetColor(255, 255, 255);
  if (Coins) platform::DrawImage(Coins, static_cast<float>(A), 103.0f);
  SetBMFont(FontCompleteScores);
  DrawBMText(std::to_string(Money()), static_cast<float>(A + 16), 89.0f);
  return 0;
}

}  // namespace kelp
