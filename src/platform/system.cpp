#include "platform/system.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "platform/picture_worker.h"

namespace platform {
namespace {

std::function<void(int)> g_exit;
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void NoteQuitSignal(int signal) { g_quitSignal = signal; }

}  // namespace

void ExitProcess(int code) {
  if (g_exit) {
    g_exit(code);
    return;
  }
  // Files are flushed and SDL stops its audio thread and window; static
  // destructors are skipped, since they would free textures SDL_Quit already freed.
  std::fflush(nullptr);
  // Nothing is left reading or decoding while SDL and the process go.
  StopPictureWorker();
  SDL_Quit();
  std::_Exit(code);
}

void SetExitFunction(std::function<void(int)> exit_fn) { g_exit = std::move(exit_fn); }

void SetProcessState() { std::signal(SIGXFSZ, SIG_IGN); }

void CatchQuitSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = NoteQuitSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls: whoever waits notices the note at its next wake-up.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int QuitSignal() { return g_quitSignal; }

void ClearQuitSignal() { g_quitSignal = 0; }

std::string LocalTimeText(const std::string& format) { return LocalTimeText(format, std::time(nullptr)); }

std::string LocalTimeText(const std::string& format, int64_t unix_seconds) {
  const std::time_t when = static_cast<std::time_t>(unix_seconds);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return "";
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::put_time(&local, format.c_str());
  return out.str();
}

}  // namespace platform
