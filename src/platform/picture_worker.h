#pragma once
// The one thread that reads and decodes pictures ahead of their use, beside
// the game's own thread.
#include <functional>

namespace platform {

// Runs `job` on the worker, after the jobs queued before it; the worker starts
// with the first job. The job must touch nothing the game's thread uses while
// it runs. Once the worker is stopped, the job runs at once on the caller's
// thread, so that whoever waits for it is never left waiting.
// A fork waits for the worker to run dry; the child starts its own worker.
void OnPictureWorker(std::function<void()> job);
// Ends the worker as the process ends: jobs not begun are dropped, the one
// running finishes first. Runs by itself at exit; safe to call again.
void StopPictureWorker();
// True while a worker thread runs (started and not stopped).
bool PictureWorkerRunning();

}  // namespace platform
