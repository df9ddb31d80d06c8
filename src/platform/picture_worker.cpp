// The thread that decodes pictures ahead of their use: one, so that a screen's
// pictures come in the order asked and the game's own thread keeps the cores
// it had.
#include <pthread.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/picture_worker.h"

namespace platform {

namespace {

struct Worker {
  std::mutex mutex;
  std::condition_variable wake;  // a job queued, or the stop asked
  std::condition_variable idle;  // the queue ran dry with nothing running
  std::deque<std::function<void()>> jobs;
  bool busy = false;
  bool stopping = false;
  std::thread thread;

  void Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      if (stopping) return;
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      busy = true;
      lock.unlock();
      job();
      job = nullptr;  // what it held goes before the worker counts as idle
      lock.lock();
      busy = false;
      if (jobs.empty()) idle.notify_all();
    }
  }
};

// Never destroyed: its jobs hold what they read, and after a fork the child
// leaves the parent's worker as it was and starts its own.
Worker* g_worker = nullptr;
bool g_stopped = false;

// Before a fork: the worker finishes what it was given and stays locked, so
// that the child gets a queue in one piece and no decode half done.
void BeforeFork() {
  if (!g_worker) return;
  std::unique_lock<std::mutex> lock(g_worker->mutex);
  g_worker->idle.wait(lock, [] { return g_worker->jobs.empty() && !g_worker->busy; });
  lock.release();
}

void AfterForkParent() {
  if (g_worker) g_worker->mutex.unlock();
}

// The child has no worker thread: the next job starts one of its own.
void AfterForkChild() { g_worker = nullptr; }

Worker& StartedWorker() {
  static const bool hooked = [] {
    pthread_atfork(BeforeFork, AfterForkParent, AfterForkChild);
    std::atexit(StopPictureWorker);
    return true;
  }();
  (void)hooked;
  if (!g_worker) {
    g_worker = new Worker;
    g_worker->thread = std::thread([w = g_worker] { w->Run(); });
  }
  return *g_worker;
}

}  // namespace

void OnPictureWorker(std::function<void()> job) {
  // Once stopped (the process ending), a job runs here and now: whoever waits
  // for it is not left waiting.
  if (g_stopped) {
    job();
    return;
  }
  Worker& worker = StartedWorker();
  {
    std::lock_guard<std::mutex> lock(worker.mutex);
    worker.jobs.push_back(std::move(job));
  }
  worker.wake.notify_one();
}

void StopPictureWorker() {
  g_stopped = true;
  Worker* worker = g_worker;
  if (!worker) return;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(worker->mutex);
    worker->stopping = true;
    dropped.swap(worker->jobs);
  }
  worker->wake.notify_all();
  if (worker->thread.joinable()) worker->thread.join();
  dropped.clear();
}

bool PictureWorkerRunning() { return g_worker && !g_stopped; }

}  // namespace platform
