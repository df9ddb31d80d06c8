// The name entry box with a scripted keyboard: which keys type what, the
// eight-character limit, Backspace, when Enter counts, what a confirmed name
// leads to (a new profile, or the "name taken" box), and the caret.
#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>

#include "framework/files/language.h"
#include "framework/media/anim_image.h"
#include "framework/media/resources.h"
#include "framework/media/visuals.h"
#include "framework/ui/controls.h"
#include "framework/ui/input_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/widget_updater.h"
#include "platform/events.h"
#include "platform/input.h"
#include "widget_test_env.h"
#include "world/resource_bindings.h"

using namespace widgettest;

namespace {

// Each test gets a full-screen probe as the menu, so once a name box and its button have gone the
// widget list holds exactly one widget. The hooks stand in for the game: a name is taken only if
// it equals taken_, created profiles are recorded as "name|greeting", and the two counters tell
// which screen the box went back to.
class InputBoxTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    drawFrames_ = false;
    // Each id gets an 80 x 30 image with three frames, registered in the "test" group; the OK
    // button of the box uses it.
    for (const char* id : {"IMAGE_GUI_BT_OK"}) {
      auto res = New<TResAnimImage>();
      ResManager->ResAddData("", id, res, "test");
      res->Data = platform::CreateImage(80, 30, 3);
      res->FramesNum = 3;
    }
    auto frame = New<TResImage>();
    ResManager->ResAddData("", "IMAGE_MAINMENU_NAME_FRAME", frame, "test");
    frame->Data = platform::CreateImage(300, 200);
    ImageGuiMessageBox = platform::CreateImage(400, 250);
    FontUserlist = MakeTestFont(16);
    FontPopup = FontUserlist;
    // Set needs the index inside the table, so 50 entries leave room for texts 10, 17 and 43; the
    // refusal test grows it to 63 to set the refusal reasons as well.
    GameTexts.Resize(50);
    GameTexts.Set(10, "Hello");
    GameTexts.Set(17, "Have fun!");
    GameTexts.Set(43, "That name is taken.");
    menu_ = Place(New<Probe>(&log_, "menu"), 0, 0, 800, 600);
    WidgetManager->AddWidget(menu_);
    ProfileNameTakenHook = [this](const std::string& name) { return name == taken_; };
    // Name and greeting are joined with "|" so that one string comparison checks both.
    CreateProfileHook = [this](const std::string& name, const std::string& greeting) {
      created_.push_back(name + "|" + greeting);
    };
    NameBoxClosedHook = [this] { ++menuBack_; };
    ShowUserOptionsHook = [this] { ++userOptions_; };
  }

  // One frame in which these keys are hit, with Shift held or not.
  void Typed(std::initializer_list<int> keys, bool shift = false) {
    // Shift goes down before the keys and up only after the frame, so every key of that frame is
    // seen under it.
    if (shift) KeyDown(platform::VK_LSHIFT);
    for (int k : keys) Key(k);
    Frame();
    if (shift) KeyUp(platform::VK_LSHIFT);
  }

  Ref<Probe> menu_;
  std::string taken_;
  std::vector<std::string> created_;
  int menuBack_ = 0;
  int userOptions_ = 0;
};

