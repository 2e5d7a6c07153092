#include "KBase/LifecycleJournal.h"

#include <atomic>
#include <mutex>

namespace KBase {
namespace {

std::atomic<bool> gJournalOpen{false};

// Function-local, so that recording from another library's static
// initialiser finds it constructed.
struct hJournal {
  std::mutex mMutex;
  std::vector<std::string> mEntries;
};

hJournal& hGetJournal() {
  // Never destroyed: initialisers may record while the process unloads.
  static hJournal* lpJournal = new hJournal;
  return *lpJournal;
}

}  // namespace

void LifecycleJournalRecord(const char* iWhat) {
  if (!gJournalOpen.load(std::memory_order_relaxed)) return;
  hJournal& lrJournal = hGetJournal();
  std::lock_guard<std::mutex> lGuard(lrJournal.mMutex);
  if (gJournalOpen.load(std::memory_order_relaxed)) lrJournal.mEntries.emplace_back(iWhat != nullptr ? iWhat : "");
}

void LifecycleJournalOpen() {
  hJournal& lrJournal = hGetJournal();
  std::lock_guard<std::mutex> lGuard(lrJournal.mMutex);
  lrJournal.mEntries.clear();
  gJournalOpen.store(true, std::memory_order_relaxed);
}

std::vector<std::string> LifecycleJournalClose() {
  hJournal& lrJournal = hGetJournal();
  std::lock_guard<std::mutex> lGuard(lrJournal.mMutex);
  gJournalOpen.store(false, std::memory_order_relaxed);
  std::vector<std::string> lEntries;
  lEntries.swap(lrJournal.mEntries);
  return lEntries;
}

}  // namespace KBase
