/*
 * Keeps the game's resources. Entries from the resource list are registered by ResAddData under a
 * lower-cased id and scope. LoadScope then calls each record's Load in registration order, and the
 * Get functions hand out loaded data through the byName_ index. Each kind's Load reads its file
 * through the archive layer; when it gets nothing, it reports the file once in a message box (held
 * while HoldFileAlerts is set) and in the log. ReadAhead must come before LoadScope: it lets the
 * picture worker read a scope's images and sounds, and a shared Ahead record decides, per entry
 * and under its mutex, whether the worker or LoadScope loads it.
 */
#include "framework/media/resources.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "framework/core/numbers.h"
#include "framework/core/path.h"
#include "framework/core/random.h"
#include "framework/files/log.h"
#include "framework/files/pak.h"
#include "framework/files/xml.h"
#include "framework/media/bmfont.h"
#include "framework/media/particles.h"
#include "platform/message_box.h"
#include "platform/picture_worker.h"

namespace kelp {

// The single manager, made when the program's statics are set up; AlertUnusableFile and
// ReadResourceGroup still test it for null before use.
Ref<TResManager> ResManager = New<TResManager>();

void AlertUnusableFile(const std::string& text) {
  // Text is queued only when the manager exists and is holding; otherwise the box appears at once.
  if (ResManager && ResManager->HoldFileAlerts)
    ResManager->HeldFileAlerts.push_back(text);
  else
    platform::MessageBox("Error", text);
}

std::string UnusableWords(const std::string& fileName) {
  // NoteUnusableFile runs on every call, so asking for the words also records the file; Missing
  // gives " not found", any other fault " is damaged".
  return NoteUnusableFile(fileName) == PakFileFault::Missing ? " not found" : " is damaged";
}

namespace {

void Alert(const std::string& text) { AlertUnusableFile(text); }

void NotFound(const std::string& lowerId) {
  // Printed to standard output rather than the log, and flushed at once so the line shows even
  // when output is buffered.
  std::printf("Not found %s\n", lowerId.c_str());
  std::fflush(stdout);
}

// A file missing or damaged: one message box and an error entry; play goes on without it.
void ReportMissing(const std::string& fileName) {
  // UnusableWords is evaluated once and its text reused for both box and log, so each report notes
  // the file a single time.
  const std::string text = fileName + UnusableWords(fileName);
  Alert(text);
  WriteLog(text, LOG_ERROR);
}

// "a/b.png" -> "a/b_.png": the mask picture that goes with a colour picture.
std::string CompanionName(const std::string& path) { return WithNameSuffix(path, "_"); }

platform::PixmapRef LoadPakPixmap(const std::string& path) {
  platform::StreamRef s = OpenPakStream(path);
  // Null when the archive has no stream for the path; otherwise whatever the pixmap decoder gives.
  return s ? platform::LoadPixmap(*s) : nullptr;
}

// Colour and mask into one pixmap of the colour's size; null after the message.
platform::PixmapRef CombineMask(const std::string& colorPath, const std::string& maskPath, const char* what) {
  platform::PixmapRef color = LoadPakPixmap(colorPath);
  if (!color) {
    // `what` names the calling loader, giving for example "LoadMaskedImage failed: color not
    // found"; the mask is not opened when the colour fails.
    Alert(std::string(what) + " failed: color" + UnusableWords(colorPath));
    return nullptr;
  }
  platform::PixmapRef mask = LoadPakPixmap(maskPath);
  if (!mask) {
    Alert(std::string(what) + " failed: mask" + UnusableWords(maskPath));
    return nullptr;
  }
  // The result takes the colour picture's size; the mask may differ in size, since it is only read
  // through ReadPixel below.
  auto out = std::make_shared<platform::Pixmap>(color->Width(), color->Height());
  uint32_t* dst = out->Pixels();
  const uint32_t* src = color->Pixels();
  const int w = color->Width(), h = color->Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = src[static_cast<size_t>(y) * w + x];
      const uint32_t m = mask->ReadPixel(x, y);  // 0 outside a smaller mask
      // The colour's alpha byte is inverted, then XORed with the mask pixel's low byte shifted
      // into the alpha position; higher mask bytes fall off the 32-bit value. Opaque colour with
      // mask byte 0xFF gives alpha 0xFF; with mask byte 0 it gives 0. Colour channels pass through
      // unchanged.
      dst[static_cast<size_t>(y) * w + x] = (p ^ 0xFF000000u) ^ (m << 24);
    }
  return out;
}

void ApplyHandle(const platform::ImageRef& image, const TRes& res) {
  // A nonzero MidHandle wins, and HandleX and HandleY are then ignored.
  if (res.MidHandle)
    image->MidHandle();
  else
    image->SetHandle(static_cast<float>(res.HandleX), static_cast<float>(res.HandleY));
}

// The last step of loading a picture, whether read now or ahead.
void TakePicture(TRes& res, platform::ImageRef image) {
  // Null means the file was missing or undecodable: Data is emptied so Loaded() reports false, and
  // the file is reported once.
  if (!image) {
    res.Data = std::monostate{};
    ReportMissing(res.FileName);
    return;
  }
  ApplyHandle(image, res);
  res.Data = std::move(image);
}

// A picture or sound to read ahead: what its Load would read.
struct PictureAsk {
  // The lower-cased id, matched by DecodeReadAhead.
  std::string name;
  std::string file;
  bool sound = false;  // a sound (Loop in `flags`), else a picture
  // Marks an animation strip; width, height and frames then carry its cell size and count.
  bool strip = false;
  std::string mask;  // an image's explicit mask
  // Load flags for a plain picture, left at -1 for strips; for a sound it holds Loop, nonzero
  // meaning looping.
  int flags = -1;
  int width = 0, height = 0, frames = 0;
};

// On the worker. `taken` false: the picture has a mask companion, left to its Load.
TResData ReadAside(const PictureAsk& ask, bool& taken) {
  // Sounds are always taken: an empty result makes TakeRead report the file on the game's thread.
  if (ask.sound) {
    taken = true;
    platform::StreamRef s = OpenPakStreamAside(ask.file);
    platform::SoundRef sound = s ? platform::LoadSound(*s, ask.flags != 0, ask.file) : nullptr;
    return sound ? TResData(std::move(sound)) : TResData();
  }
  taken = false;
  // The mask search follows the Load functions: first the "_" companion, then, for plain pictures
  // only, an explicit mask that has a file extension.
  const std::string companion = CompanionName(ask.file);
  std::string maskPath;
  if (!companion.empty() && OpenPakStreamAside(companion))
    maskPath = companion;
  else if (!ask.strip && !Extension(ask.mask).empty())
    maskPath = ask.mask;
  if (!maskPath.empty()) {
    // Taken only when it can be decoded later; else its Load says what is wrong.
    platform::StreamRef color = OpenPakStreamAside(ask.file);
    // The mask stream is opened only after the colour stream opened.
    platform::StreamRef mask = color ? OpenPakStreamAside(maskPath) : nullptr;
    platform::ImageRef image =
        mask ? platform::LoadAlphaMasked(*color, *mask, ask.strip ? ask.width : 0, ask.strip ? ask.height : 0, 0,
                                         ask.strip ? ask.frames : 1)
             : nullptr;
    // A masked picture not decoded here leaves taken false, so LoadScope drops the empty data and
    // the record's own Load runs, reaching CombineMask and its more exact message.
    taken = image != nullptr;
    return image ? TResData(std::move(image)) : TResData();
  }
  // Without a mask the result is always taken, so a missing or damaged file arrives as empty data
  // that TakePicture reports later.
  taken = true;
  platform::StreamRef s = OpenPakStreamAside(ask.file);
  platform::ImageRef image;
  if (s)
    image = ask.strip ? platform::LoadAnimImage(*s, ask.width, ask.height, 0, ask.frames, ask.flags)
                      : platform::LoadImage(*s, ask.flags);
  return image ? TResData(std::move(image)) : TResData();
}

// What was read ahead, taken as its Load would have: a missing or damaged file reported now.
void TakeRead(TRes& res, TResData data) {
  // The record's own type picks the path; sound data is stored only when non-empty, else the file
  // is reported and Data left as it was.
  if (dynamic_cast<TResSound*>(&res)) {
    if (data.index() == 0)
      ReportMissing(res.FileName);
    else
      res.Data = std::move(data);
    return;
  }
  platform::ImageRef image;
  // Any alternative other than an image, empty included, becomes a null image, which TakePicture
  // reports.
  if (auto* p = std::get_if<platform::ImageRef>(&data)) image = std::move(*p);
  TakePicture(res, std::move(image));
}

}  // namespace