// A key as the system types it: the press, then the text it makes.
void PushTyped(SDL_Scancode key, const char* text) {
  // Zeroing the whole event first leaves every field the test does not set at zero.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = key;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  // The event is cleared again so nothing of the key press leaks into the text event.
  e = SDL_Event{};
  e.type = SDL_TEXTINPUT;
  // SDL_strlcpy cuts the text to the event's buffer and always ends it with a terminator.
  SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

struct TypingCase {
  const char* what;
  // Presses in order: a small letter its key, a capital its key under Shift,
  // a digit its key on the main row; "^" puts the next key under Shift, "#"
  // on the number pad; "*" makes the next key the system's repeat of a held
  // key (two quick presses can come so); "<" Backspace; "|" ends a frame.
  const char* keys;
  const char* name;
};

TEST_F(InputBoxTest, KeysTypeInTheOrderTheyWerePressed) {
  const TypingCase cases[] = {
      {"Shift for the capital only", "A|b|1|", "Ab1"},
      {"no digits under Shift, not even later", "A^1||", "A"},
      {"two letters in a frame, in their order", "qc|", "qc"},
      {"a small letter and a capital in a frame", "aB|", "aB"},
      {"a letter repeated in a frame", "oo|", "oo"},
      {"a digit and a letter in a frame", "5z|", "5z"},
      {"number pad digits", "#7|#0|", "70"},
      {"other keys type nothing", " -.|", ""},
      {"repeats type and erase", "s*s*s|*<|", "ss"},
      {"Backspace between letters of a frame", "xy<z|", "xz"},
      {"Backspace first, then a letter", "ab|<c|", "ac"},
      {"Backspace on an empty name", "<|", ""},
      {"a ninth character is refused; Backspace frees a place", "abcdefghi<j|", "abcdefgj"},
      {"a refused character does not turn up later", "abcdefgh|i|<|", "abcdefg"},
  };
  for (const auto& c : cases) {
    // With 0 the box goes back to the menu when it closes; with 1, as the player-selection test
    // shows, it goes to the user options.
    auto box = ShowInputBox2(0);
    // Each modifier applies to the next key only and is cleared after it is sent.
    bool shift = false, pad = false, repeat = false;
    for (const char* k = c.keys; *k; ++k) {
      const char ch = *k;
      if (ch == '|') {
        Frame();
        continue;
      }
      if (ch == '^' || ch == '#') {
        (ch == '^' ? shift : pad) = true;
        continue;
      }
      if (ch == '*') {
        repeat = true;
        continue;
      }
      // Backspace, minus and period get their own key codes, and every other mark is used as its
      // own code. For example, 'q' becomes 'Q' on the next line, and a capital also sets Shift.
      int vk = ch == '<' ? platform::VK_BACK : ch == '-' ? platform::VK_OEM_MINUS : ch == '.' ? platform::VK_OEM_PERIOD : ch;
      if (ch >= 'a' && ch <= 'z') vk = ch - 'a' + 'A';
      if (ch >= 'A' && ch <= 'Z') shift = true;
      // On the number pad a digit is counted from VK_NUMPAD0, so "#7" sends VK_NUMPAD0 + 7.
      if (pad) vk = platform::VK_NUMPAD0 + (ch - '0');
      if (shift) KeyDown(platform::VK_LSHIFT);
      if (repeat)
        platform::InjectKey(vk, true, true);
      else
        Key(vk);
      if (shift) KeyUp(platform::VK_LSHIFT);
      shift = pad = repeat = false;
    }
    EXPECT_EQ(box->Name, c.name) << c.what;
    // The box is removed so that every case starts from an empty name in a new box.
    WidgetManager->RemoveWidget(box);
  }
}

// Names become file names: of what the keyboard types, letters and digits only.
TEST_F(InputBoxTest, TheSystemsTextTypesOnlyLettersAndDigits) {
  // SDL_PushEvent needs the event subsystem; it is shut down again at the end.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  auto box = ShowInputBox2(0);
  const std::pair<SDL_Scancode, const char*> typed[] = {
      {SDL_SCANCODE_1, "!"}, {SDL_SCANCODE_E, "\xc3\xa9"}, {SDL_SCANCODE_SLASH, "/"},
      {SDL_SCANCODE_PERIOD, "."}, {SDL_SCANCODE_A, "a"}, {SDL_SCANCODE_7, "7"}, {SDL_SCANCODE_Q, "Q"}};
  for (const auto& [key, text] : typed) PushTyped(key, text);
  // Polling moves the queued SDL events into the platform's input before the frame reads them.
  platform::PollEvents();
  Frame();
  // The text decides, not the key. Scancode 1 with "!" types nothing, and E with other text types
  // no "e". Of the seven texts, only "a", "7" and "Q" are kept, in their order.
  EXPECT_EQ(box->Name, "a7Q");
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// "Zoë Ann" cannot quietly become "ZoAnn": each refused character puts its
// reason in the box, drawn above the slot, for three seconds; so does a ninth.
TEST_F(InputBoxTest, ARefusedCharacterIsShownWithItsReason) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  GameTexts.Resize(63);
  GameTexts.Set(TInputBox2::kRefusedCharacter, "Letters and digits only.");
  GameTexts.Set(TInputBox2::kRefusedLength, "8 characters at most.");
  auto box = ShowInputBox2(0);
  // Sixty frames let the box finish sliding in before anything is typed.
  Frames(60);
  auto type = [&](SDL_Scancode key, const char* text) {
    PushTyped(key, text);
    platform::PollEvents();
    Frame();
  };
  // The reason's pixels: the text in its own ink, above the slot.
  auto reasonDrawn = [&] {
    // The canvas is cleared first, so only pixels the box draws are counted.
    platform::Cls();
    WidgetManager->DrawWidget(box);
    const auto canvas = platform::GrabCanvas();
    int inked = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if ((canvas->ReadPixel(x, y) & 0xFFFFFF) == 0x961E14) {
          EXPECT_GE(y, static_cast<int>(box->_y) + TInputBox2::kRefusalY);
          EXPECT_LT(y, static_cast<int>(box->_y) + TInputBox2::kRefusalY + 30);
          ++inked;
        }
    return inked > 0;
  };
  type(SDL_SCANCODE_Z, "Z");
  type(SDL_SCANCODE_O, "o");
  EXPECT_FALSE(box->ShowsRefusal());
  EXPECT_FALSE(reasonDrawn());
  type(SDL_SCANCODE_E, "\xc3\xab");  // e with a diaeresis
  EXPECT_TRUE(box->ShowsRefusal());
  EXPECT_EQ(box->Refusal, TInputBox2::kRefusedCharacter);
  EXPECT_TRUE(reasonDrawn());
  // The space is refused as well, so "Zo" and "Ann" join with nothing between them.
  type(SDL_SCANCODE_SPACE, " ");
  // All three come with scancode A, yet the texts "A", "n", "n" are typed.
  for (const char* c : {"A", "n", "n"}) type(SDL_SCANCODE_A, c);
  EXPECT_EQ(box->Name, "ZoAnn");
  EXPECT_TRUE(box->ShowsRefusal()) << "still there while the player types on";
  Frames(170);  // three seconds
  EXPECT_FALSE(box->ShowsRefusal());
  EXPECT_FALSE(reasonDrawn());
  // Five characters plus these three make eight, the limit, and adding the eighth shows no
  // refusal.
  for (const char* c : {"a", "b", "c"}) type(SDL_SCANCODE_A, c);
  EXPECT_FALSE(box->ShowsRefusal()) << "eight are taken";
  type(SDL_SCANCODE_D, "d");
  EXPECT_EQ(box->Name, "ZoAnnabc");
  EXPECT_EQ(box->Refusal, TInputBox2::kRefusedLength);
  EXPECT_TRUE(reasonDrawn());
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(InputBoxTest, KeysPressedWhileNoBoxWasOpenTypeNothing) {
  // X is read by a frame with no box open, so it is never typed.
  Key('X');
  Frame();
  Key('Y');  // between two frames, as the box opens
  auto box = ShowInputBox2(0);
  Frame();
  Key('Z');
  Frame();
  // Y was hit before the box opened but not yet read by a frame, so it counts. Without Shift both
  // keys type small letters.
  EXPECT_EQ(box->Name, "yz");
}

TEST_F(InputBoxTest, EnterCountsOnlyOnceArrivedAndWithAName) {
  auto box = ShowInputBox2(0);
  // The 300 x 200 frame is centred across the 800-wide screen: (800 - 300) / 2 = 250. It starts
  // its own height above the top.
  EXPECT_EQ(box->_x, 250.0f);
  EXPECT_EQ(box->_y, -200.0f);
  EXPECT_EQ(box->Modal, 1);
  Typed({'K'}, true);
  // Enter pressed while the box is still sliding in is ignored, and the name "K" stays open for
  // editing.
  Typed({platform::VK_RETURN});  // still sliding in
  Frames(60);
  EXPECT_TRUE(box->Updater->IsShowing());
  // At rest the box sits at (250, 200), that is (600 - 200) / 2 = 200, and the OK button sits 70
  // across and 127 down from its corner.
  EXPECT_EQ(box->Button_OK->_x, 250.0f + 70);
  EXPECT_EQ(box->Button_OK->_y, 200.0f + 127);

  // Clearing the name directly puts the box in the empty-name case without typing.
  box->Name.clear();
  EXPECT_FALSE(box->ShowsRefusal());
  Typed({platform::VK_RETURN});
  Frames(40);
  EXPECT_TRUE(box->Updater->IsShowing()) << "an empty name cannot be confirmed";
  EXPECT_TRUE(box->ShowsRefusal()) << "and the box says why";
  EXPECT_EQ(box->Refusal, TInputBox2::kRefusedEmpty);
  Frames(170);  // the reason goes after three seconds
  EXPECT_FALSE(box->ShowsRefusal());
  auto ok = box->Button_OK;
  // The click lands 10 pixels inside the OK button's corner.
  Click(ok->_x + 10, ok->_y + 10);
  EXPECT_TRUE(box->Updater->IsShowing()) << "not with the button either";
  EXPECT_TRUE(box->ShowsRefusal());
  EXPECT_EQ(box->Refusal, TInputBox2::kRefusedEmpty);
  EXPECT_TRUE(created_.empty());
}

TEST_F(InputBoxTest, ConfirmedNameMakesTheProfileAndReturnsToTheMenu) {
  auto box = ShowInputBox2(0);
  Typed({'K'}, true);
  Typed({'I'});
  Typed({'M'});
  Frames(60);
  // A release is left pending on purpose; the last check shows that closing the box consumes it.
  Mouse->Bt1Up = 1;
  Typed({platform::VK_RETURN});
  // With a name, Enter starts the box hiding in the same frame.
  ASSERT_TRUE(box->Updater->IsHiding());
  Typed({platform::VK_BACK});  // too late: the name is settled
  Typed({'Z'});
  Frames(40);
  // "Kim" comes from a Shift-capital K and the small letters i and m. The greeting joins text 10,
  // the name and "!", then a backslash and n as two characters, then text 17.
  EXPECT_EQ(created_, std::vector<std::string>{"Kim|Hello Kim!\\nHave fun!"});
  EXPECT_FALSE(WidgetManager->Contains(box.get()));
  EXPECT_EQ(WidgetManager->WidgetsList.Count(), 1u) << "the OK button went too";
  EXPECT_EQ(menuBack_, 1);
  EXPECT_EQ(userOptions_, 0);
  EXPECT_EQ(Mouse->Bt1Up, 0) << "the menu does not see the closing release";
}

TEST_F(InputBoxTest, NameBoxOpenedFromThePlayerSelectionReturnsThere) {
  // Opened with 1, the box ends in the user options hook and not in the return to the menu.
  auto box = ShowInputBox2(1);
  Typed({'B'});
  Frames(60);
  Click(box->Button_OK->_x + 10, box->Button_OK->_y + 10);
  Frames(40);
  EXPECT_EQ(created_.size(), 1u);
  EXPECT_EQ(userOptions_, 1);
  EXPECT_EQ(menuBack_, 0);
}

TEST_F(InputBoxTest, TakenNameShowsAMessageBoxThatLeadsToThePlayerSelection) {
  // B, O and B are typed without Shift, so the name is "bob", which matches taken_ exactly.
  taken_ = "bob";
  // Only a weak reference outlives the block, so the check at the end shows whether anything still
  // keeps the name box alive.
  WeakRef<TWidget> nameBox;
  {
    auto box = ShowInputBox2(0);
    nameBox = box;
  }
  Typed({'B'});
  Typed({'O'});
  Typed({'B'});
  Frames(60);
  Typed({platform::VK_RETURN});
  Frames(40);
  EXPECT_TRUE(created_.empty());
  // The name box has already left by this point, because the taken name is answered with a message
  // box instead of a profile.
  EXPECT_EQ(menuBack_, 1);
  ASSERT_EQ(WidgetManager->WidgetsList.Count(), 3u) << "the menu, the message box and its button";
  // The message box comes right after the menu in the list, and its button comes after it.
  auto message = As<TMessageBox>(WidgetManager->WidgetsList.ValueAt(1));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->ID, 1);
  EXPECT_EQ(message->options, 1);
  EXPECT_EQ(message->Text, "That name is taken.");

  Frames(60);
  Typed({platform::VK_RETURN});
  Frames(40);
  EXPECT_EQ(userOptions_, 1);
  // Confirming the message leads to the user options without sending the name box back a second
  // time.
  EXPECT_EQ(menuBack_, 1) << "the name box left only once";
  EXPECT_EQ(WidgetManager->WidgetsList.Count(), 1u);
  EXPECT_TRUE(created_.empty());
  // Once the test drops its own reference to the message box, nothing holds the name box any more.
  message.reset();
  EXPECT_TRUE(nameBox.expired());
}

TEST_F(InputBoxTest, NameAndCaretAreDrawnCentredInTheBox) {
  auto box = ShowInputBox2(0);
  Typed({'W'}, true);
  Typed({'I'});
  Frames(60);
  platform::Cls();
  WidgetManager->DrawWidget(box);
  auto canvas = platform::GrabCanvas();
  // "Wi" is 18 wide: it starts at 150 - 9 = 141 inside the box at (250, 200);
  // the line's top is 100 - 16 + 12 = 96.
  int left = 800, right = 0, top = 600;
  // Only white pixels inside the 300 x 200 box are searched, and their leftmost, rightmost and top
  // positions are kept.
  for (int y = 200; y < 400; ++y)
    for (int x = 250; x < 550; ++x)
      if ((canvas->ReadPixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
      }
  EXPECT_NEAR(left, 250 + 141, 1);
  // The inked columns run from 141 to 141 + 18 - 2 = 157 inside the box, with a tolerance of one
  // pixel.
  EXPECT_NEAR(right, 250 + 141 + 18 - 2, 1);
  EXPECT_NEAR(top, 200 + 96, 1);
}

TEST_F(InputBoxTest, CaretFadesDownAndUpAgain) {
  auto caret = TBlinkLine::Create(13.7f);
  // The height is cut from 13.7 down to 13.
  EXPECT_EQ(caret->height, 13);
  int n = 0;
  // The cap of 100 updates ends the loop even if the state never changes.
  while (caret->state == 0 && n < 100) {
    caret->Update(1.0f);
    ++n;
  }
  // Counting down from 1 by 0.04, 22 steps reach 0.12 and 23 steps reach 0.08, the first value at
  // or below 0.1.
  EXPECT_EQ(n, 23) << "0.04 a frame from 1 to 0.1 or below";
  n = 0;
  while (caret->state == 1 && n < 100) {
    caret->Update(1.0f);
    ++n;
  }
  // The climb back starts from wherever the fall stopped, near 0.1, so one step either way is
  // allowed.
  EXPECT_NEAR(n, 23, 1);
}

}  // namespace
