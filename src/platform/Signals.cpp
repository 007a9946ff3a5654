#include "platform/Signals.h"

#include <signal.h>

#include <csignal>

namespace zam::platform {

namespace {
// Whether SIGXFSZ was ignored already when the program started (then a child inherits that, as it
// would have anyway). Written once at start-up, read in forked children.
volatile std::sig_atomic_t fileSizeSignalFoundIgnored = 0;
}  // namespace

void IgnoreFileSizeSignal() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction found = {};
  if (sigaction(SIGXFSZ, &ignore, &found) == 0) fileSizeSignalFoundIgnored = found.sa_handler == SIG_IGN ? 1 : 0;
}

void RestoreSignalsForChild() {
  if (fileSizeSignalFoundIgnored) return;
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGXFSZ, &byDefault, nullptr);
}

bool EndsProcessByDefault(int signalNumber) {
  switch (signalNumber) {
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU: return false;
    default: return signalNumber > 0 && signalNumber < NSIG;
  }
}

}  // namespace zam::platform
