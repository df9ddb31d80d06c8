// Draws a village with its buildings and villagers after some frames into a
// PNG, without a display, across its whole width (the usage is in kTool's
// help below).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tool_args.h"
#include "village_view.h"

namespace {

const tool_args::Tool kTool{
    "render_village",
    "usage: render_village <program folder> <village 1|2> <stage> <villagers> <frames> <out.png> [--nodes]\n"
    "\n"
    "Draws a village (1 the desert, 2 the snow) across its whole width after\n"
    "<frames> frames, with every building the stage offers built and the given\n"
    "number of villagers, without a display. The program folder holds res.xml and\n"
    "data/ (the build folder). --nodes draws the waypoint graph over it.\n",
    {{"nodes", false}}};

}  // namespace

int main(int argc, char** argv) {
  tool_args::Args parsed;
  // A code of zero or more means the help was shown or an option was refused.
  if (const int rc = tool_args::Parse(argc, argv, kTool, parsed); rc >= 0) return rc;
  const std::vector<std::string>& args = parsed.Operands();
  if (args.size() != 6) return tool_args::Refuse(kTool, "wants six operands");
  char* cwd = getcwd(nullptr, 0);
  // A relative output path is anchored to the current folder here. An empty operand reads '\0' and
  // is also treated as relative.
  const std::string out = args[5][0] == '/' ? args[5] : std::string(cwd ? cwd : ".") + "/" + args[5];
  std::free(cwd);
  // atoi yields 0 for text that is not a number, and any village other than 2 gets the desert's
  // bounds.
  const int village = std::atoi(args[1].c_str());
  const int stage = std::atoi(args[2].c_str()), count = std::atoi(args[3].c_str()), frames = std::atoi(args[4].c_str());
  const bool nodes = parsed.Has("nodes");
  // The visible village: desert x -250..1050, snow x -550..1700.
  const float left = village == 2 ? -550.0f : -250.0f;
  // The width is the visible span: desert 1050 - (-250) = 1300, snow 1700 - (-550) = 2250.
  const int width = village == 2 ? 2250 : 1300;
  if (!village_view::Open(args[0], true, width) || !village_view::Start(village, stage, count, 7)) {
    std::fprintf(stderr, "render_village: village %d does not load from %s\n", village, args[0].c_str());
    return 1;
  }
  // A frame count of zero or less simulates nothing before drawing.
  for (int frame = 0; frame < frames; ++frame) village_view::Frame();
  village_view::Draw(left);
  if (nodes) {
    // Shifting by -left puts the village's left edge at canvas x 0; for the desert, x = -250 lands
    // at 0. The nodes then line up with the drawing.
    platform::SetOrigin(-left, 0);
    kelp::TNode::DrawNodes();
  }
  platform::PixmapRef shot = platform::GrabCanvas();
  // A failed grab and a failed write both end with code 1, which differs from Refuse's 2 for bad
  // operands.
  if (!shot || !platform::SavePixmapPNG(*shot, out)) {
    std::fprintf(stderr, "render_village: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: village %d, stage %d, %d villagers after %d frames\n", out.c_str(), village, stage, count, frames);
  village_view::Close();
  return 0;
}
