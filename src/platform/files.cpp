/*
 * Gives file-system access that takes paths with either slash and finds names without regard to
 * case on a case-sensitive POSIX file system, plus saving that replaces a file whole. Resolve
 * tries the exact path, then only the last name in its parent, then every component in turn.
 * FindNoCase serves those matches from folder listings cached under a mutex. Saves write a
 * temporary beside the target and rename it over, reporting stages and failures to optional hooks.
 * Deletes and renames tell a removal hook first, and RemoveStaleSaveTemporaries clears temporaries
 * that interrupted saves left behind.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/stream.h"
#include "platform/stream_internal.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Folds only ASCII A-Z, so any other byte, including each byte of a UTF-8 letter, must match
// exactly.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Directory listings for matching names without regard to case. Start-up
// asks for hundreds of optional pictures that do not exist, and each miss
// scanned its folder anew. A listing is kept while the folder's change times
// say it still holds; one of a folder changed in the last seconds is not kept,
// as a coarse clock could hide a change made within the same tick.
struct Listing {
  timespec mtime{}, ctime{};
  ino_t inode = 0;
  std::vector<std::string> names;
};

std::mutex g_listings_mutex;
std::unordered_map<std::string, Listing> g_listings;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The entry of `dir` named `name` in another case: empty when there is none,
// nothing when `dir` is no folder.
std::optional<std::string> FindNoCase(const fs::path& dir, const std::string& name) {
  struct stat st{};
  // nullopt when stat fails or the path is not a folder. An empty string means a folder with no
  // entry matching in any case, or one whose listing failed.
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  const std::string key = dir.string();
  std::lock_guard<std::mutex> lock(g_listings_mutex);
  auto it = g_listings.find(key);
  // The cached listing is rebuilt when it is absent or when mtime, ctime or inode differ. The
  // inode catches a folder replaced by another with equal times.
  if (it == g_listings.end() || !SameTime(it->second.mtime, st.st_mtim) || !SameTime(it->second.ctime, st.st_ctim) ||
      it->second.inode != st.st_ino) {
    Listing listing{st.st_mtim, st.st_ctim, st.st_ino, {}};
    std::error_code ec;
    for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec))
      listing.names.push_back(d->path().filename().string());
    // A listing that failed part way is neither used nor cached.
    if (ec) return std::string();
    // Example: a folder changed at second 100, looked up at 102, gives 2 < 3. The fresh listing
    // answers this call only, and any old entry is dropped so the next call scans again.
    if (time(nullptr) - st.st_mtime < 3) {
      if (it != g_listings.end()) g_listings.erase(it);
      for (const std::string& entry : listing.names)
        if (EqualNoCase(entry, name)) return entry;
      return std::string();
    }
    it = g_listings.insert_or_assign(key, std::move(listing)).first;
  }
  // The first entry in listing order wins when several differ only in case.
  for (const std::string& entry : it->second.names)
    if (EqualNoCase(entry, name)) return entry;
  return std::string();
}

// A path as it exists on disk and what stands there. Data is looked up by the
// hundreds, many of it optional and missing: a name written exactly costs one
// stat, a miss in a folder named exactly two.
struct Found {
  std::string path;
  mode_t mode = 0;
};

// A miss gives an empty path and mode 0, for which S_ISREG and S_ISDIR are both false.
Found Stat(std::string path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) return {};
  return {std::move(path), st.st_mode};
}

Found Resolve(const std::string& path) {
  std::string p = NativePath(path);
  if (p.empty()) return {};
  struct stat st{};
  if (stat(p.c_str(), &st) == 0) return {std::move(p), st.st_mode};
  fs::path in(p);
  // Most misses lie in a folder named exactly: only the last name is matched.
  const fs::path parent = in.parent_path();
  const std::string last = in.filename().string();
  // Names that end in a slash, ".", or ".." skip the shortcut. A parent that is not a folder as
  // written (nullopt) falls through to the full walk, which can correct the parent's case.
  if (!parent.empty() && !last.empty() && last != "." && last != "..") {
    // An empty match means the parent holds no such name in any case, so the full walk is not
    // tried.
    if (const auto entry = FindNoCase(parent, last)) return entry->empty() ? Found{} : Stat((parent / *entry).string());
  }
  // Walk component by component, matching each without regard to case.
  fs::path out = in.has_root_directory() ? in.root_path() : fs::path();
  std::error_code ec;
  for (const auto& part : in.relative_path()) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    fs::path exact = out / part;
    // ".." is taken as written unchecked. A component that exists exactly is kept without listing
    // its folder.
    if (name == ".." || fs::exists(exact, ec)) {
      out = exact;
      continue;
    }
    const auto entry = FindNoCase(out.empty() ? fs::path(".") : out, name);
    // A component with no match in any case ends the resolution with nothing.
    if (!entry || entry->empty()) return {};
    out /= *entry;
  }
  return Stat(out.string());
}

}  // namespace

// Only backslashes change, for example "Data\Pics\a.png" becomes "Data/Pics/a.png". Case, "." and
// ".." are left alone.
std::string NativePath(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

std::string ResolvePath(const std::string& path) { return Resolve(path).path; }

std::string ResolveFile(const std::string& path) {
  Found f = Resolve(path);
  return S_ISREG(f.mode) ? std::move(f.path) : std::string();
}

bool IsFile(const std::string& path) { return S_ISREG(Resolve(path).mode); }

bool IsFolder(const std::string& path) { return S_ISDIR(Resolve(path).mode); }

// -1 when no regular file resolves or its size cannot be read.
int64_t FileSize(const std::string& path) {
  const std::string r = ResolveFile(path);
  if (r.empty()) return -1;
  std::error_code ec;
  const auto n = fs::file_size(r, ec);
  return ec ? -1 : static_cast<int64_t>(n);
}

Standing WhatStands(const std::string& path) {
  struct stat st{};
  // Uses lstat on the name as written: no case matching, and a link reports Link whatever it
  // points to.
  if (lstat(NativePath(path).c_str(), &st) != 0) return Standing::Nothing;
  if (S_ISLNK(st.st_mode)) return Standing::Link;
  if (S_ISREG(st.st_mode)) return Standing::File;
  if (S_ISDIR(st.st_mode)) return Standing::Folder;
  return Standing::Other;
}

namespace {
std::function<void(const std::string&)> g_removalHook;

void ReachRemoval(const std::string& path) {
  if (g_removalHook) g_removalHook(path);
}
}  // namespace

void SetFileRemovalHook(std::function<void(const std::string& path)> hook) { g_removalHook = std::move(hook); }

bool CreateFolder(const std::string& path) {
  std::error_code ec;
  const std::string p = NativePath(path);
  // Errors from creating are ignored. Success means a folder stands there afterwards, so a folder
  // that already existed counts as success.
  fs::create_directories(p, ec);
  return fs::is_directory(p, ec);
}

bool DeleteFile(const std::string& path) {
  const std::string r = ResolvePath(path);
  std::error_code ec;
  if (r.empty() || !fs::is_regular_file(r, ec)) return false;
  ReachRemoval(r);
  return fs::remove(r, ec);
}

bool DeleteFolder(const std::string& path, bool recursive) {
  const std::string r = ResolvePath(path);
  std::error_code ec;
  if (r.empty() || !fs::is_directory(r, ec)) return false;
  // remove_all counts the folder itself, so an empty folder gives 1.
  if (recursive) return fs::remove_all(r, ec) > 0 && !ec;
  return fs::remove(r, ec);
}

bool CopyFile(const std::string& from, const std::string& to) {
  const std::string r = ResolvePath(from);
  std::error_code ec;
  if (r.empty()) return false;
  // Only the source is matched without regard to case. The destination is taken as written and
  // overwritten.
  return fs::copy_file(r, NativePath(to), fs::copy_options::overwrite_existing, ec) && !ec;
}

bool RenameFile(const std::string& from, const std::string& to) {
  const std::string source = NativePath(from), target = NativePath(to);
  // rename() would replace a file standing at the target.
  if (WhatStands(target) != Standing::Nothing || WhatStands(source) == Standing::Nothing) return false;
  ReachRemoval(source);
  std::error_code ec;
  fs::rename(source, target, ec);
  return !ec;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  const std::string r = ResolvePath(path);
  if (r.empty()) return names;
  std::error_code ec;
  for (fs::directory_iterator it(r, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ProgramFolder() {
  std::error_code ec;
  // Read through Linux's /proc; "./" when that link cannot be read.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string dir = exe.parent_path().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool EnterProgramFolder() { return chdir(ProgramFolder().c_str()) == 0; }

// Checked in order: APPDATA (slashes converted), XDG_DATA_HOME, HOME plus "/.local/share", and
// lastly ".".
std::string AppDataFolder() {
  if (const char* v = std::getenv("APPDATA"); v && *v) return NativePath(v);
  if (const char* v = std::getenv("XDG_DATA_HOME"); v && *v) return v;
  if (const char* v = std::getenv("HOME"); v && *v) return std::string(v) + "/.local/share";
  return ".";
}

namespace {

std::function<void(SaveStage)> g_saveStageHook;
SaveFailureHook g_saveFailureHook;

void ReachStage(SaveStage stage) {
  if (g_saveStageHook) g_saveStageHook(stage);
}

// The file a path finally names, following symbolic links as open() would;
// empty for a chain that does not end.
std::string FollowLinks(const std::string& path) {
  fs::path p = path;
  std::error_code ec;
  // Relative link targets are taken from the link's own folder. A chain longer than 40 links gives
  // empty, which SaveFileAtomic reports as ELOOP.
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) return {};
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return {};
}

mode_t NewFileMode() {
  // umask can only be read by setting it, so it is set to 0 and restored at once. Example: a mask
  // of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A new empty file "<target>.tmp-XXXXXX" beside the target, open for writing.
struct TempFile {
  std::string path;
  std::FILE* file = nullptr;
};

TempFile MakeTempBeside(const std::string& target, const char* mode) {
  TempFile t;
  std::string name = target + ".tmp-XXXXXX";
  // mkostemp rewrites the six X's in place, so name ends up holding the real path.
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return t;
  struct stat old {};
  // The temporary takes the existing regular target's mode bits, including the set-id and sticky
  // bits; otherwise it takes the mode a new file would get.
  fchmod(fd, stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : NewFileMode());
  t.file = fdopen(fd, mode);
  // If fdopen fails, the descriptor is closed and the temporary removed, and an empty TempFile is
  // returned.
  if (!t.file) {
    close(fd);
    unlink(name.c_str());
    return t;
  }
  t.path = std::move(name);
  return t;
}

// The rename is only durable once the folder's entry is on the disk too.
void SyncFolderOf(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int RemoveStaleSaveTemporaries(const std::string& folder) {
  const std::string dir = ResolvePath(folder);
  if (dir.empty()) return 0;
  // mkostemp's six letters and digits after the marker.
  const auto is_temporary = [](const std::string& name) {
    static constexpr std::string_view kMarker = ".tmp-";
    constexpr size_t kRandom = 6;
    // At least one character must precede the marker. For example "s.tmp-a1B2c3" matches, while
    // ".tmp-a1B2c3" (11 characters) does not.
    if (name.size() <= kMarker.size() + kRandom) return false;
    const size_t at = name.size() - kRandom - kMarker.size();
    if (name.compare(at, kMarker.size(), kMarker) != 0) return false;
    return std::all_of(name.end() - kRandom, name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
  };
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Links and folders with such names are skipped; only regular files are removed and counted.
    if (!is_temporary(name) || it->symlink_status(ec).type() != fs::file_type::regular) continue;
    if (unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

void SetSaveStageHook(std::function<void(SaveStage)> hook) { g_saveStageHook = std::move(hook); }

SaveFailureHook SetSaveFailureHook(SaveFailureHook hook) {
  // Returns the hook it replaced, so a caller can put it back.
  std::swap(g_saveFailureHook, hook);
  return hook;
}

bool SaveFileAtomic(const std::string& path, const std::function<bool(Stream&)>& write) {
  const auto failed = [&path](int error) {
    if (g_saveFailureHook) g_saveFailureHook(path, error);
    return false;
  };
  // Links are followed so that the link stays and the file it finally names is replaced.
  const std::string target = FollowLinks(NativePath(path));
  if (target.empty()) return failed(ELOOP);
  // errno is cleared before each step so the error reported belongs to that step. It stays 0 when
  // a step fails without setting it, for example when the writer returns false.
  errno = 0;
  TempFile temp = MakeTempBeside(target, "wb");
  if (!temp.file) return failed(errno);
  const int fd = fileno(temp.file);
  bool ok;
  int error = 0;
  {
    // The stream now owns the FILE and closes it at the end of this block. The fd was taken
    // beforehand so fsync can use it.
    StreamRef out = AdoptFile(temp.file);
    ReachStage(SaveStage::TempOpened);
    errno = 0;
    ok = write(*out) && out->Ok();
    if (ok) ReachStage(SaveStage::DataWritten);
    if (ok) {
      errno = 0;
      // The data reaches the disk before the rename, so the target holds either its old contents
      // or the complete new ones.
      ok = out->Flush() && fsync(fd) == 0;
    }
    if (ok) ReachStage(SaveStage::Flushed);
    if (!ok) error = errno;
  }  // closes the file
  if (ok) {
    ReachStage(SaveStage::BeforeRename);
    errno = 0;
    ok = rename(temp.path.c_str(), target.c_str()) == 0;
    if (!ok) error = errno;
  }
  // On any failure the temporary is removed, the hook gets the error, and the target is left
  // untouched.
  if (!ok) {
    unlink(temp.path.c_str());
    return failed(error);
  }
  SyncFolderOf(target);
  ReachStage(SaveStage::AfterRename);
  return true;
}

bool SaveFileAtomic(const std::string& path, const std::string& bytes) {
  return SaveFileAtomic(path, [&](Stream& s) { return s.WriteBytes(bytes); });
}

// Unlike SaveFileAtomic, links are not followed (a link at the target is itself replaced), nothing
// is synced, and no hooks are called.
bool ReplaceFileWhole(const std::string& path, std::string_view bytes) {
  const std::string target = NativePath(path);
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(target, ec))) return false;
  TempFile temp = MakeTempBeside(target, "wb");
  if (!temp.file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), temp.file) == bytes.size();
  const bool closed = std::fclose(temp.file) == 0;
  if (written && closed && rename(temp.path.c_str(), target.c_str()) == 0) return true;
  unlink(temp.path.c_str());
  return false;
}

StreamRef CreateFileFresh(const std::string& path) {
  const std::string target = NativePath(path);
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(target, ec))) return nullptr;
  TempFile temp = MakeTempBeside(target, "w+b");
  if (!temp.file) return nullptr;
  // rename() replaces a link itself, never the file it points to.
  if (rename(temp.path.c_str(), target.c_str()) != 0) {
    std::fclose(temp.file);
    unlink(temp.path.c_str());
    return nullptr;
  }
  return AdoptFile(temp.file);
}

bool ReadFileBytes(const std::string& path, std::string& out, size_t max_bytes) {
  out.clear();
  StreamRef in = OpenFileRead(path);
  // True as soon as the file opens; out holds whatever ReadBytes(max_bytes) returns.
  if (!in) return false;
  out = in->ReadBytes(max_bytes);
  return true;
}

bool ReadStreamBytes(Stream& in, Bytes& out, size_t max_bytes) {
  out.clear();
  // The min keeps the cast in range when max_bytes is SIZE_MAX. Example: a limit of 100 with 150
  // bytes remaining fails without reading anything.
  if (in.Remaining() > static_cast<int64_t>(std::min<size_t>(max_bytes, INT64_MAX))) return false;
  out = in.ReadAll();
  // Checked again after reading, since more may arrive than Remaining reported. Too much is
  // discarded and the read fails.
  if (out.size() <= max_bytes) return true;
  out.clear();
  return false;
}

bool ReadFileBytes(const std::string& path, std::string& out) {
  out.clear();
  StreamRef in = OpenFileRead(path);
  // A file larger than kMaxWholeFile is refused before anything is read.
  if (!in || in->Size() > static_cast<int64_t>(kMaxWholeFile)) return false;
  out = in->ReadBytes(kMaxWholeFile);
  return true;
}

}  // namespace platform
