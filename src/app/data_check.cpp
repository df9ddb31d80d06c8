/*
 * Start-up checks that stop the program when the game's data is missing or damaged. Each failing
 * check builds one sentence and passes it to StopWithoutData. That function writes it to the log
 * and stderr, shows a box when a display exists, closes the log, releases the single instance and
 * exits with code 2. DataPresent runs before the resource list is read, ResourcesFound runs after
 * it, and ArchiveReadsWell runs after reading.
 */
#include "app/data_check.h"

#include <cstdio>

#include "app/startup.h"
#include "framework/files/log.h"
#include "framework/files/pak.h"
#include "framework/media/resources.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"
#include "platform/system.h"

namespace kelp {

namespace {

constexpr int kDataMissingExit = 2;
constexpr const char* kReinstall = " The game cannot start without it; please install the game again.";

std::string Archive() { return "The game's data archive \"" + PakPath + "\""; }

}  // namespace

void StopWithoutData(const std::string& text) {
  WriteLog(text, LOG_ERROR);
  std::fprintf(stderr, "%s\n", text.c_str());
  // Without a display the box's text would only repeat the line above.
  if (!platform::MessageBoxOnlyLogs()) platform::MessageBox(AppTitle, text);
  // The log is closed and the instance released before the exit, which does not return.
  CloseLog();
  platform::ReleaseSingleInstance();
  platform::ExitProcess(kDataMissingExit);
}

bool DataPresent() {
  std::string missing;
  // The resource list counts as present at either "res.xml" or "data/res.xml".
  if (!platform::IsFolder("data"))
    missing = "the data folder \"data\"";
  else if (!OpenPakStream("res.xml") && !OpenPakStream("data/res.xml"))
    missing = "the resource list \"res.xml\"";
  if (!missing.empty()) {
    StopWithoutData("The game cannot start: " + missing +
                    " is missing beside the program. Please install the game again.");
    return false;
  }
  std::string why;
  // Only a damaged archive stops here; an absent archive passes this check.
  if (MainArchiveState(&why) != PakArchiveState::Damaged) return true;
  StopWithoutData(Archive() + " cannot be read whole (" + why + ")." + kReinstall);
  return false;
}

bool ResourcesFound() {
  if (!ResManager) return true;
  const int listed = static_cast<int>(ResManager->Resources.Count());
  const int missing = ResManager->CountMissingFiles();
  // More than half gone is no missing picture: the data is not there at all.
  if (missing * 2 <= listed) return true;
  const std::string count = std::to_string(missing) + " of the " + std::to_string(listed) + " files it should hold";
  // The wording depends on whether the archive exists at all or merely holds other files.
  if (MainArchiveState() == PakArchiveState::Absent)
    StopWithoutData(Archive() + " is missing (" + count + " are nowhere)." + kReinstall);
  else
    StopWithoutData(Archive() + " does not hold the game's data (" + count + " are not in it)." + kReinstall);
  return false;
}

bool ArchiveReadsWell() {
  const int damaged = UnusableFiles().damagedInArchive;
  // No damaged file or a single one passes; two or more stop the program.
  if (damaged <= 1) return true;
  StopWithoutData(Archive() + " is damaged (" + std::to_string(damaged) +
                  " of the files read from it cannot be used)." + kReinstall);
  return false;
}

}  // namespace kelp
