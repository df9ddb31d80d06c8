/*
 * Reads and writes the 15-byte options file and opens the graphics mode. The file holds three
 * floats, each written low byte first, followed by three flag bytes. ParseOptions sets the globals
 * only when every value passes its check. LoadOptions reads the file; failing that, it writes the
 * defaults and reads once more; failing that too, it keeps the defaults in memory. SetFullScreen
 * and SetWindowed detect the desktop aspect and open the mode through OpenMode's retries, then set
 * blending, the icon, FullScreenMode and the virtual resolution.
 */
#include "frontend/options.h"

#include <cstdint>
#include <cstring>

#include "framework/core/startup_settings.h"
#include "framework/files/log.h"
#include "framework/media/canvas_placement.h"
#include "framework/media/sound.h"
#include "framework/ui/mouse.h"
#include "frontend/save_folder.h"
#include "platform/files.h"
#include "platform/graphics_state.h"
#include "platform/window.h"

namespace kelp {

namespace {

// Three 4-byte floats plus three 1-byte flags: 12 + 3 = 15.
constexpr size_t kOptionsSize = 15;

// Writes the float's bit pattern low byte first, so the file does not depend on the machine's byte
// order; 0.5f (bits 0x3F000000) becomes 00 00 00 3F.
void PutFloat(std::string& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// The caller must have checked that four bytes exist from at onward, as ParseOptions does through
// its size check. The cast to uint8_t stops a signed char from spreading its sign bit into the
// higher bytes.
float GetFloat(const std::string& in, size_t at) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

bool InUnit(float v) { return v >= 0.0f && v <= 1.0f; }  // false for NaN too

// The fallback for when no file could be read or written.
void SetDefaults() {
  SoundVolume = TOptions::DefSoundVol;
  MusicVolume = TOptions::DefMusicVol;
  MouseSensitivity = TOptions::DefSens;
  FullScreen = TOptions::DefFullScreen;
  WideScreen = TOptions::DefWideScreen;
  CustomCursor = TOptions::DefCustomCursor;
}

enum class OptionsFile { Missing, Read, Refused };

// The file into the options when it is whole and every value within its range.
OptionsFile ReadOptionsFile() {
  const std::string path = OptionsPath();
  std::string bytes, why;
  switch (ReadUserFile(path, kOptionsSize, bytes, why)) {
    case UserFileRead::Missing:
      return OptionsFile::Missing;
    case UserFileRead::Read:
      if (ParseOptions(bytes)) {
        NoteReadWhole(path);
        return OptionsFile::Read;
      }
      // The reason handed to RefuseUserFile. An Unreadable result keeps the reason that
      // ReadUserFile put in why.
      why = bytes.size() < kOptionsSize ? "it is " + std::to_string(bytes.size()) + " bytes, not 15"
                                        : "a value is out of its range";
      break;
    case UserFileRead::Unreadable:
      break;
  }
  // Both refused cases end here, and ReadOptionsFile reports Refused.
  RefuseUserFile(path, why, NOTICE_DAMAGED_OPTIONS);
  return OptionsFile::Refused;
}

// Opens the mode, again when that fails, then once more on the fallback renderer.
bool OpenMode(int depth, int refresh) {
  if (platform::OpenGraphics(ScreenWidth, ScreenHeight, depth, refresh)) return true;
  if (platform::OpenGraphics(ScreenWidth, ScreenHeight, depth, refresh)) return true;
  // From here on, the driver choice and the software backend stay selected for later mode changes
  // too.
  GraphicsDriverChoice = 1;
  platform::SetGraphicsBackend(platform::Backend::Software);
  if (platform::OpenGraphics(ScreenWidth, ScreenHeight, depth, refresh)) return true;
  WriteLog("Cannot open the graphics mode " + std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight),
           LOG_ERROR);
  return false;
}

}  // namespace

std::string OptionsPath() { return GetSaveFolder() + "options.dat"; }

std::string OptionsBytes(float sound, float music, float sens, int full, int wide, int cursor) {
  std::string out;
  PutFloat(out, sound);
  PutFloat(out, music);
  PutFloat(out, sens);
  out += static_cast<char>(full);
  out += static_cast<char>(wide);
  out += static_cast<char>(cursor);
  return out;
}

bool ParseOptions(const std::string& bytes) {
  // This check comes first, so the GetFloat reads at 0, 4 and 8 stay inside the string.
  if (bytes.size() != kOptionsSize) return false;
  const float sound = GetFloat(bytes, 0), music = GetFloat(bytes, 4), sens = GetFloat(bytes, 8);
  if (!InUnit(sound) || !InUnit(music) || !InUnit(sens)) return false;
  for (size_t at = 12; at < kOptionsSize; ++at)
    if (bytes[at] != 0 && bytes[at] != 1) return false;
  // The globals change only after every check has passed, so a refused file leaves the current
  // options as they were.
  SoundVolume = sound;
  MusicVolume = music;
  MouseSensitivity = sens;
  FullScreen = bytes[12];
  WideScreen = bytes[13];
  CustomCursor = bytes[14];
  return true;
}

int TOptions::LoadOptions() {
  if (ReadOptionsFile() == OptionsFile::Read) return 1;
  // Missing, or put aside: the defaults take its place, once. A folder that
  // cannot take them must not keep start-up rewriting and re-reading for ever.
  if (CreateDefaultConfig() && ReadOptionsFile() == OptionsFile::Read) return 1;
  // Reached when the defaults could not be written, or when the written file did not read back
  // whole.
  SetDefaults();
  WriteLog("options.dat cannot be read or written; the default options are used", LOG_WARNING);
  return 0;
}

int TOptions::SaveOptions() {
  const int ok = SaveUserFile(
      OptionsPath(), OptionsBytes(SoundVolume, MusicVolume, MouseSensitivity, FullScreen, WideScreen, CustomCursor));
  if (!ok) WriteLog("options.dat cannot be written", LOG_WARNING);
  return ok;
}

// Writes the Def constants, not the current values.
int TOptions::CreateDefaultConfig() {
  return SaveUserFile(OptionsPath(), OptionsBytes(DefSoundVol, DefMusicVol, DefSens, DefFullScreen,
                                                              DefWideScreen, DefCustomCursor));
}

int TOptions::SetFullScreen() {
  DetectScreenAspect();
  // Full screen uses the colour depth and the desktop refresh rate; windowed uses depth 0 and 60.
  if (!OpenMode(ColorDepth, DesktopRefreshRate)) return 0;
  platform::SetBlend(platform::ALPHABLEND);
  SetWindowIconFromFile("Kelp.ico");
  // FullScreenMode records the mode in use, which can differ from the FullScreen option while a
  // change waits for the next start.
  FullScreenMode = 1;
  platform::SetVirtualResolution(VirtualWidth, VirtualHeight);
  return 1;
}

int TOptions::SetWindowed() {
  DetectScreenAspect();
  if (!OpenMode(0, 60)) return 0;
  platform::SetBlend(platform::ALPHABLEND);
  SetWindowIconFromFile("Kelp.ico");
  CenterActiveWindow();
  FullScreenMode = 0;
  platform::SetVirtualResolution(VirtualWidth, VirtualHeight);
  return 1;
}

}  // namespace kelp