namespace {

// Both files sound: the picture decoded on its first use, as plain ones are.
platform::ImageRef LoadMaskedLater(const std::string& colorPath, const std::string& maskPath, int cellWidth,
                                   int cellHeight, int firstCell, int cellCount) {
  platform::StreamRef color = OpenPakStream(colorPath);
  platform::StreamRef mask = color ? OpenPakStream(maskPath) : nullptr;
  // Null when either file cannot be opened or LoadAlphaMasked gives nothing; callers then fall
  // back to CombineMask, whose messages say which file failed.
  if (!mask) return nullptr;
  return platform::LoadAlphaMasked(*color, *mask, cellWidth, cellHeight, firstCell, cellCount);
}

}  // namespace

platform::ImageRef LoadMaskedImage(const std::string& colorPath, const std::string& maskPath) {
  // The lazily decoded path is tried first; only when it gives nothing are both files decoded now
  // and combined.
  if (platform::ImageRef later = LoadMaskedLater(colorPath, maskPath, 0, 0, 0, 1)) return later;
  platform::PixmapRef combined = CombineMask(colorPath, maskPath, "LoadMaskedImage");
  if (!combined) return nullptr;
  // A one-frame image whose only frame is the combined pixmap.
  auto image = platform::CreateImage(combined->Width(), combined->Height(), 1, platform::DEFAULT_IMAGE_FLAGS);
  image->SetFrame(0, combined);
  return image;
}

