// Recursive critical sections created with a lock-stack category.
#pragma once

namespace KSynch {

// Lock-stack categories below 0 are markers: -1 unset, -2 no lock,
// -3 a lock that must not nest with another such lock, -4 call stack ignored.
class CriticalSection {
 public:
  virtual ~CriticalSection() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual bool TryLock() = 0;
  virtual int GetCategory() const = 0;
};

// The caller owns the answer and deletes it.
CriticalSection* CreateCriticalSection(int iLockStackCategory);

// Holds a critical section for one scope.
class CriticalSectionGuard {
 public:
  explicit CriticalSectionGuard(CriticalSection& irSection) : mrSection(irSection) { mrSection.Lock(); }
  ~CriticalSectionGuard() { mrSection.Unlock(); }
  CriticalSectionGuard(const CriticalSectionGuard&) = delete;
  CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

 private:
  CriticalSection& mrSection;
};

}  // namespace KSynch
