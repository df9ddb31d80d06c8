#pragma once
// Every room back to its start values (the effects tests reach the village,
// the running level and all the rooms below them).
#include "reset_rooms.h"

namespace effects_test {

inline void ResetRooms() { testsupport::ResetAppRooms(); }

}  // namespace effects_test