platform::ImageRef LoadMaskedImageAnim(const std::string& colorPath, const std::string& maskPath, int cellWidth,
                                       int cellHeight, int firstCell, int cellCount) {
  // The lazy path is tried only for a positive cell width; otherwise the combine below runs and
  // the size checks after it give null.
  if (cellWidth > 0)
    if (platform::ImageRef later = LoadMaskedLater(colorPath, maskPath, cellWidth, cellHeight, firstCell, cellCount))
      return later;
  platform::PixmapRef combined = CombineMask(colorPath, maskPath, "LoadMaskedImageAnim");
  if (!combined) return nullptr;
  // Checked after combining, so a bad cell size or range yields null without a message once both
  // files were readable.
  if (cellWidth <= 0 || cellHeight <= 0 || firstCell < 0 || cellCount <= 0) return nullptr;
  const int across = combined->Width() / cellWidth;
  // Whole cells only: a 256x128 pixmap with 64x64 cells gives 4 across and 8 cells; partial
  // columns or rows are dropped.
  const int64_t cells = static_cast<int64_t>(across) * (combined->Height() / cellHeight);
  // Summed in 64 bits so a large firstCell plus cellCount cannot wrap; with 8 cells, firstCell 5
  // and cellCount 3 fit, cellCount 4 gives null.
  if (static_cast<int64_t>(firstCell) + cellCount > cells) return nullptr;
  auto image = platform::CreateImage(cellWidth, cellHeight, cellCount, platform::DEFAULT_IMAGE_FLAGS);
  for (int i = 0; i < cellCount; ++i) {
    const int cell = firstCell + i;
    // Cells count left to right, then down: in the 4-across example cell 6 is the window at x 128,
    // y 64.
    image->SetFrame(i, combined->Window((cell % across) * cellWidth, (cell / across) * cellHeight, cellWidth,
                                        cellHeight));
  }
  return image;
}

// ---------------------------------------------------------------------------
// Resource kinds

void TResImage::Load() {
  platform::ImageRef image;
  // CompanionName gives "a/b_.png" for "a/b.png"; whether it is in the archive is checked by
  // opening it.
  const std::string companion = CompanionName(FileName);
  if (!companion.empty() && OpenPakStream(companion)) {
    image = LoadMaskedImage(FileName, companion);
  } else if (!Extension(Mask).empty()) {
    image = LoadMaskedImage(FileName, Mask);
  } else if (platform::StreamRef s = OpenPakStream(FileName)) {
    // Plain pictures are always filtered, and mipmapped when Mipmapped is nonzero.
    image = platform::LoadImage(*s, platform::FILTEREDIMAGE | (Mipmapped ? platform::MIPMAPPEDIMAGE : 0));
  }
  // A null image from any branch, or from no branch at all, is reported by TakePicture.
  TakePicture(*this, std::move(image));
}

