#pragma once
// Start-up's checks of the game's data: without its data folder, its resource
// list or its data archive, or with an archive damaged inside, the game would
// open a window with nothing to draw and a box for every file. Each check that fails names what is
// missing in one message (the system's box, the standard error and the log)
// and ends the program with exit code 2.
#include <string>

namespace kelp {

// The data folder, the resource list and, when "data/data.pak" stands there,
// an archive that reads whole. True when start-up may go on.
bool DataPresent();

// After the resource list is read: most of its files found neither on disk
// nor in the archive mean the archive the game's data lies in is missing (or
// holds something else). A few missing files are shown one by one as they
// load. True when start-up may go on.
bool ResourcesFound();

// After a part of start-up's reading (the base scope, then the rest): files
// of the archive that were there but could not be used, more than one of
// them, mean the archive is damaged (bytes changed inside it). True when
// start-up may go on; a single damaged file keeps its own message box.
bool ArchiveReadsWell();

// The message, then the end of the program (returns only when a test has
// replaced the exit).
void StopWithoutData(const std::string& text);

}  // namespace kelp
