#pragma once
// What the soak watches while it plays: the screens on show (by the class of
// each large or modal widget, and of every widget of a screen's class), particles that are not finite or have left
// the level's field and the most glue one particle holds (the resident
// memory is soak_heap's). The running level is
// named by its kind ("TGame type 2").
#include <cstddef>
#include <map>
#include <string>

namespace soak {

class SoakWatch {
 public:
  // Looks at the game after one frame.
  void Frame(long frame);

  std::map<std::string, long> screens;  // class name -> frames on show
  long bad_particles = 0;               // seen not finite or far outside the field
  std::string first_bad;                // where the first one was seen
  size_t most_glue = 0;                 // the most glue one of the level's particles held
};

}  // namespace soak