void TResAnimImage::Load() {
  platform::ImageRef image;
  // Any non-positive size or count skips loading; after this log entry TakePicture reports the
  // file as well.
  if (FrameWidth <= 0 || FrameHeight <= 0 || FramesNum <= 0) {
    // No usable strip: treated as a missing picture rather than a strip of nothing.
    WriteLog(FileName + ": animation strip without frames (" + std::to_string(FrameWidth) + "x" +
                 std::to_string(FrameHeight) + ", " + std::to_string(FramesNum) + ")",
             LOG_ERROR);
  } else {
    const std::string companion = CompanionName(FileName);
    if (!companion.empty() && OpenPakStream(companion)) {
      // Strips consult only the "_" companion, never the Mask field.
      image = LoadMaskedImageAnim(FileName, companion, FrameWidth, FrameHeight, 0, FramesNum);
    } else if (platform::StreamRef s = OpenPakStream(FileName)) {
      // -1 is passed as the flags, as the strip asks built by ReadAhead also carry.
      image = platform::LoadAnimImage(*s, FrameWidth, FrameHeight, 0, FramesNum, -1);
    }
  }
  TakePicture(*this, std::move(image));
}

void TResImageFont::Load() {
  // The font loader gets only the file name; Size is stored but not passed.
  Ref<TBMFont> font = LoadBMFont(FileName);
  if (!font) {
    Data = std::monostate{};
    ReportMissing(FileName);
    return;
  }
  Data = font;
}

void TResEffect::Load() {
  Ref<TEffect> effect;
  // An unopened file and a failed parse end the same way below.
  if (platform::StreamRef s = OpenPakStream(FileName)) effect = TEffect::Load(*s, FileName);
  if (!effect) {
    Data = std::monostate{};
    ReportMissing(FileName);
    return;
  }
  Data = effect;
}

void TResSound::Load() {
  // A sound already loaded keeps its data; ReadAhead skips such sounds too.
  if (Loaded()) return;
  platform::SoundRef sound;
  if (platform::StreamRef s = OpenPakStream(FileName)) sound = platform::LoadSound(*s, Loop != 0, FileName);
  // Data is not cleared here, since the early return above means it was already empty.
  if (!sound) {
    ReportMissing(FileName);
    return;
  }
  Data = sound;
}

void TResMusic::Load() {
  // Music only records its path; the file is neither opened nor checked, so a missing track is not
  // reported at load.
  if (!Loaded()) Data = FileName;
}

// ---------------------------------------------------------------------------
// TResManager

void TResManager::ResetLoadingPanel() {
  LoadingPos = 0.0f;
  // Callers reset, then add each scope with LoadingPanelAddScope before loading, so that
  // LoadScope's steps add up to 100.
  LoadingMax = 0;
}

void TResManager::LoadingPanelAddScope(const std::string& scope) {
  auto it = byScope_.find(Lower(scope));
  // An unknown scope adds nothing; adding the same scope twice counts its entries twice.
  if (it != byScope_.end()) LoadingMax += static_cast<int>(it->second.size());
}

void TResManager::ResAddData(const std::string& file, const std::string& id, const Ref<TRes>& res,
                             const std::string& scope) {
  // Names are lower-cased here, so every lookup lower-cases its key as well.
  res->FileName = Lower(file);
  res->Name = Lower(id);
  res->Scope = Lower(scope);
  auto& same = byName_[res->Name];
  // A duplicate id is kept beside the earlier records, for GetData to pick among, unless one of
  // them is already loaded; then the new record is not registered, and the caller's later field
  // writes reach only that record.
  for (const auto& other : same)
    if (other->Loaded()) return;
  // The record is shared by three indexes: Resources in order, byName_ and byScope_.
  Resources.AddLast(res);
  same.push_back(res);
  byScope_[res->Scope].push_back(res);
}

