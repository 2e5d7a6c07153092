// The process-wide record of a library's module object: the object is built
// on the first attach and destroyed on the last detach, under a spin lock.
// Every library and subsystem that has a module object uses this one record.
#pragma once

#include <cstdint>

#include "KBase/SpinLock.h"

namespace KBase {

// An aggregate without constructors, so that a global instance is constant
// (zero) initialised at load time, before any start-up code runs and
// whatever the order in which the libraries' initialisers run.
template <class Interface, class Impl>
struct ModuleMainPtr {
  SpinLock mSpinLock;
  // Attaches not yet matched by a detach.
  uint32_t mnUsageCounter;
  // The module object while the counter is above 0.
  Interface* mpModuleMain;

  // Counts an attach; the first builds the module object. When its
  // construction throws, the counter is restored, the lock released and the
  // exception passed on.
  void Attach() {
    SpinLockGuard lGuard(mSpinLock);
    if (++mnUsageCounter == 1) {
      try {
        mpModuleMain = new Impl;
      } catch (...) {
        --mnUsageCounter;
        throw;
      }
    }
  }

  // Counts a detach; the last destroys the module object. A detach without a
  // matching attach changes nothing: the counter must not wrap around.
  void Detach() noexcept {
    SpinLockGuard lGuard(mSpinLock);
    if (mnUsageCounter == 0) return;
    if (--mnUsageCounter == 0 && mpModuleMain != nullptr) {
      delete static_cast<Impl*>(mpModuleMain);
      mpModuleMain = nullptr;
    }
  }
};

}  // namespace KBase
