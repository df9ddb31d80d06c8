#pragma once
// The picture worker seen from a test, without a clock: waiting until it has
// run every job queued so far (it runs them one at a time, in order), and
// holding it, so that what is queued meanwhile stays undone until released.
#include <future>

#include "platform/picture_worker.h"

namespace testsupport {

inline void AwaitPictureWorker() {
  std::promise<void> done;
  std::future<void> ran = done.get_future();
  platform::OnPictureWorker([&done] { done.set_value(); });
  ran.wait();
}

class HeldPictureWorker {
 public:
  HeldPictureWorker() {
    platform::OnPictureWorker([gate = gate_.get_future().share()] { gate.wait(); });
  }
  ~HeldPictureWorker() { Release(); }
  HeldPictureWorker(const HeldPictureWorker&) = delete;
  HeldPictureWorker& operator=(const HeldPictureWorker&) = delete;
  void Release() {
    if (released_) return;
    released_ = true;
    gate_.set_value();
  }

 private:
  std::promise<void> gate_;
  bool released_ = false;
};

}  // namespace testsupport