// A scope's pictures and sounds as the worker reads them, in the scope's
// order. The game's thread takes each one read, and loads itself any one the
// worker has not begun when it comes to it, so that neither waits on the
// other for long.
struct TResManager::Ahead {
  // kWaiting: not begun; kReading: the worker has it; kRead: data ready; kLoadedHere: claimed by
  // the game's thread, so the worker skips it.
  enum State : char { kWaiting, kReading, kRead, kLoadedHere };
  std::vector<PictureAsk> asks;                   // fixed before the worker starts
  std::unordered_map<const TRes*, size_t> index;  // the game's thread only
  std::mutex mutex;
  std::condition_variable read;
  // state, data and taken hold one slot per ask and are touched only under mutex.
  std::vector<State> state;
  std::vector<TResData> data;  // each as its Load would have made it
  std::vector<char> taken;     // false: left to its Load (a mask)
  bool ended = false;          // the worker's job ran or was dropped

  // The resource read ahead, or false when the game's thread loads it itself.
  bool Take(size_t i, TResData& out) {
    std::unique_lock<std::mutex> lock(mutex);
    // Claiming a slot the worker has not begun makes the worker pass over it, and the caller loads
    // it itself.
    if (state[i] == kWaiting) {
      state[i] = kLoadedHere;
      return false;
    }
    // Otherwise the worker has or had it; the wait ends once the slot is kRead, woken by the
    // worker's notify_all.
    read.wait(lock, [&] { return state[i] == kRead; });
    out = std::move(data[i]);
    // False for a masked picture left to its Load; the moved-out data then goes unused.
    return taken[i] != 0;
  }
  void End() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Set under the lock so that DecodeReadAhead, checking it under the same lock, sees it
      // together with the final states.
      ended = true;
    }
    read.notify_all();
  }
};

void TResManager::ReadAhead(const std::string& scope) {
  const std::string lower = Lower(scope);
  auto it = byScope_.find(lower);
  // Nothing is done for an unregistered scope, or for one already read ahead and not yet loaded.
  if (it == byScope_.end() || ahead_.count(lower)) return;
  auto ahead = std::make_shared<Ahead>();
  for (const Ref<TRes>& res : it->second) {
    PictureAsk ask;
    ask.name = res->Name;
    ask.file = res->FileName;
    if (auto* strip = dynamic_cast<const TResAnimImage*>(res.get())) {
      // A strip without frames is left to its Load, which logs it.
      if (strip->FrameWidth <= 0 || strip->FrameHeight <= 0 || strip->FramesNum <= 0) continue;
      ask.strip = true;
      ask.width = strip->FrameWidth;
      ask.height = strip->FrameHeight;
      ask.frames = strip->FramesNum;
    } else if (dynamic_cast<const TResImage*>(res.get())) {
      ask.mask = res->Mask;
      ask.flags = platform::FILTEREDIMAGE | (res->Mipmapped ? platform::MIPMAPPEDIMAGE : 0);
    } else if (auto* sound = dynamic_cast<const TResSound*>(res.get())) {
      // Loaded sounds keep their data in Load, so they are not read again.
      if (sound->Loaded()) continue;
      ask.sound = true;
      ask.flags = sound->Loop;
    } else {
      // Fonts, effects, music and any other kind are loaded by LoadScope only.
      continue;
    }
    // Maps each record to its slot, so that LoadScope finds the slot while walking the scope in
    // its own order.
    ahead->index.emplace(res.get(), ahead->asks.size());
    ahead->asks.push_back(std::move(ask));
  }
  // A scope with nothing to read queues no job and stores no Ahead.
  if (ahead->asks.empty()) return;
  ahead->state.assign(ahead->asks.size(), Ahead::kWaiting);
  ahead->data.resize(ahead->asks.size());
  ahead->taken.resize(ahead->asks.size());
  // The directory is read here, so that the worker finds what LoadScope would.
  if (!PakDirectoryLoaded) ReadPakDirectory();
  // Stored before the job is queued, so LoadScope and DecodeReadAhead find it at once.
  ahead_.emplace(lower, ahead);
  // Ends the read ahead whether its job ran or was dropped with the worker.
  struct AheadEnd {
    std::shared_ptr<Ahead> ahead;
    ~AheadEnd() {
      // Runs when the last reference to `end` goes, whether the worker ran the job or dropped it
      // unrun.
      if (ahead) ahead->End();
    }
  };
  auto end = std::make_shared<AheadEnd>();
  end->ahead = ahead;
  // asks is not changed after this point, so the worker reads it without the lock.
  platform::OnPictureWorker([end] {
    Ahead& a = *end->ahead;
    for (size_t i = 0; i < a.asks.size(); ++i) {
      {
        std::lock_guard<std::mutex> lock(a.mutex);
        // Slots claimed by the game's thread are skipped; the read itself happens outside the
        // lock, so Take can claim later slots meanwhile.
        if (a.state[i] != Ahead::kWaiting) continue;
        a.state[i] = Ahead::kReading;
      }
      bool taken = false;
      TResData data = ReadAside(a.asks[i], taken);
      {
        std::lock_guard<std::mutex> lock(a.mutex);
        a.data[i] = std::move(data);
        a.taken[i] = taken;
        a.state[i] = Ahead::kRead;
      }
      // Woken after each slot, as Take may be waiting on any one of them.
      a.read.notify_all();
    }
  });
}

