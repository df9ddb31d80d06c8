/*
 * Finds and creates the per-user folders, and guards every read and write of a per-user file.
 * ReadUserFile reads a file whole or says why it cannot. A caller that cannot use the result
 * passes the path to RefuseUserFile, which logs it, moves it aside through PutAside and tells the
 * player. A caller that accepts the bytes calls NoteReadWhole, which adds the path to g_ours.
 * SaveUserFile moves aside anything standing at a path not in g_ours, writes atomically, then adds
 * the path to g_ours; ForgetUserFiles empties that set.
 */
#include "frontend/save_folder.h"

#include <cstdint>
#include <cstdio>
#include <set>

#include "framework/core/path.h"
#include "framework/core/utf8.h"
#include "framework/files/log.h"
#include "platform/files.h"
#include "platform/stream.h"

namespace kelp {

namespace {

constexpr size_t kMaxNameBytes = 64;
constexpr int kMaxAsideCopies = 1000;
constexpr size_t kMaxLogText = 160;

// The files this run read whole or wrote, by path.
std::set<std::string> g_ours;

std::string Ensure(const std::string& folder) {
  // Callers then fail to open their files and fall back on their own.
  if (!platform::CreateFolder(folder)) std::fprintf(stderr, "Cannot create the folder %s\n", folder.c_str());
  return folder;
}

// Keeps any code point except C0 controls, DEL, C1 controls 0x80..0x9F and U+FFFD.
bool Printable(uint32_t cp) { return cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && cp != 0xFFFD; }

}  // namespace

std::string GetSaveFolder() { return Ensure(platform::AppDataFolder() + "/Kelp/data/"); }

std::string GetProfileFolder() { return Ensure(platform::AppDataFolder() + "/Kelp/"); }

bool IsFileSafeName(const std::string& name) {
  // The limit counts bytes before decoding, so a name of two-byte Latin-1 letters such as "é" can
  // hold at most 32 of them.
  if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..") return false;
  if (!utf8::IsValid(name)) return false;
  for (size_t pos = 0; pos < name.size();) {
    const uint32_t cp = utf8::Next(name, pos);
    // Anything above 0xFF is refused, so each character fits one byte: "é" (U+00E9) passes, "€"
    // (U+20AC) does not.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp > 0xFF || cp == '/' || cp == '\\') return false;
  }
  return true;
}

std::string ForLog(const std::string& text) {
  std::string out;
  size_t chars = 0;
  // Text that is not valid UTF-8 is walked byte by byte, and every byte from 0x80 up becomes '?',
  // so no broken sequence reaches the log.
  const bool valid = utf8::IsValid(text);
  // Counts characters, not bytes: a 200-character ASCII text stops at 160, and since out (160
  // bytes) is shorter than the text (200), "..." follows.
  for (size_t pos = 0; pos < text.size() && chars < kMaxLogText; ++chars) {
    const uint32_t cp = valid ? utf8::Next(text, pos) : static_cast<unsigned char>(text[pos++]);
    if (Printable(cp) && (valid || cp < 0x80)) {
      utf8::Append(out, cp);
    } else {
      out += '?';
    }
  }
  if (chars == kMaxLogText && out.size() < text.size()) out += "...";
  return out;
}

std::string PutAside(const std::string& path, const std::string& tag) {
  // Tries "<path>.<tag>", then "-2" up to "-1000", skipping names already taken; a failed rename
  // ends the search rather than trying the next name.
  for (int n = 1; n <= kMaxAsideCopies; ++n) {
    const std::string aside = path + "." + tag + (n == 1 ? "" : "-" + std::to_string(n));
    if (platform::WhatStands(aside) != platform::Standing::Nothing) continue;
    if (platform::RenameFile(path, aside)) {
      // The path no longer counts as read whole, so whatever later appears there is moved aside
      // before a save replaces it.
      g_ours.erase(path);
      return aside;
    }
    break;
  }
  WriteLog("Could not put " + ForLog(path) + " aside; it is left where it is and not used", LOG_ERROR);
  return "";
}

UserFileRead ReadUserFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& why) {
  bytes.clear();
  const platform::Standing standing = platform::WhatStands(path);
  if (standing == platform::Standing::Nothing) return UserFileRead::Missing;
  const bool link = standing == platform::Standing::Link;
  // IsFolder and IsFile look through a link, while standing tells whether the path itself is a
  // link; that only picks the wording of why.
  if (platform::IsFolder(path)) {
    why = link ? "a link to a folder stands in its place" : "a folder stands in its place";
    return UserFileRead::Unreadable;
  }
  if (!platform::IsFile(path)) {
    why = link ? "it is a link that leads to no file" : "it is not a plain file";
    return UserFileRead::Unreadable;
  }
  // The size before anything is allocated.
  const int64_t size = platform::FileSize(path);
  if (size < 0 || static_cast<uint64_t>(size) > maxBytes) {
    why = "it is " + std::to_string(size) + " bytes, larger than any such file the game writes (" +
          std::to_string(maxBytes) + ")";
    return UserFileRead::Unreadable;
  }
  const platform::StreamRef in = platform::OpenFileRead(path);
  if (!in) {
    why = "it cannot be opened";
    return UserFileRead::Unreadable;
  }
  // One byte more than allowed tells a file that grew since it was measured.
  bytes = in->ReadBytes(maxBytes + 1);
  if (bytes.size() > maxBytes) {
    bytes.clear();
    why = "it grew larger than any such file the game writes while it was read";
    return UserFileRead::Unreadable;
  }
  return UserFileRead::Read;
}

std::string RefuseUserFile(const std::string& path, const std::string& why, SaveNoticeText notice) {
  WriteLog(ForLog(FileName(path)) + " cannot be read whole (" + why + ")", LOG_ERROR);
  const std::string aside = PutAside(path, "damaged");
  if (!aside.empty()) WriteLog("It is kept as " + ForLog(aside), LOG_MESSAGE);
  TellPlayer(notice, FileName(aside.empty() ? path : aside));
  return aside;
}

void NoteReadWhole(const std::string& path) { g_ours.insert(path); }

void ForgetUserFiles() { g_ours.clear(); }

bool SaveUserFile(const std::string& path, const std::function<bool(platform::Stream&)>& write) {
  // A path read whole or written earlier this run is replaced in place; anything else standing
  // there goes aside as "<path>.old" first, and if it cannot be moved nothing is written.
  if (!g_ours.count(path) && platform::WhatStands(path) != platform::Standing::Nothing) {
    const std::string aside = PutAside(path, "old");
    if (aside.empty()) return false;
    WriteLog("A file this game did not read, " + ForLog(path) + ", is kept as " + ForLog(aside), LOG_WARNING);
  }
  if (!platform::SaveFileAtomic(path, write)) return false;
  g_ours.insert(path);
  return true;
}

bool SaveUserFile(const std::string& path, const std::string& bytes) {
  return SaveUserFile(path, [&](platform::Stream& s) { return s.WriteBytes(bytes); });
}

}  // namespace kelp
