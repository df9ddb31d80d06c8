#include "play/dialog_printer.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/frame_clock.h"
#include "framework/core/utf8.h"
#include "framework/media/bmfont.h"
#include "framework/media/sound.h"
#include "platform/graphics_state.h"

namespace kelp {

std::function<std::string()> CurrentPlayerName;

namespace {

constexpr char32_t kBreak = 13;
constexpr char32_t kNamePlace = 0xE000;  // where "<Name>" stood, until the markup is read
constexpr int kCharDelay = 40;
constexpr int kPauseDelay = 800;

std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) out += static_cast<char32_t>(utf8::Next(s, i));
  return out;
}

std::string Encode(std::u32string_view s) {
  std::string out;
  for (const char32_t c : s) utf8::Append(out, c);
  return out;
}

void ReplaceAll(std::u32string& s, std::u32string_view what, std::u32string_view with) {
  for (size_t at = s.find(what); at != std::u32string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

bool EndsWith(const std::u32string& s, std::u32string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::u32string Wide(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// The character number of position i: line breaks are not counted.
int NumberAt(const std::u32string& s, size_t i) {
  int n = 1;
  for (size_t k = 0; k < i && k < s.size(); ++k)
    if (s[k] != kBreak) ++n;
  return n;
}

int CharWidth(const TBMFont* font, char32_t c) {
  if (!font) return 0;
  std::string one;
  utf8::Append(one, c);
  return font->StringWidth(one);
}

// The colour tags as wide text, "<Blue>" and "</Blue>" for each mode 1..8,
// made once: the markup loop asks for them at every character.
struct ColorTag {
  std::u32string open, close;
};
const std::array<ColorTag, 9>& ColorTags() {
  static const std::array<ColorTag, 9> tags = [] {
    std::array<ColorTag, 9> t;
    for (int mode = 1; mode <= 8; ++mode) {
      const std::string name = DialogColorNames[mode];
      t[static_cast<size_t>(mode)] = {Wide("<" + name + ">"), Wide("</" + name + ">")};
    }
    return t;
  }();
  return tags;
}

// Moves the tags behind character number `at` by `by` characters; a tag at
// `at` itself stays (it now names the character that took that place).
void ShiftTags(ObjectList<TDialogTag>& tags, int at, int by) {
  for (const Ref<TDialogTag>& t : tags) {
    if (t->pos_in > at) t->pos_in += by;
    if (t->pos_out > at) t->pos_out += by;
  }
}

// Wrapping at blanks. The width of the character just added counts twice in
// the test, and the first character of a wrapped word starts the new line
// without counting. A word alone on its line is never broken.
void WrapAtBlanks(std::u32string& out, const std::vector<int>& widths, int width, ObjectList<TDialogTag>& tags) {
  int w = 0, lw = 0;
  size_t q = std::u32string::npos;  // the last blank passed
  for (size_t b = out.find(U' '); b != std::u32string::npos; b = out.find(U' ', b + 1)) {
    for (size_t i = q == std::u32string::npos ? 0 : q + 1; i <= b; ++i) {
      const char32_t c = out[i];
      if (c == kBreak) {
        w = 0;
        lw = 0;
        q = i;
        continue;
      }
      const int cw = widths[i];
      if (c >= 32) w += cw;
      if (w + cw >= width && lw > 0 && q != std::u32string::npos && out[q] == U' ') {
        const int number = NumberAt(out, q);
        out[q] = kBreak;
        // Characters after the blank move back by one; a tag at the blank
        // itself now names the first character of the wrapped word.
        ShiftTags(tags, number, -1);
        w = 0;
        lw = 0;
        i = q + 1;  // the word's first character is passed without counting
      }
    }
    q = b;
    lw = w;
  }
}

// Wrapping anywhere, for text that has no blanks between its words: the
// character that would reach the width (its width counted twice, as above)
// starts the next line. A line break has no number, so no tag moves.
void WrapAtEveryCharacter(std::u32string& out, std::vector<int>& widths, int width) {
  int w = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const char32_t c = out[i];
    if (c == kBreak) {
      w = 0;
      continue;
    }
    const int cw = c >= 32 ? widths[i] : 0;
    if (w > 0 && w + 2 * cw >= width) {
      out.insert(i, 1, kBreak);
      widths.insert(widths.begin() + static_cast<long>(i), 0);
      ++i;
      w = 0;
    }
    w += cw;
  }
}

}  // namespace

bool TDialogChar::Update(float) {
  if (visible || GameTime <= birthtime + time) return false;
  visible = 1;
  return true;
}

void TDialogChar::Draw() const { DrawBMText(char_, static_cast<float>(x), static_cast<float>(y)); }

Ref<TDialogPrinter> TDialogPrinter::Create(float x, float y, const Ref<TDialogPhrase>& phrase, int width,
                                           int centred, int, const Ref<TBMFont>& font, int delay) {
  return Make(x, y, phrase, width, centred, font, delay, false);
}

Ref<TDialogPrinter> TDialogPrinter::CreateJapan(float x, float y, const Ref<TDialogPhrase>& phrase, int width,
                                                int centred, int, const Ref<TBMFont>& font, int delay) {
  return Make(x, y, phrase, width, centred, font, delay, true);
}

Ref<TDialogPrinter> TDialogPrinter::Make(float x, float y, const Ref<TDialogPhrase>& phrase, int width, int centred,
                                         const Ref<TBMFont>& font, int delay, bool everyCharacter) {
  auto p = New<TDialogPrinter>();
  p->Over = 1;
  p->Drawable = 0;
  p->time = delay;

  std::u32string text = Decode(phrase ? phrase->Content : std::string());
  ReplaceAll(text, U"<Name>", std::u32string(1, kNamePlace));
  ReplaceAll(text, U"\\n", std::u32string(1, kBreak));
  text += U' ';
  if (centred == 1) x += static_cast<float>(width / 2);
  if (font) SetBMFont(font);

  // The markup: only a tag that ends at the character just read counts, so a
  // tag left as text (another colour inside an open span) stays text.
  std::u32string out;
  int count = 0;  // characters of `out` that take a number
  int open = 0, openStart = 0, pauses = 0;
  auto take = [&](std::u32string_view tag) {
    if (!EndsWith(out, tag)) return false;
    out.resize(out.size() - tag.size());
    count -= static_cast<int>(tag.size());
    return true;
  };
  for (const char32_t c : text) {
    out += c;
    if (c != kBreak) ++count;
    if (c != U'>') continue;  // every tag ends in '>'
    for (int mode = 1; mode <= 8; ++mode) {
      const ColorTag& tag = ColorTags()[static_cast<size_t>(mode)];
      if (!open && take(tag.open)) {
        open = mode;
        openStart = count + 1;
        break;
      }
      if (open == mode && take(tag.close)) {
        p->tags.AddLast(TDialogTag::Create(mode, openStart, count + 1));
        open = 0;
        break;
      }
    }
    if (take(U"<Pause>")) {
      p->tags.AddLast(TDialogTag::Create(9, count + 1, count + 1));
      ++pauses;
    }
  }

  // The name goes in as plain text now that the markup has been read.
  std::u32string name;
  for (const char32_t c : Decode(CurrentPlayerName ? CurrentPlayerName() : std::string()))
    if (c >= 32 && c != kNamePlace) name += c;
  for (size_t at = out.find(kNamePlace); at != std::u32string::npos; at = out.find(kNamePlace, at + name.size())) {
    ShiftTags(p->tags, NumberAt(out, at), static_cast<int>(name.size()) - 1);
    out.replace(at, 1, name);
  }

  if (phrase) {
    phrase->Time = 70 * static_cast<int>(out.size()) + kPauseDelay * pauses + 1000;
    phrase->Content = Encode(out);
  }

  // Each character's width, once: wrapping, centring and placing all ask.
  const TBMFont* f = font.get();
  std::vector<int> widths(out.size());
  for (size_t i = 0; i < out.size(); ++i) widths[i] = CharWidth(f, out[i]);
  if (everyCharacter)
    WrapAtEveryCharacter(out, widths, width);
  else
    WrapAtBlanks(out, widths, width, p->tags);
  out += kBreak;

  // The characters a pause delays, found once here. A character waits 800 ms
  // once however many pauses stand before it; placing it spends the first of
  // them (below), and a second one stays in the list.
  std::vector<uint8_t> pauseAt(out.size() + 2, 0);
  std::vector<uint8_t> placed(out.size() + 2, 0);
  auto inRange = [&](int n) { return n >= 0 && n < static_cast<int>(pauseAt.size()); };
  for (const Ref<TDialogTag>& t : p->tags)
    if (t->mode == 9 && inRange(t->pos_in)) pauseAt[static_cast<size_t>(t->pos_in)] = 1;

  // Placement, line by line.
  p->chars.reserve(out.size());
  const int lineHeight = font ? font->Height : 0;
  float py = y;
  int number = 0;
  size_t start = 0;
  for (size_t end = out.find(kBreak); end != std::u32string::npos; end = out.find(kBreak, start)) {
    float px = x;
    if (centred == 1) {
      int lineWidth = 0;
      for (size_t i = start; i < end; ++i)
        if (out[i] >= 32) lineWidth += widths[i];
      px = x - static_cast<float>(lineWidth) / 2.0f;
    }
    for (size_t i = start; i < end; ++i) {
      ++number;
      if (out[i] < 32) continue;
      TDialogChar ch;
      utf8::Append(ch.char_, out[i]);
      ch.x = static_cast<int>(px);
      ch.y = static_cast<int>(py);
      ch.id = number;
      p->time += kCharDelay + kPauseDelay * pauseAt[static_cast<size_t>(number)];
      placed[static_cast<size_t>(number)] = 1;
      ch.time = p->time;
      ch.birthtime = GameTime;
      p->chars.push_back(std::move(ch));
      px += static_cast<float>(widths[i]);
    }
    py += static_cast<float>(lineHeight);
    start = end + 1;
  }

  std::vector<uint8_t> spent(placed.size(), 0);
  p->tags.RemoveIf([&](const Ref<TDialogTag>& t) {
    if (t->mode != 9 || !inRange(t->pos_in)) return false;
    const auto n = static_cast<size_t>(t->pos_in);
    if (!placed[n] || spent[n]) return false;
    spent[n] = 1;
    return true;
  });

  VisualsList.AddLast(p);
  return p;
}

void TDialogPrinter::Update(float dt) {
  bool hidden = false;
  bool revealed = false;
  for (TDialogChar& c : chars) {
    if (c.visible) continue;
    hidden = true;
    revealed = c.Update(dt) || revealed;
  }
  if (revealed) PlaySoundEffect("SOUND_DIALOG_PRINT", 0.0f, 0);
  done = hidden ? 0 : 1;
}

void TDialogPrinter::Draw() {
  // Each frame starts in the default colour: a span that ends where no
  // character stands must not tint the text before it in the next frame.
  mode = 0;
  int r = 0, g = 0, b = 0;
  for (const TDialogChar& c : chars) {
    for (const Ref<TDialogTag>& t : tags) {
      if (t->pos_in == c.id) mode = t->mode;
      if (t->pos_out == c.id) mode = 0;
    }
    if (mode == 0) r = plain_r, g = plain_g, b = plain_b;
    if (mode == 0 || DialogColor(mode, r, g, b))
      platform::SetColor(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
    if (c.visible) c.Draw();
  }
}

void TDialogPrinter::Skip() {
  for (TDialogChar& c : chars) c.time = static_cast<int>(static_cast<float>(c.time) * 0.25f);
}

void TDialogPrinter::Hold(int ms) {
  for (TDialogChar& c : chars) c.birthtime += ms;
}

void TDialogPrinter::Empty() {
  tags.Clear();
  chars.clear();
}

}  // namespace kelp
