#include "frontend/level_record.h"

#include <bitset>
#include <vector>

#include "framework/core/random.h"
#include "framework/core/utf8.h"
#include "framework/files/log.h"
#include "framework/files/strings.h"
#include "frontend/save_folder.h"
#include "platform/files.h"

namespace kelp {

ObjectList<TLevelRecord> LevelRecords;

namespace {

constexpr size_t kMaxName = 255;

struct Entry {
  int id = 0, gameType = 0;
  std::string name[3];
  int scores[3] = {0, 0, 0};
};

// A level and a mode, each a byte in the file, as one number.
using KeySet = std::bitset<256 * 256>;
size_t Key(int id, int gameType) { return static_cast<size_t>(id) * 256 + static_cast<size_t>(gameType); }
bool IsKey(int id, int gameType) { return id >= 0 && id < 256 && gameType >= 0 && gameType < 256; }

// Whether the bytes from the stream's place to its end divide into whole
// records, told by the name lengths alone; the stream is put back after.
bool WholeRecords(platform::Stream& s) {
  const int64_t start = s.Pos();
  bool whole = true;
  while (whole && s.Remaining() > 0) {
    whole = s.Remaining() >= 2 && s.Seek(s.Pos() + 2);
    for (int i = 0; i < 3 && whole; ++i) {
      const int64_t n = s.Remaining() >= 1 ? s.ReadByte() : -1;
      whole = n >= 0 && s.Remaining() >= n + 4 && s.Seek(s.Pos() + n + 4);
    }
  }
  s.Seek(start);
  return whole;
}

// Every record of the file (the first of each level and mode: a later one
// would never be read), or false when the bytes do not divide into whole
// records. Those are told before any record is made, at little cost.
bool ReadRecords(platform::Stream& s, std::vector<Entry>& out) {
  if (!WholeRecords(s)) return false;
  KeySet seen;
  while (s.Remaining() > 0) {
    Entry e;
    e.id = s.ReadByte();
    e.gameType = s.ReadByte();
    for (int i = 0; i < 3; ++i) {
      const size_t n = s.ReadByte();
      e.name[i] = utf8::FromLatin1(s.ReadBytes(n));
      e.scores[i] = s.ReadInt();
    }
    const size_t key = Key(e.id, e.gameType);
    if (!seen.test(key)) out.push_back(std::move(e));
    seen.set(key);
  }
  return true;
}

}  // namespace

std::string RecordsPath() { return GetSaveFolder() + "records.dat"; }

Ref<TLevelRecord> TLevelRecord::Create(int id, int gameType) {
  auto r = New<TLevelRecord>();
  r->id = id;
  r->GameType = gameType;
  if (gameType == 0 || gameType == 1) {
    for (int i = 0; i < 3; ++i) {
      r->scores[i] = (gameType == 0 ? Rand(10, 15) : Rand(5, 7)) * 100 * (3 - i);
      r->name[i] = PhraseBank ? PhraseBank->GetScoresName() : "";
    }
  }
  LevelRecords.AddLast(r);
  return r;
}

bool TLevelRecord::Load(platform::Stream& s) {
  std::vector<Entry> entries;
  if (s.Remaining() > static_cast<int64_t>(MaxRecordsFileSize) || !ReadRecords(s, entries)) return false;
  // A key the list already holds would never be read: the first one stands.
  // The keys are gathered once, so a file of many records loads in one pass.
  KeySet held;
  for (const Ref<TLevelRecord>& r : LevelRecords)
    if (IsKey(r->id, r->GameType)) held.set(Key(r->id, r->GameType));
  for (const Entry& e : entries) {
    if (held.test(Key(e.id, e.gameType))) continue;
    Ref<TLevelRecord> r = Create(e.id, e.gameType);
    for (int i = 0; i < 3; ++i) {
      r->name[i] = e.name[i];
      r->scores[i] = e.scores[i];
    }
  }
  return true;
}

bool TLevelRecord::Load() {
  const std::string path = RecordsPath();
  std::string bytes, why;
  switch (ReadUserFile(path, MaxRecordsFileSize, bytes, why)) {
    case UserFileRead::Missing:
      return true;
    case UserFileRead::Unreadable:
      break;
    case UserFileRead::Read: {
      // An empty file holds no records: the game writes one itself when it
      // has none, and it is read whole like any other, so a save replaces it.
      const auto in = platform::OpenMemory(bytes);
      if (Load(*in)) {
        NoteReadWhole(path);
        return true;
      }
      why = "it does not divide into whole records";
      break;
    }
  }
  // Kept for the player; the tables are invented anew as they are asked for.
  RefuseUserFile(path, why, NOTICE_DAMAGED_RECORDS);
  return false;
}

bool TLevelRecord::Write(platform::Stream& s) {
  for (const Ref<TLevelRecord>& r : LevelRecords) {
    s.WriteByte(static_cast<uint8_t>(r->id));
    s.WriteByte(static_cast<uint8_t>(r->GameType));
    for (int i = 0; i < 3; ++i) {
      std::string bytes = utf8::ToLatin1(r->name[i]);
      if (bytes.size() > kMaxName) bytes.resize(kMaxName);
      s.WriteByte(static_cast<uint8_t>(bytes.size()));
      s.WriteBytes(bytes);
      s.WriteInt(r->scores[i]);
    }
  }
  return s.Ok();
}

bool TLevelRecord::Save() {
  if (SaveUserFile(RecordsPath(), Write)) return true;
  WriteLog("records.dat could not be written; the old file is kept", LOG_ERROR);
  return false;
}

Ref<TLevelRecord> TLevelRecord::GetRecord(int id, int gameType) {
  for (const Ref<TLevelRecord>& r : LevelRecords)
    if (r->id == id && r->GameType == gameType) return r;
  return Create(id, gameType);
}

void TLevelRecord::SetRecord(int id, int gameType, const std::string& name, int score) {
  const Ref<TLevelRecord> r = GetRecord(id, gameType);
  for (int i = 0; i < 3; ++i) {
    if (r->scores[i] >= score) continue;
    for (int k = 2; k > i; --k) {
      r->scores[k] = r->scores[k - 1];
      r->name[k] = r->name[k - 1];
    }
    r->scores[i] = score;
    r->name[i] = name;
    return;
  }
}

}  // namespace kelp