bool TResManager::DecodeReadAhead(const std::string& scope, std::span<const char* const> ids) {
  auto it = ahead_.find(Lower(scope));
  // No read ahead for the scope, or LoadScope has already taken it.
  if (it == ahead_.end()) return false;
  Ahead& a = *it->second;
  std::vector<platform::ImageRef> pictures;
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    // While the worker may still be writing, nothing is decoded and false tells the caller to ask
    // again.
    if (!a.ended) return false;
    for (const char* id : ids) {
      const std::string lower = Lower(id);
      // Every read slot whose id matches is used, so an id with several records adds all its read
      // pictures; sounds and empty data are passed over.
      for (size_t i = 0; i < a.asks.size(); ++i)
        if (a.asks[i].name == lower && a.state[i] == Ahead::kRead)
          if (const auto* image = std::get_if<platform::ImageRef>(&a.data[i])) pictures.push_back(*image);
    }
  }
  platform::DecodeAhead(pictures, true);
  return true;
}

void TResManager::DecodeAhead(std::initializer_list<const char*> ids) {
  std::vector<platform::ImageRef> pictures;
  for (const char* id : ids) {
    auto it = byName_.find(Lower(id));
    if (it == byName_.end()) continue;
    for (const Ref<TRes>& res : it->second) {
      // Images add themselves and fonts their page images; records not loaded have empty Data and
      // add nothing.
      if (const auto* image = std::get_if<platform::ImageRef>(&res->Data)) pictures.push_back(*image);
      if (const auto* font = std::get_if<Ref<TBMFont>>(&res->Data))
        if (*font) pictures.insert(pictures.end(), (*font)->Pages.begin(), (*font)->Pages.end());
    }
  }
  platform::DecodeAhead(pictures, true);
}

void TResManager::LoadScope(const std::string& scope) {
  const std::string lower = Lower(scope);
  // With LoadingMax 4 each record adds 25 to LoadingPos; with 0 the position does not move.
  const float step = LoadingMax > 0 ? 100.0f / static_cast<float>(LoadingMax) : 0.0f;
  // What was read ahead is taken once; a later load of the scope reads again.
  std::shared_ptr<Ahead> ahead;
  if (auto a = ahead_.find(lower); a != ahead_.end()) {
    ahead = a->second;
    ahead_.erase(a);
  }
  auto it = byScope_.find(lower);
  if (it != byScope_.end()) {
    const std::vector<Ref<TRes>> list = it->second;  // a callback may register more
    for (const auto& res : list) {
      // The panel advances before each record, including those taken from the read ahead.
      LoadingPos += step;
      if (DrawLoading) DrawLoading(LoadingPos);
      if (ahead)
        if (auto at = ahead->index.find(res.get()); at != ahead->index.end()) {
          TResData data;
          // Take may block until the worker finishes this slot; false means load here, because the
          // worker had not begun it or left a masked picture.
          if (ahead->Take(at->second, data)) {
            TakeRead(*res, std::move(data));
            continue;
          }
        }
      res->Load();
    }
  }
  WriteLog("load scope  \"" + lower + "\" finished. ", LOG_MESSAGE);
}

