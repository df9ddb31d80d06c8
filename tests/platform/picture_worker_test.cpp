// The picture worker across a fork and at its stop: a child process decodes
// ahead on a worker of its own, and pictures asked for before the stop still
// come whole, decoded where they are used.
#include "platform/picture_worker.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "picture_files.h"
#include "test_env.h"

using namespace platform;

namespace {

// True when the picture decoded ahead gives the pixels a plain decode gives.
bool DecodesAlike(const Bytes& file) {
  ImageRef ahead = Loaded(file), plain = Loaded(file);
  DecodeAhead({ahead});
  const PixmapRef a = ahead->Frame(0), b = plain->Frame(0);
  if (!a || !b || a->Width() != b->Width() || a->Height() != b->Height()) return false;
  for (int y = 0; y < a->Height(); ++y)
    for (int x = 0; x < a->Width(); ++x)
      if (a->ReadPixel(x, y) != b->ReadPixel(x, y)) return false;
  return true;
}

// Runs `body` in a child process that a hang ends by its alarm; its exit code.
int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(20);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

TEST(PictureWorker, AChildForkedAfterDecodesAheadDecodesAheadItself) {
  testenv::TempDir dir;
  const Bytes file = PictureFile(dir, 40, 30, 1);
  // The parent's worker busy with a queue when the fork comes.
  std::vector<ImageRef> queued;
  for (int i = 0; i < 8; ++i) queued.push_back(Loaded(file));
  DecodeAhead(queued);
  ASSERT_TRUE(PictureWorkerRunning());
  EXPECT_EQ(InChild([&] { return DecodesAlike(file) ? 0 : 1; }), 0);
  // The parent's worker goes on as before.
  EXPECT_TRUE(DecodesAlike(file));
  for (const ImageRef& image : queued) EXPECT_EQ(image->Frame(0)->Width(), 40);
}

TEST(PictureWorker, PicturesAskedBeforeTheStopStillComeWhole) {
  testenv::TempDir dir;
  const Bytes file = PictureFile(dir, 64, 48, 2);
  EXPECT_EQ(InChild([&] {
              std::vector<ImageRef> asked;
              for (int i = 0; i < 40; ++i) asked.push_back(Loaded(file));
              DecodeAhead(asked);
              StopPictureWorker();
              if (PictureWorkerRunning()) return 1;
              StopPictureWorker();  // again: nothing happens
              for (const ImageRef& image : asked)
                if (!image->Frame(0) || image->Frame(0)->ReadPixel(5, 5) != Loaded(file)->Frame(0)->ReadPixel(5, 5))
                  return 2;
              // Asked for after the stop: decoded at once.
              if (!DecodesAlike(file)) return 3;
              OnPictureWorker([] {});
              return PictureWorkerRunning() ? 4 : 0;
            }),
            0);
}
