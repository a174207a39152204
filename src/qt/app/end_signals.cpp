/*
 * Turns SIGTERM, SIGHUP and SIGINT into a call from the event loop: the handler writes one byte
 * into a pipe, and a socket notifier on its read end drains the pipe and calls onSignal. The write
 * end sits in a file-level variable, so only the first watch installs anything.
 */
#include "qt/app/end_signals.h"

#include <QObject>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace tessora {

namespace {

int wakeWrite = -1;

// Only what is safe in a signal handler: one write, errno left as it was.
extern "C" void OnEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(wakeWrite, &byte, 1);
  errno = saved;
}

}  // namespace

bool WatchEndSignals(QObject& owner, std::function<void()> onSignal) {
  if (wakeWrite >= 0) return false;
  int fds[2];
  // Non-blocking, so a full pipe makes the handler's write fail instead of blocking inside the
  // signal.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  wakeWrite = fds[1];
  auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, &owner);
  QObject::connect(notifier, &QSocketNotifier::activated, &owner,
                   [readEnd = fds[0], onSignal = std::move(onSignal)] {
                     char bytes[64];
                     // Drains every queued byte, so signals arriving together make one call.
                     while (read(readEnd, bytes, sizeof bytes) > 0) {
                     }
                     onSignal();
                   });
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  bool installed = true;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT})
    installed = sigaction(signal, &action, nullptr) == 0 && installed;
  return installed;
}

}  // namespace tessora
