// The thread that decodes pictures ahead of their use: one, so that a screen's
// pictures come in the order asked and the game's own thread keeps the cores
// it had.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/picture_internal.h"

namespace platform::internal {

namespace {

struct Worker {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;

  void Run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return !jobs.empty(); });
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      job();
    }
  }
};

}  // namespace

void OnPictureWorker(std::function<void()> job) {
  // Never destroyed: the process may end while it waits or decodes, and its
  // jobs hold what they read.
  static Worker* worker = [] {
    auto* w = new Worker;
    std::thread([w] { w->Run(); }).detach();
    return w;
  }();
  {
    std::lock_guard<std::mutex> lock(worker->mutex);
    worker->jobs.push_back(std::move(job));
  }
  worker->wake.notify_one();
}

}  // namespace platform::internal
