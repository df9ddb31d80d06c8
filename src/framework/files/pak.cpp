/*
 * Reads the directory of the main archive and of the current level pack, opens entries from disk
 * first and from an archive second, and writes new archives. ReadPakDirectory and TPak::Init both
 * parse with ReadDirectory, filling an ObjectList and a key index of first entries. Lookups go
 * through the index and open a SubStream over the entry's byte range. The main directory is read
 * lazily on first use and counts as loaded even when the archive is absent or damaged.
 * TFile::AddFile queues files in PackFiles, and TFile::Pack writes them out in one atomic save.
 * ResetPakState returns every global to its starting value.
 */
#include "framework/files/pak.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include "framework/core/debug_output.h"
#include "framework/core/numbers.h"
#include "framework/core/path.h"
#include "platform/files.h"

namespace kelp {

std::string PakPath = "data/data.pak";
ObjectList<TPakFile> PakDirectory;
int PakDirectoryLoaded = 0;
int32_t PakBaseOffset = 0;
std::string LevelPakPath;
int LevelPakReady = 0;
ObjectList<TPak> PakEntries;
ObjectList<TFile> PackFiles;

namespace {

// First entry of each key, for lookups without walking the lists.
std::unordered_map<std::string, Ref<TPakFile>> pakIndex;
// Rebuilt by TPak::Init for the pack named in levelIndexPath; LevelIndexCurrent checks that this
// still matches LevelPakPath.
std::unordered_map<std::string, Ref<TPak>> levelIndex;
std::string levelIndexPath;  // the pack PakEntries were read from
PakArchiveState levelPackState = PakArchiveState::Absent;  // of levelIndexPath
PakArchiveState archiveState = PakArchiveState::Absent;
std::string archiveFault;
// Keyed by PakKey, so a file reported twice counts once, with its latest fault.
std::unordered_map<std::string, PakFileFault> unusable;  // by key

void Complain(const std::string& where, const std::string& what) {
  DebugOutput("[Pak ERROR : " + where + "] " + what);
}

// Lowercases, cuts to PakNameLength and pads with spaces to exactly that length; PakKey strips the
// padding again.
std::string PadName(const std::string& name) {
  std::string s = Lower(name.substr(0, std::min<size_t>(name.size(), PakNameLength)));
  s.resize(PakNameLength, ' ');
  return s;
}

// Reads an archive directory from the start of `s`, trusting nothing: the
// count is capped by what the file can hold and an entry whose contents lie
// outside the file, or inside the directory, is dropped. Each fault is
// complained of in detail; the first one comes back in a player's words ("it
// is cut short"), "" for an archive read whole.
template <class Add>
std::string ReadDirectory(platform::Stream& s, const std::string& path, const std::string& where, Add add) {
  std::string fault;
  const auto note = [&](const std::string& detail, const char* inWords) {
    Complain(where, path + ": " + detail);
    if (fault.empty()) fault = inWords;
  };
  const int64_t fileSize = s.Size();
  // Fewer than 4 bytes cannot even hold the entry count.
  if (fileSize < 4 || !s.Seek(0)) {
    if (fileSize == 0)
      note("empty, too short for an archive", "it is empty");
    else
      note("too short for an archive, " + std::to_string(fileSize) + " bytes", "it is cut short");
    return fault;
  }
  int64_t count = s.ReadInt();
  if (count < 0) {
    note("negative entry count " + std::to_string(count), "it is damaged");
    return fault;
  }
  // Counts whole entries after the 4-byte count: a file of 4 + 2.5 * PakEntrySize bytes has room
  // for 2.
  const int64_t room = (fileSize - 4) / PakEntrySize;
  if (count > room) {
    note("directory of " + std::to_string(count) + " entries, the file holds at most " + std::to_string(room),
         "it is cut short");
    count = room;
  }
  // The first byte where contents may start; an offset below it would point into the directory.
  const int64_t contents = 4 + count * PakEntrySize;
  const std::string dir = s.ReadBytes(static_cast<size_t>(count * PakEntrySize));
  if (static_cast<int64_t>(dir.size()) < count * PakEntrySize)
    note("its directory cannot be read", "it cannot be read");
  // A short read keeps only the whole entries it got.
  count = static_cast<int64_t>(dir.size()) / PakEntrySize;
  int64_t firstContents = std::numeric_limits<int64_t>::max();
  for (int64_t i = 0; i < count; ++i) {
    const unsigned char* e = reinterpret_cast<const unsigned char*>(dir.data()) + i * PakEntrySize;
    std::string name(PakNameLength, ' ');
    // Each stored name byte is 3 above the real one.
    for (int k = 0; k < PakNameLength; ++k) name[k] = static_cast<char>(e[k] - 3);
    // Reads a little-endian 32-bit value whatever the host's byte order.
    auto le = [e](int at) {
      return static_cast<int32_t>(static_cast<uint32_t>(e[at]) | static_cast<uint32_t>(e[at + 1]) << 8 |
                                  static_cast<uint32_t>(e[at + 2]) << 16 | static_cast<uint32_t>(e[at + 3]) << 24);
    };
    const int32_t size = le(PakNameLength);
    const int32_t offset = le(PakNameLength + 4);
    // A negative size or an offset into the directory is damage; an entry that only runs past the
    // end means the file is cut short.
    const bool inside = size >= 0 && offset >= contents;
    // The sum is taken in 64 bits, so a large offset plus size cannot wrap around.
    if (!inside || static_cast<int64_t>(offset) + size > fileSize) {
      note("entry \"" + PakKey(name) + "\" lies outside the file's contents (offset " + std::to_string(offset) +
               ", size " + std::to_string(size) + ", file " + std::to_string(fileSize) + " bytes)",
           inside ? "it is cut short" : "it is damaged");
      continue;
    }
    // The lowest offset among accepted entries, compared below with the end of the directory.
    firstContents = std::min<int64_t>(firstContents, offset);
    add(std::move(name), size, offset);
  }
  // The contents follow the directory at once: bytes between them are the
  // rest of a directory whose count was lowered, its entries lost.
  if (firstContents != std::numeric_limits<int64_t>::max() && firstContents > contents)
    note("the directory of " + std::to_string(count) + " entries ends at byte " + std::to_string(contents) +
             " but the contents begin at byte " + std::to_string(firstContents),
         "its directory is damaged");
  // The directory says nothing of the bytes behind it: the last one must read.
  if (fault.empty() && fileSize > contents) {
    char last = 0;
    // Reading the final byte shows whether the file is as long as its size says.
    if (!s.Seek(fileSize - 1) || s.Read(&last, 1) != 1) note("its last byte cannot be read", "it cannot be read");
  }
  return fault;
}

// The level index serves only while LevelPakReady is set and it was built from the pack now named.
bool LevelIndexCurrent() { return LevelPakReady && levelIndexPath == LevelPakPath; }

}  // namespace

std::string PakKey(const std::string& name) {
  // Some data names are written with '\' ("data\lang\..."); the archive stores '/'.
  std::string key = Lower(name.substr(0, std::min<size_t>(name.size(), PakNameLength)));
  // Lowered and with slashes, "Data\Lang\X.dat" and "data/lang/x.dat" give the same key.
  std::replace(key.begin(), key.end(), '\\', '/');
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

std::string ReadPakName(platform::Stream& stream, int count) {
  // A count of zero or below reads nothing.
  std::string s = stream.ReadBytes(count > 0 ? static_cast<size_t>(count) : 0);
  for (char& c : s) c = static_cast<char>(static_cast<unsigned char>(c) - 3);
  return s;
}

std::string TPak::ReadString2(platform::Stream& stream, int count) { return ReadPakName(stream, count); }

void ReadPakDirectory() {
  PakDirectory.Clear();
  pakIndex.clear();
  // Set before any check, so an absent or damaged archive is not read again on every lookup.
  PakDirectoryLoaded = 1;
  archiveState = PakArchiveState::Absent;
  archiveFault.clear();
  unusable.clear();
  // No archive: everything comes from disk.
  if (platform::WhatStands(PakPath) == platform::Standing::Nothing) return;
  // From here every early return leaves the archive Damaged, with the reason in archiveFault.
  archiveState = PakArchiveState::Damaged;
  if (platform::IsFolder(PakPath)) {
    archiveFault = "a folder stands in its place";
    return;
  }
  platform::StreamRef s = platform::IsFile(PakPath) ? platform::OpenFileRead(PakPath) : nullptr;
  if (!s) {
    archiveFault = "it cannot be opened";
    return;
  }
  archiveFault = ReadDirectory(*s, PakPath, "ReadPakDirectory", [](std::string name, int32_t size, int32_t offset) {
    auto f = New<TPakFile>();
    f->FileName = std::move(name);
    f->Size = size;
    f->Offset = offset;
    PakDirectory.AddLast(f);
    // emplace keeps the first entry for a key, so a later duplicate is listed in PakDirectory but
    // never found by lookup.
    pakIndex.emplace(PakKey(f->FileName), f);
  });
  if (archiveFault.empty()) archiveState = PakArchiveState::Whole;
}

PakArchiveState MainArchiveState(std::string* why) {
  if (!PakDirectoryLoaded) ReadPakDirectory();
  if (why) *why = archiveFault;
  return archiveState;
}

bool PakHasFile(const std::string& name) {
  if (!PakDirectoryLoaded) ReadPakDirectory();
  // A loose file on disk counts even without an archive entry.
  if (platform::IsFile(name)) return true;
  const std::string key = PakKey(name);
  return !key.empty() && pakIndex.count(key) != 0;
}

PakArchiveState LevelPackState() { return levelPackState; }

PakFileFault NoteUnusableFile(const std::string& name) {
  if (!PakDirectoryLoaded) ReadPakDirectory();
  const std::string key = PakKey(name);
  // Missing stays when the name is found nowhere; disk is checked first, in the same order in
  // which OpenPakEntry opens.
  PakFileFault fault = PakFileFault::Missing;
  if (platform::IsFile(name))
    fault = PakFileFault::DamagedOnDisk;
  else if (!key.empty() && pakIndex.count(key))
    fault = PakFileFault::DamagedInArchive;
  else if (!key.empty() && LevelIndexCurrent() && levelIndex.count(key))
    // Held by the current level pack: damaged where the pack lies.
    fault = platform::IsFile(LevelPakPath) ? PakFileFault::DamagedOnDisk : PakFileFault::DamagedInArchive;
  unusable[key] = fault;
  return fault;
}

PakFileFaults UnusableFiles() {
  PakFileFaults count;
  for (const auto& [key, fault] : unusable) {
    if (fault == PakFileFault::Missing) ++count.missing;
    if (fault == PakFileFault::DamagedOnDisk) ++count.damagedOnDisk;
    if (fault == PakFileFault::DamagedInArchive) ++count.damagedInArchive;
  }
  return count;
}

namespace {

platform::StreamRef OpenPakEntry(const std::string& name, int32_t& base) {
  // Disk first: a loose file overrides the archive entry of the same name, and its base is 0.
  if (platform::StreamRef s = platform::OpenFileRead(name)) {
    base = 0;
    return s;
  }
  const std::string key = PakKey(name);
  if (key.empty()) return nullptr;
  const auto it = pakIndex.find(key);
  if (it == pakIndex.end()) return nullptr;
  platform::StreamRef archive = platform::OpenFileRead(PakPath);
  if (!archive) return nullptr;
  // base receives the entry's offset within the archive.
  base = it->second->Offset;
  return std::make_shared<platform::SubStream>(archive, it->second->Offset, it->second->Size);
}

}  // namespace

platform::StreamRef OpenPakStream(const std::string& name) {
  if (!PakDirectoryLoaded) ReadPakDirectory();
  int32_t base = 0;
  platform::StreamRef s = OpenPakEntry(name, base);
  // PakBaseOffset changes only when a stream opened; OpenPakStreamAside leaves it as it is.
  if (s) PakBaseOffset = base;
  return s;
}

platform::StreamRef OpenPakStreamAside(const std::string& name) {
  // Returns null until the directory has been read, rather than reading it here.
  if (!PakDirectoryLoaded) return nullptr;
  int32_t base = 0;
  return OpenPakEntry(name, base);
}

void TPak::Init() {
  // Names inside a pack carry its level number, so the entries of an earlier
  // pack are of no further use.
  PakEntries.Clear();
  levelIndex.clear();
  levelIndexPath.clear();
  levelPackState = PakArchiveState::Absent;
  // Opened through OpenPakStream, so the pack may lie on disk or inside the main archive.
  platform::StreamRef pack = OpenPakStream(LevelPakPath);
  if (!pack) {
    Complain("TPak.Init", "level pack \"" + LevelPakPath + "\" not found");
    return;
  }
  const auto add = [](std::string name, int32_t size, int32_t offset) {
    auto p = New<TPak>();
    p->FileName = std::move(name);
    p->Size = size;
    p->Offset = offset;
    PakEntries.AddLast(p);
    levelIndex.emplace(PakKey(p->FileName), p);
  };
  const std::string fault = ReadDirectory(*pack, LevelPakPath, "TPak.Init", add);
  levelPackState = fault.empty() ? PakArchiveState::Whole : PakArchiveState::Damaged;
  levelIndexPath = LevelPakPath;
  // Set even for a damaged pack, so the entries that did read stay usable and Init is not
  // repeated.
  LevelPakReady = 1;
}

platform::StreamRef TPak::PakSmall(const std::string& name) {
  if (!LevelIndexCurrent()) Init();
  // Disk and the main archive are tried before the level pack's own entries.
  if (platform::StreamRef s = OpenPakStream(name)) return s;
  const std::string key = PakKey(name);
  if (key.empty()) return nullptr;
  const auto it = levelIndex.find(key);
  if (it == levelIndex.end()) return nullptr;
  platform::StreamRef pack = OpenPakStream(LevelPakPath);
  if (!pack) return nullptr;
  // Offsets are relative to the pack stream, which is itself a SubStream when the pack lies in the
  // main archive.
  return std::make_shared<platform::SubStream>(pack, it->second->Offset, it->second->Size);
}

void TFile::WriteString2(platform::Stream& stream, const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) + 3);
  stream.WriteBytes(out);
}