void TResManager::UnLoadScope(const std::string& scope) {
  const std::string lower = Lower(scope);
  auto it = byScope_.find(lower);
  // Each record's UnLoad empties its Data; a pending read ahead for the scope is left in place.
  if (it != byScope_.end())
    for (const auto& res : it->second) res->UnLoad();
  WriteLog("unload scope  \"" + lower + "\" finished. ", LOG_MESSAGE);
}

TResData TResManager::GetData(const std::string& id) {
  const std::string lower = Lower(id);
  std::vector<const TResData*> found;
  auto it = byName_.find(lower);
  if (it != byName_.end())
    for (const auto& res : it->second)
      if (res->Loaded()) found.push_back(&res->Data);
  if (found.empty()) {
    NotFound(lower);
    return {};
  }
  if (found.size() == 1) return *found[0];
  // Several loaded records of one id give a random pick, with Rand given 0 and the count minus
  // one, e.g. 0 and 2 for three records.
  return *found[static_cast<size_t>(Rand(0, static_cast<int>(found.size()) - 1))];
}

Ref<TRes> TResManager::GetRes(const std::string& id) {
  const std::string lower = Lower(id);
  auto it = byName_.find(lower);
  if (it != byName_.end())
    for (const auto& res : it->second)
      if (res->Loaded()) return res;
  NotFound(lower);
  return nullptr;
}

void TResManager::ResLoadImage(const std::string& file, const std::string& id, const std::string& scope,
                               int midhandle, int handlex, int handley, const std::string& mask, int mipmapped) {
  auto res = New<TResImage>();
  // Registration comes first and the fields follow; as the record is shared, the stored entry gets
  // them.
  ResAddData(file, id, res, scope);
  res->MidHandle = midhandle;
  res->HandleX = handlex;
  res->HandleY = handley;
  res->Mask = mask;
  res->Mipmapped = mipmapped;
}

void TResManager::ResLoadImageFont(const std::string& file, const std::string& id, const std::string& scope,
                                   int size) {
  auto res = New<TResImageFont>();
  ResAddData(file, id, res, scope);
  res->Size = size;
}

void TResManager::ResLoadEffect(const std::string& file, const std::string& id, const std::string& scope) {
  ResAddData(file, id, New<TResEffect>(), scope);
}

void TResManager::ResLoadAnimImage(const std::string& file, const std::string& id, int width, int height,
                                   int frames, int animspeed, int midhandle, const std::string& scope, int handlex,
                                   int handley, int mipmapped) {
  auto res = New<TResAnimImage>();
  ResAddData(file, id, res, scope);
  res->FrameWidth = width;
  res->FrameHeight = height;
  res->FramesNum = frames;
  // AnimSpeed is stored here only and not read in this file.
  res->AnimSpeed = animspeed;
  res->MidHandle = midhandle;
  res->HandleX = handlex;
  res->HandleY = handley;
  res->Mipmapped = mipmapped;
}

namespace {

// The data when it is of the asked kind, else an empty value.
template <class T>
T DataAs(const TResData& d) {
  // GetImage on a music id gets a string from GetData, fails this test and returns a null image.
  if (const T* p = std::get_if<T>(&d)) return *p;
  return T{};
}

}  // namespace

platform::ImageRef TResManager::GetImage(const std::string& id) {
  return DataAs<platform::ImageRef>(GetData(id));
}

Ref<TBMFont> TResManager::GetBMFont(const std::string& id) {
  return DataAs<Ref<TBMFont>>(GetData(id));
}

void TResManager::ResLoadSound(const std::string& file, const std::string& id, int loop, const std::string& scope) {
  auto res = New<TResSound>();
  ResAddData(file, id, res, scope);
  res->Loop = loop;
}

platform::SoundRef TResManager::GetSound(const std::string& id) {
  return DataAs<platform::SoundRef>(GetData(id));
}

Ref<TEffect> TResManager::GetEffect(const std::string& id) {
  return DataAs<Ref<TEffect>>(GetData(id));
}

void TResManager::ResLoadMusic(const std::string& file, const std::string& id, const std::string& scope) {
  ResAddData(file, id, New<TResMusic>(), scope);
}

std::string TResManager::GetMusic(const std::string& id) {
  return DataAs<std::string>(GetData(id));
}

