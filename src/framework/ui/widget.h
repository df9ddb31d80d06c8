#pragma once
// Widgets and the widget manager. Every screen, dialog and control is a
// TWidget in one flat list, updated and drawn in list order. The manager turns
// the mouse into hover, press, release and move events, cuts the widgets
// before the top modal one off from updates and the mouse, and draws each
// widget clipped to its own rectangle. Positions are absolute on the canvas.
//
// A click belongs to the modal widget that was on top when its press began:
// a press that began before a box opened, or while the box was still sliding
// in or out, presses nothing until it is released, so a quick second click on
// the button that opened a box never lands on the control sliding under the
// pointer. Keys hit while modal widgets are open are dropped when the last of
// them has left.
//
// Nothing draws over the box on top but what belongs to it. A widget added
// while the manager serves another (its adding, its update, a mouse event)
// belongs to that one: it goes at the end of the list when that one stands
// at or after the top modal widget (a box's own buttons, added as it is
// added; a box it opens), and just under the top modal widget when that one
// stands under it (a screen's dialog, opened as a notice came up over the
// screen). A widget added from outside (start-up, between frames) goes at
// the end when it is modal, a box of its own, and just under the top modal
// widget when it is not.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/object.h"
#include "framework/core/object_list.h"
#include "platform/input.h"

namespace kelp {

class TWidgetUpdater;

class TWidget : public Object, public std::enable_shared_from_this<TWidget> {
 public:
  float _x = 0.0f, _y = 0.0f;
  int _width = 0, _height = 0;
  float _originx = 0.0f, _originy = 0.0f;  // added to the drawing origin of a clipped widget
  int IsOver = 0;                          // written by the manager only
  int Modal = 0;                           // read when the widget is added
  int MouseSensetive = 1;
  int Enable = 1;
  int Visible = 1;
  int Clip = 1;  // 0 canvas coordinates, 1 own rectangle, 2 own rectangle within the game area
  int Fadeable = 0;
  int fade_state = 0;  // 0 none, 1 darkening grows, 2 darkening shrinks
  int mResult = -1;
  ObjectList<TWidget> Widgets;
  int x = 0, y = 0;
  Ref<TWidget> child;  // drawn just before this widget
  int drawed = 0;
  WeakRef<TWidgetUpdater> Slider;  // the last slide made for it (set by TWidgetUpdater::Create)

  virtual int Update(float dt);
  virtual int Draw();
  // True when its picture, where it stands, is the one it drew last, unless
  // an input event changed it: nothing in it moves by itself (a glow
  // settling, a blink, an animation). False, the default, for a widget that
  // does not know: it is drawn every frame.
  virtual bool Still() const { return false; }
  virtual int Resize(int px, int py, int width, int height);
  virtual int SetPosition(int px, int py);
  // Runs whole frames until mResult is 0 or more, or a signal asks the program
  // to end (platform::QuitSignal); with remove, leaves the manager then.
  virtual int WaitForResult(int remove);
  // Reports a listener receives.
  virtual int DePress(int id);
  virtual int EventMouseLeave(int id);
  virtual int EventMouseEnter(int id);
  virtual int EventMouseOver(int id);
  virtual int CheckBoxChecked(int id, int state);
  virtual int ScrollBarChanged(int id, float value);
  virtual int InputFinished(int id, const std::string& text);
  // Events the manager sends.
  virtual int MouseMove(int dx, int dy);
  virtual int MouseLeave();
  virtual int MouseEnter();
  virtual int AddedToManager();
  virtual int RemovedFromManager();
  virtual int MouseUp(int button);
  virtual int MouseDown(int button);
  virtual int SetEnable(int flag);
  virtual int SetVisible(int flag);
  virtual int SetHided(int flag);

  // Null for a widget not made with New (never throws).
  Ref<TWidget> Self() { return weak_from_this().lock(); }
  WeakRef<TWidget> WeakSelf() { return weak_from_this(); }
};

class TWidgetManager : public Object {
 public:
  ObjectList<TWidget> WidgetsList;  // update and drawing order
  float OldMouseX = 0.0f, OldMouseY = 0.0f;
  int OldMouseButton = 0;
  // Back references: a listed widget is held by the list; one that has left
  // it stays reachable here only while something else keeps it.
  WeakRef<TWidget> CurrentWidget;
  WeakRef<TWidget> LastDownWidget;
  WeakRef<TWidget> TopModalWidget;
  float fade_alpha = 0.0f;
  float fade_speed = 0.05f;

