#include "KResource/Language.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace KResource {

namespace {

std::atomic<LANGID> gProcessLanguage{kDefaultLanguageID};
std::once_flag gProcessLanguageRead;
thread_local LANGID tThreadLanguage = 0;

LANGID hLanguageFromEnvironment() {
  const char* lpText = std::getenv("QRV_LANGUAGE");
  if (!lpText || !*lpText) return kDefaultLanguageID;
  char* lpEnd = nullptr;
  unsigned long lValue = std::strtoul(lpText, &lpEnd, 0);
  if (*lpEnd != '\0' || lValue == 0 || lValue > 0xFFFF) return kDefaultLanguageID;
  return static_cast<LANGID>(lValue);
}

void hReadProcessLanguage() {
  std::call_once(gProcessLanguageRead, [] { gProcessLanguage.store(hLanguageFromEnvironment()); });
}

}  // namespace

LANGID GetProcessLanguageID() {
  hReadProcessLanguage();
  return gProcessLanguage.load(std::memory_order_relaxed);
}

void SetProcessLanguageID(LANGID iLanguage) {
  // Read the environment first, so that it cannot overwrite this later.
  hReadProcessLanguage();
  gProcessLanguage.store(iLanguage ? iLanguage : kDefaultLanguageID);
}

LANGID GetThreadLanguageID() { return tThreadLanguage ? tThreadLanguage : GetProcessLanguageID(); }

void SetThreadLanguageID(LANGID iLanguage) { tThreadLanguage = iLanguage; }

}  // namespace KResource
