/*
 * Splits a dialog text into timed phrases and paces the cloud that shows them. SplitPhrases scans
 * the text for <Speaker>…</Speaker> pairs and makes one TDialogPhrase for each pair, numbered from
 * 1. The dialog calls PacePhrases every frame: it fades the cloud in, and once a phrase's time is
 * over it either fades out before a speaker change or moves straight on. DialogColor maps the
 * colour modes named in DialogColorNames to RGB values.
 */
#include "play/dialog_phrase.h"

#include <algorithm>
#include <string_view>

#include "framework/core/frame_clock.h"
#include "framework/core/utf8.h"

namespace kelp {

// Reset by every SplitPhrases, so ids count from 1 within one text.
int PhraseCounter = 0;

// The index is the colour mode: 0 has no name and is the default, and 1 to 8 match the rows of
// kColors in DialogColor.
const char* const DialogColorNames[9] = {"", "Blue", "Red", "Yellow", "Black", "White", "Sky", "Brown", "Green"};

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

Ref<TDialogPhrase> TDialogPhrase::Create(const std::string& content, const std::string& author) {
  auto p = New<TDialogPhrase>();
  p->id = ++PhraseCounter;
  p->Content = content;
  p->Author = author;
  // 70 ms per character plus 1000, counted in UTF-8 characters rather than bytes: a 20-character
  // phrase gets 2400 ms.
  p->Time = 70 * static_cast<int>(utf8::Length(content)) + 1000;
  return p;
}

Ref<TDialogTag> TDialogTag::Create(int mode, int pos_in, int pos_out) {
  auto t = New<TDialogTag>();
  t->mode = mode;
  t->pos_in = pos_in;
  t->pos_out = pos_out;
  return t;
}

const std::vector<std::string>& LevelSpeakers() {
  static const std::vector<std::string> speakers = {"Redrice", "Ello"};
  return speakers;
}

const std::vector<std::string>& VillageSpeakers() {
  static const std::vector<std::string> speakers = {"Redrice", "Ello",      "NamelessOne", "Orbus",
                                                    "Brownie1", "Brownie2", "Brownie3",    "Snowball",
                                                    "Mechanicus", "Parazite", "Empty"};
  return speakers;
}

void SplitPhrases(const std::string& text, const std::vector<std::string>& speakers,
                  ObjectList<TDialogPhrase>& phrases) {
  PhraseCounter = 0;
  // Every tag ends in '>', so only that character can end one: the tags are
  // made once and looked for there, in the text not yet spent (from `start`).
  std::vector<std::string> opening;
  opening.reserve(speakers.size());
  for (const std::string& s : speakers) opening.push_back("<" + s + ">");
  size_t start = 0;
  const std::string* speaker = nullptr;  // the open phrase's
  std::string closing;
  // For "<Ello>Hi</Ello>", the first '>' ends "<Ello>", which opens Ello's phrase and moves start
  // past it. The last '>' ends "Hi</Ello>", which gives the phrase "Hi". Text between phrases is
  // dropped, and a phrase left unclosed at the end makes nothing.
  for (size_t i = text.find('>'); i != std::string::npos; i = text.find('>', i + 1)) {
    const std::string_view buffer(text.data() + start, i + 1 - start);
    if (!speaker) {
      for (size_t k = 0; k < speakers.size(); ++k) {
        if (!EndsWith(buffer, opening[k])) continue;
        speaker = &speakers[k];
        closing = "</" + *speaker + ">";
        start = i + 1;
        break;
      }
    } else if (EndsWith(buffer, closing)) {
      phrases.AddLast(TDialogPhrase::Create(std::string(buffer.substr(0, buffer.size() - closing.size())), *speaker));
      // What the phrase said is spent: a speaker tag written inside it must
      // not open a phrase of its own afterwards.
      start = i + 1;
      speaker = nullptr;
    }
  }
}

void PacePhrases(const TDialogPhrase* phrase, const ObjectList<TDialogPhrase>& phrases, const std::string& author,
                 std::string& nextAuthor, float& alpha, float alphaSpeed, float dt, const std::function<void()>& next) {
  // With no phrase, or while its time runs, the cloud fades in at alphaSpeed per unit of dt,
  // capped at 1.
  if (!phrase || GameTime <= phrase->BirthTime + phrase->Time) {
    alpha = std::min(1.0f, alpha + alphaSpeed * dt);
    return;
  }
  nextAuthor.clear();
  // The current phrase is still first in the list, so the next speaker is the second. With no
  // phrase left nextAuthor stays empty, so the cloud fades out before the end.
  if (phrases.Count() >= 2) nextAuthor = phrases.ValueAt(1)->Author;
  if (author != nextAuthor) {
    alpha -= alphaSpeed * dt;
    if (alpha > 0.0f) return;
    alpha = 0.0f;
    // next is called only once alpha reaches 0. For the same speaker it is called at once and
    // alpha is set to 1, so the cloud never dips.
    next();
  } else {
    next();
    alpha = 1.0f;
  }
}

bool DialogColor(int mode, int& r, int& g, int& b) {
  static constexpr int kColors[9][3] = {{20, 20, 20}, {0, 0, 200},     {200, 0, 0},   {255, 150, 0}, {0, 0, 0},
                                        {255, 255, 255}, {80, 200, 255}, {94, 65, 17}, {0, 158, 60}};
  // A mode outside 0 to 8 leaves r, g and b as they were and returns false.
  if (mode < 0 || mode > 8) return false;
  r = kColors[mode][0];
  g = kColors[mode][1];
  b = kColors[mode][2];
  return true;
}

}  // namespace kelp