  // The smallest enabled, mouse-sensitive widget strictly containing the
  // point, from the top modal widget on; the first of equal areas.
  Ref<TWidget> WidgetAt(int px, int py);
  void MouseMove();
  void MouseDown_(int button);
  void MouseUp(int button);
  void UpdateListener();
  void Update(float dt);
  void Draw();
  // The widgets would draw the picture they drew last: no widget came, went
  // or moved, the dimming stands, every visible widget from the top modal
  // one on (every visible widget when no box is open) is Still(), and
  // nothing in the last drawing moves on by itself (framework/core/
  // draw_motion.h). Those under a box are not updated, so that last rule is
  // all that can change them. Widgets changed by input show it only after
  // the event, which the frame loop watches on its own.
  bool SameAsDrawn() const;
  // Remembers the widgets as this frame drew them, for SameAsDrawn.
  void NoteDrawn();
  void DrawWidget(const Ref<TWidget>& w);
  // Where the rule above places it; a modal widget placed under the top one
  // takes the top's role once the modal widgets after it have left.
  void AddWidget(const Ref<TWidget>& w);
  // Nothing happens when `before` is not listed.
  void AddWidgetBefore(const Ref<TWidget>& w, const TWidget* before);
  // Nothing happens for a null or unlisted widget.
  void RemoveWidget(const TWidget* w);
  void RemoveWidget(const Ref<TWidget>& w) { RemoveWidget(w.get()); }

  bool Contains(const TWidget* w) const { return WidgetsList.Contains(w); }
  // The top modal widget is sliding in or out: a press begun now presses nothing.
  bool TopModalSliding() const;

 private:
  // Buttons 1..3 since the last update, so that a quick click still
  // presses and releases a widget.
  platform::ButtonLatch buttons_[3] = {platform::ButtonLatch(1), platform::ButtonLatch(2), platform::ButtonLatch(3)};
  // The press being held: the modal widget on top when it began, and
  // whether it was refused then (its box was on the move).
  // The top modal widget left: at the end of this update, or at the start of
  // the next one when it left between two, the keys hit meanwhile are
  // dropped unless another modal widget has taken its place.
  bool modalLeft_ = false;
  void DropKeysOfBoxesThatLeft();
  bool pressHeld_ = false;
  // What SameAsDrawn compares: each widget's place and state when last drawn.
  struct DrawnWidget {
    const TWidget* widget;
    float x, y, originx, originy;
    int width, height, over, visible, enable, clip;
    bool operator==(const DrawnWidget&) const = default;
  };
  static DrawnWidget Drawn(const TWidget& w);
  std::vector<DrawnWidget> drawn_;
  uint64_t drawnChanges_ = 0;  // the list's change count when drawn
  bool hasDrawn_ = false;
  bool drawnMovesOn_ = false;  // the last drawing had a piece that changes by itself
  // The dimming's alpha, the offsets every widget is drawn at and the cursor.
  using FrameStateValues = std::array<float, 7>;
  FrameStateValues drawnFrame_{};
  FrameStateValues FrameState() const;
  bool pressHadTop_ = false;
  bool pressRefused_ = false;
  WeakRef<TWidget> pressTop_;
  // The widgets the manager is serving, the innermost last: what one adds
  // belongs to it.
  std::vector<const TWidget*> serving_;
  class Serving;
  // The widget to add `w` before, or null for the end of the list.
  const TWidget* PlaceFor(const TWidget& w) const;
};

// The one widget manager of the game.
extern Ref<TWidgetManager> WidgetManager;
// A fresh, empty manager (start-up and tests).
void InitWidgetManager();

// One whole frame of the frame loop; the loop installs it. While empty a
// blocking wait returns at once.
extern std::function<void()> UpdateFrameHook;

}  // namespace kelp
