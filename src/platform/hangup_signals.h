#pragma once
// Hang-up by signal. A BBS tells a door that the caller is gone with SIGHUP or
// SIGTERM and kills it seconds later; both only set a flag here, which every
// port's carrierLost() reports as a lost carrier, so the door leaves through
// its carrier-loss path with the drop file written back. SIGPIPE is ignored:
// a write to a closed connection fails with EPIPE and counts as a hang-up.
//
// The handlers are installed without SA_RESTART, so a blocking write or poll
// is interrupted by a hang-up. For a wait that blocks in poll(),
// hangupWakeHandle() is a descriptor that becomes readable when a hang-up
// signal arrives (and stays readable); poll it for POLLIN next to the caller
// and the keyboard.
namespace varra {

// Installs the handlers for its lifetime; nested installers share the first
// one's installation. Its end restores the previous dispositions and clears
// the flag.
class HangupSignals {
 public:
  HangupSignals();
  ~HangupSignals();
  HangupSignals(const HangupSignals&) = delete;
  HangupSignals& operator=(const HangupSignals&) = delete;
};

// True once SIGHUP or SIGTERM arrived while an installer was alive.
bool hangupRequested();

// Readable once a hang-up signal arrived; -1 while no installer is alive.
int hangupWakeHandle();

// For a freshly forked child before exec (the sysop's shell): puts SIGHUP,
// SIGTERM and SIGPIPE back to their defaults, since an ignored SIGPIPE would
// otherwise be inherited. Async-signal-safe.
void defaultSignalsForChild();

}  // namespace varra