void TResManager::ShowHeldFileAlerts() {
  // Holding stops first, so Alert below shows each box instead of queueing it again.
  HoldFileAlerts = false;
  // Moved into a local before showing; the member is cleared because a moved-from vector's
  // contents are unspecified.
  const std::vector<std::string> held = std::move(HeldFileAlerts);
  HeldFileAlerts.clear();
  for (const std::string& text : held) Alert(text);
}

int TResManager::CountMissingFiles() const {
  int missing = 0;
  for (const Ref<TRes>& res : Resources)
    if (!PakHasFile(res->FileName)) ++missing;
  return missing;
}

// ---------------------------------------------------------------------------
// The resource list

void ReadResourceGroup(sdXMLnode* group, const std::string& scope) {
  // A null group or no manager registers nothing.
  if (!group || !ResManager) return;
  TResManager& rm = *ResManager;
  std::string dpath, prefix;
  // Children are read in order, so setdefaults affects only the entries after it and may change
  // midway.
  for (sdXMLnode* c = group->firstchild; c; c = c->NextNode) {
    // Tags compare lower-cased, so "Image" and "image" match; tags not handled below are ignored.
    const std::string tag = Lower(c->Tag);
    if (tag == "setdefaults") {
      if (FindAttr(c, "path")) {
        const std::string v = GetAttr(c, "path");
        // "#NONE#" keeps the current default; any other value, even an empty one, replaces it.
        if (v != "#NONE#") dpath = v;
      }
      if (FindAttr(c, "idprefix")) {
        const std::string v = GetAttr(c, "idprefix");
        if (v != "#NONE#") prefix = v;
      }
    } else if (tag == "image") {
      // Path and mask get the default path prefixed, the id gets the default prefix.
      rm.ResLoadImage(dpath + GetAttr(c, "path"), prefix + GetAttr(c, "id"), scope, GetAttrInt(c, "midhandle"),
                      GetAttrInt(c, "handlex"), GetAttrInt(c, "handley"), dpath + GetAttr(c, "mask", "0"),
                      GetAttrInt(c, "mipmapped"));
    } else if (tag == "sound") {
      rm.ResLoadSound(dpath + GetAttr(c, "path"), prefix + GetAttr(c, "id"), GetAttrInt(c, "loop"), scope);
    } else if (tag == "music") {
      rm.ResLoadMusic(dpath + GetAttr(c, "path"), prefix + GetAttr(c, "id"), scope);
    } else if (tag == "bmfont") {
      // A missing size attribute counts as "12".
      rm.ResLoadImageFont(dpath + GetAttr(c, "path"), prefix + GetAttr(c, "id"), scope,
                          ToInt(GetAttr(c, "size", "12")));
    } else if (tag == "effect") {
      rm.ResLoadEffect(dpath + GetAttr(c, "path"), prefix + GetAttr(c, "id"), scope);
    } else if (tag == "animimage") {
      // A missing animspeed gives -1, the same as TResAnimImage's own default.
      rm.ResLoadAnimImage(dpath + GetAttr(c, "path"), prefix + GetAttr(c, "id"), GetAttrInt(c, "width"),
                          GetAttrInt(c, "height"), GetAttrInt(c, "frames"), GetAttrInt(c, "animspeed", -1),
                          GetAttrInt(c, "midhandle"), scope, GetAttrInt(c, "handlex"), GetAttrInt(c, "handley"),
                          GetAttrInt(c, "mipmapped"));
    }
  }
}

bool ReadResourceList(const std::string& path) {
  // Opened from disk, not from the archive.
  platform::StreamRef s = platform::OpenFileRead(path);
  if (!s) {
    WriteLog("resource list not found: " + path, LOG_ERROR);
    return false;
  }
  return ReadResourceList(*s, path);
}

bool ReadResourceList(platform::Stream& stream, const std::string& name) {
  Ref<sdXMLnode> root = ParseXMLStream(stream);
  if (!root) {
    WriteLog("resource list holds no element: " + name, LOG_ERROR);
    return false;
  }
  // The reader gives what it read of a cut-off list; register that, but say so.
  if (root->endtag.empty()) WriteLog("resource list cut short: " + name, LOG_ERROR);
  for (sdXMLnode* g = root->firstchild; g; g = g->NextNode)
    if (Lower(g->Tag) == "resources") ReadResourceGroup(g, GetAttr(g, "id"));
  return true;
}

}  // namespace kelp