bool TFile::AddFile(const std::string& path) { return AddFile(path, path); }

bool TFile::AddFile(const std::string& path, const std::string& name) {
  if (!platform::IsFile(path)) return false;
  // A longer name would be cut and could collide with another one.
  if (name.empty() || name.size() > static_cast<size_t>(PakNameLength)) {
    Complain("TFile.AddFile", "name \"" + name + "\" does not fit the 100 characters of an entry");
    return false;
  }
  const int64_t size = platform::FileSize(path);
  // Sizes are stored as int32, so anything larger is refused.
  if (size < 0 || size > std::numeric_limits<int32_t>::max()) {
    Complain("TFile.AddFile", path + ": size " + std::to_string(size) + " does not fit an entry");
    return false;
  }
  auto f = New<TFile>();
  f->FileName = PadName(name);
  f->Size = static_cast<int32_t>(size);
  f->SourcePath = path;
  PackFiles.AddLast(f);
  return true;
}

bool TFile::Pack(const std::string& archivePath) {
  std::vector<Ref<TFile>> files;
  for (const auto& f : PackFiles) files.push_back(f);
  // The queue is copied and cleared first, so PackFiles is empty after Pack whether or not it
  // succeeds.
  PackFiles.Clear();

  // Sizes are taken again now: a file that changed since it was queued must
  // not leave its directory entry out of step with its contents.
  int64_t start = 4 + static_cast<int64_t>(PakEntrySize) * static_cast<int64_t>(files.size());
  for (const auto& f : files) {
    const int64_t size = platform::FileSize(f->SourcePath);
    // Offsets are int32 in the directory, so the end of every file must stay within the int32
    // maximum.
    if (size < 0 || start + size > std::numeric_limits<int32_t>::max()) {
      Complain("TFile.Pack", f->SourcePath + ": missing, or the archive would pass 2 GB");
      return false;
    }
    f->Size = static_cast<int32_t>(size);
    f->Offset = static_cast<int32_t>(start);
    start += size;
  }

  const std::string parent = FolderOf(archivePath);
  if (!parent.empty()) platform::CreateFolder(parent);
  const bool written = platform::SaveFileAtomic(archivePath, [&](platform::Stream& out) {
    // The directory goes out with the offsets computed above, names raised by 3 again by
    // WriteString2.
    out.WriteInt(static_cast<int32_t>(files.size()));
    for (const auto& f : files) {
      WriteString2(out, PadName(f->FileName));
      out.WriteInt(f->Size);
      out.WriteInt(f->Offset);
    }
    std::vector<char> buf(1 << 16);
    for (const auto& f : files) {
      platform::StreamRef in = platform::OpenFileRead(f->SourcePath);
      if (!in) {
        Complain("TFile.Pack", f->SourcePath + ": cannot be read");
        return false;
      }
      // Copies exactly the recorded size in 64 KiB pieces: a file that shrank stops the pack, and
      // only the first bytes of a file that grew are copied.
      int64_t left = f->Size;
      while (left > 0) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(buf.size())));
        const size_t got = in->Read(buf.data(), want);
        if (got == 0 || out.Write(buf.data(), got) != got) {
          Complain("TFile.Pack", f->SourcePath + ": changed or unreadable while packing");
          return false;
        }
        left -= static_cast<int64_t>(got);
      }
    }
    return out.Ok();
  });
  if (!written) Complain("TFile.Pack", archivePath + ": could not be written");
  return written;
}

// After this, the next lookup reads the main directory anew and TPak::PakSmall rebuilds the level
// index.
void ResetPakState() {
  PakDirectory.Clear();
  pakIndex.clear();
  PakDirectoryLoaded = 0;
  archiveState = PakArchiveState::Absent;
  archiveFault.clear();
  unusable.clear();
  PakBaseOffset = 0;
  LevelPakPath.clear();
  LevelPakReady = 0;
  PakEntries.Clear();
  levelIndex.clear();
  levelIndexPath.clear();
  levelPackState = PakArchiveState::Absent;
  PackFiles.Clear();
}

}  // namespace kelp
