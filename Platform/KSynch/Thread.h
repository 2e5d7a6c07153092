// Threads that run a Runnable.
#pragma once

#include "KBase/SmartPtr.h"

namespace KSynch {

// The body of a thread. Reference-counted: the thread holds a reference
// while it runs, so a runnable handed over with no other reference is
// deleted when its thread ends.
class Runnable : public KBase::ReferenceCounted {
 public:
  // Runs on the new thread. An exception that leaves Run ends the run
  // quietly; it never takes the process down.
  virtual void Run() = 0;
};

// A running or finished thread. The thread keeps its object alive while it
// runs; releasing the last outside reference lets the thread run on detached.
class Thread : public KBase::ReferenceCounted {
 public:
  // Waits until the thread has ended. Answers false when called from the
  // thread itself (which cannot wait for itself), true otherwise; joining
  // again answers true at once.
  virtual bool Join() = 0;
  // Whether Run has returned.
  virtual bool IsFinished() const noexcept = 0;
};

// Starts a thread that runs ipRunnable. Answers null when ipRunnable is null
// or no thread can be created; the runnable is then released (deleted when
// nobody else holds it).
KBase::SmartPtrI<Thread> SpawnThread(Runnable* ipRunnable);

// Suspends the calling thread for at least iMilliseconds.
void Sleep(unsigned iMilliseconds);

}  // namespace KSynch
