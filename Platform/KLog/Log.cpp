// The logging library: configuration, output and the routers.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "KLog/CountedInitializer.h"
#include "KLog/Format.h"
#include "KLog/Initializer.h"
#include "KLog/LogRouter.h"
#include "KLog/Router.h"
#include "KLog/Sink.h"
#include "KLog/SystemLog.h"
#include "KResource/MessageFormatter.h"
#include "KResource/MessageTemplate.h"
#include "KResource/ResourceBundle.h"
#include "KSynch/CriticalSection.h"

namespace KLog {

Sink::~Sink() = default;
Router::~Router() = default;
Destination::~Destination() = default;

namespace {

class hRouter;

// Process-wide state. A static object rather than a leaked singleton: the host
// unloads this library with the component servers, and whatever a leaked
// singleton held would then be lost. Libraries that hold routers depend on this
// one, so their statics go first.
struct hState {
  // Serialises loading the configuration; taken before the two locks below.
  std::mutex mConfigureLock;
  std::atomic<bool> mConfigured{false};

  // Enable rules and the live routers.
  std::mutex mLock;
  std::map<std::pair<std::string, std::string>, bool> mRules;
  std::vector<hRouter*> mRouters;

  // Output. Recursive, so that a sink may log.
  std::recursive_mutex mOutputLock;
  std::vector<Sink*> mSinks;
  FILE* mpFile = nullptr;
  bool mOff = false;
};

hState& hGetState() {
  static hState sState;
  return sState;
}

bool hEndsWith(const std::string& irText, const char* ipSuffix) {
  size_t lLength = std::strlen(ipSuffix);
  return irText.size() >= lLength && irText.compare(irText.size() - lLength, lLength, ipSuffix) == 0;
}

// Under mLock.
bool hIsEnabledByRules(const hState& irState, const std::string& irComponent, const std::string& irCategory) {
  auto it = irState.mRules.find({irComponent, irCategory});
  if (it != irState.mRules.end()) return it->second;
  it = irState.mRules.find({"*", irCategory});
  if (it != irState.mRules.end()) return it->second;
  return !hEndsWith(irCategory, "Trace");
}

std::string hTrim(const std::string& irText) {
  size_t lBegin = irText.find_first_not_of(" \t");
  if (lBegin == std::string::npos) return std::string();
  size_t lEnd = irText.find_last_not_of(" \t");
  return irText.substr(lBegin, lEnd - lBegin + 1);
}

void hRefreshRouters(hState& irState);

// Reads the environment; without iForce only when that has not happened yet.
void hLoadConfiguration(bool iForce) {
  hState& lrState = hGetState();
  std::lock_guard<std::mutex> lConfigureGuard(lrState.mConfigureLock);
  if (!iForce && lrState.mConfigured.load(std::memory_order_acquire)) return;

  const char* lpEnable = std::getenv("QRV_LOG_ENABLE");
  {
    std::lock_guard<std::mutex> lGuard(lrState.mLock);
    std::string lList = lpEnable ? lpEnable : "";
    size_t lStart = 0;
    while (lStart <= lList.size()) {
      size_t lEnd = lList.find_first_of(";,", lStart);
      if (lEnd == std::string::npos) lEnd = lList.size();
      std::string lEntry = lList.substr(lStart, lEnd - lStart);
      size_t lSlash = lEntry.find('/');
      if (lSlash != std::string::npos) {
        std::string lComponent = hTrim(lEntry.substr(0, lSlash));
        std::string lCategory = hTrim(lEntry.substr(lSlash + 1));
        if (!lComponent.empty() && !lCategory.empty()) lrState.mRules[{lComponent, lCategory}] = true;
      }
      lStart = lEnd + 1;
    }
    hRefreshRouters(lrState);
  }

  const char* lpOff = std::getenv("QRV_LOG_OFF");
  const char* lpFile = std::getenv("QRV_LOG_FILE");
  {
    std::lock_guard<std::recursive_mutex> lGuard(lrState.mOutputLock);
    lrState.mOff = lpOff && std::strcmp(lpOff, "1") == 0;
    if (!lrState.mpFile && lpFile && *lpFile) {
      lrState.mpFile = std::fopen(lpFile, "a");
      if (!lrState.mpFile) std::fprintf(stderr, "KLog: cannot open the log file; logging to stderr\n");
    }
  }
  lrState.mConfigured.store(true, std::memory_order_release);
}

void hEnsureConfigured() {
  if (!hGetState().mConfigured.load(std::memory_order_acquire)) hLoadConfiguration(false);
}

void hCloseOutput() {
  hState& lrState = hGetState();
  std::lock_guard<std::recursive_mutex> lGuard(lrState.mOutputLock);
  if (lrState.mpFile) {
    std::fclose(lrState.mpFile);
    lrState.mpFile = nullptr;
  }
}

void hAppendLine(std::string& orLine, const Record& irRecord) {
  timespec lNow{};
  clock_gettime(CLOCK_REALTIME, &lNow);
  tm lTime{};
  gmtime_r(&lNow.tv_sec, &lTime);
  char lHead[64];
  std::snprintf(lHead, sizeof(lHead), "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ ", lTime.tm_year + 1900,
                lTime.tm_mon + 1, lTime.tm_mday, lTime.tm_hour, lTime.tm_min, lTime.tm_sec,
                static_cast<long>(lNow.tv_nsec / 1000000));
  orLine += lHead;
  orLine += '[';
  orLine += irRecord.mpComponent;
  orLine += "] [";
  orLine += irRecord.mpCategory;
  char lCode[16];
  std::snprintf(lCode, sizeof(lCode), "] 0x%08X ", static_cast<unsigned>(irRecord.mCode));
  orLine += lCode;
  // One record, one line.
  for (const char* p = irRecord.mpText; *p; ++p) {
    if (*p == '\n')
      orLine += "\\n";
    else if (*p == '\r')
      orLine += "\\r";
    else
      orLine += *p;
  }
  orLine += '\n';
}

void hWrite(const Record& irRecord) {
  hEnsureConfigured();
  hState& lrState = hGetState();
  std::lock_guard<std::recursive_mutex> lGuard(lrState.mOutputLock);
  // A copy, so that a sink may add or remove sinks while it writes.
  std::vector<Sink*> lSinks = lrState.mSinks;
  for (Sink* lpSink : lSinks) lpSink->Write(irRecord);
  if (lrState.mOff) return;
  std::string lLine;
  hAppendLine(lLine, irRecord);
  FILE* lpOut = lrState.mpFile ? lrState.mpFile : stderr;
  std::fputs(lLine.c_str(), lpOut);
  std::fflush(lpOut);
}

class hRouter final : public Router {
 public:
  hRouter(const char* ipComponent, const char* ipCategory, int iLockStackCategory, bool iShared,
          KResource::ResourceBundle* ipBundle)
      : mComponent(ipComponent ? ipComponent : ""),
        mCategory(ipCategory ? ipCategory : ""),
        mLockStackCategory(iLockStackCategory),
        mShared(iShared),
        mpBundle(ipBundle),
        mpLock(KSynch::CreateCriticalSection(iLockStackCategory)) {
    if (mpBundle) mpBundle->AddRef();
  }

  ~hRouter() override {
    if (mpBundle) mpBundle->Release();
    delete mpLock;
  }

  unsigned long AddRef() override { return static_cast<unsigned long>(++mReferences); }

  unsigned long Release() override {
    long lCount = --mReferences;
    if (lCount == 0) {
      hState& lrState = hGetState();
      {
        std::lock_guard<std::mutex> lGuard(lrState.mLock);
        std::erase(lrState.mRouters, this);
      }
      delete this;
    }
    return static_cast<unsigned long>(lCount);
  }

  // Under mLock: a router whose count already reached 0 is on its way out
  // and must not be handed out again.
  bool TryAddRef() {
    long lCount = mReferences.load();
    while (lCount > 0)
      if (mReferences.compare_exchange_weak(lCount, lCount + 1)) return true;
    return false;
  }

  bool IsEnabled() const override { return mEnabled.load(std::memory_order_relaxed); }
  void SetEnabledNS(bool iEnabled) { mEnabled.store(iEnabled, std::memory_order_relaxed); }
  const char* GetComponent() const override { return mComponent.c_str(); }
  const char* GetCategory() const override { return mCategory.c_str(); }
  int GetLockStackCategory() const override { return mLockStackCategory; }
  bool IsShared() const { return mShared; }
  const std::string& Component() const { return mComponent; }
  const std::string& Category() const { return mCategory; }

  KResource::ResourceBundle* GetResourceBundle() override {
    if (mShared) return KLogRouter::GetResourceBundle();
    if (mpBundle) mpBundle->AddRef();
    return mpBundle;
  }

  void Log(HRESULT iCode, const char* ipUtf8Text) override {
    if (!IsEnabled()) return;
    // The router's lock keeps its records in the order they were made.
    KSynch::CriticalSectionGuard lGuard(*mpLock);
    hWrite(Record{mComponent.c_str(), mCategory.c_str(), iCode, ipUtf8Text ? ipUtf8Text : ""});
  }

  void LogMessage(HRESULT iCode, const KResource::MessageTemplate& irTemplate,
                  KResource::MessageFormatter& irFormatter) override {
    if (!IsEnabled()) return;
    char* lpText = irFormatter.Format(irTemplate);
    Log(iCode, lpText);
    KResource::FreeString(lpText);
  }

 private:
  std::atomic<long> mReferences{1};
  std::atomic<bool> mEnabled{true};
  const std::string mComponent;
  const std::string mCategory;
  const int mLockStackCategory;
  const bool mShared;
  KResource::ResourceBundle* const mpBundle;
  KSynch::CriticalSection* const mpLock;
};

void hRefreshRouters(hState& irState) {
  for (hRouter* lpRouter : irState.mRouters)
    lpRouter->SetEnabledNS(hIsEnabledByRules(irState, lpRouter->Component(), lpRouter->Category()));
}

// Adopts the one reference the new router starts with.
RouterPtr hAdopt(Router* ipRouter) {
  RouterPtr lRouterPtr;
  lRouterPtr.Attach(ipRouter);
  return lRouterPtr;
}

hRouter* hCreate(const char* ipComponent, const char* ipCategory, int iLockStackCategory, bool iShared,
                 KResource::ResourceBundle* ipBundle) {
  hEnsureConfigured();
  hState& lrState = hGetState();
  std::string lComponent = ipComponent ? ipComponent : "";
  std::string lCategory = ipCategory ? ipCategory : "";
  std::lock_guard<std::mutex> lGuard(lrState.mLock);
  if (iShared) {
    for (hRouter* lpRouter : lrState.mRouters)
      if (lpRouter->IsShared() && lpRouter->Component() == lComponent && lpRouter->Category() == lCategory &&
          lpRouter->TryAddRef())
        return lpRouter;
  }
  // Ours until the list holds it: the rules' lookup and the list may throw.
  std::unique_ptr<hRouter> lpRouter(
      new hRouter(lComponent.c_str(), lCategory.c_str(), iLockStackCategory, iShared, ipBundle));
  lpRouter->SetEnabledNS(hIsEnabledByRules(lrState, lComponent, lCategory));
  lrState.mRouters.push_back(lpRouter.get());
  return lpRouter.release();
}

class hSystemLog final : public Destination {
 public:
  // One object for the process: references change nothing.
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }
  void Event(const char* ipUtf8Text, int iSeverity, HRESULT iCode) override {
    const char* lpCategory = iSeverity == 0 ? "Info" : iSeverity == 1 ? "Warning" : "Error";
    hWrite(Record{"System Log", lpCategory, iCode, ipUtf8Text ? ipUtf8Text : ""});
  }
};

void hUp() { hLoadConfiguration(true); }
void hDown() { hCloseOutput(); }

constinit LibraryUsage gUsage("KLog up", "KLog down", &hUp, &hDown);

}  // namespace

RouterPtr CreateRouter(const char* ipComponent, const char* ipCategory, int iLockStackCategory) {
  return hAdopt(hCreate(ipComponent, ipCategory, iLockStackCategory, true, nullptr));
}

RouterPtr CreateRouter(const char* ipComponent, const char* ipCategory, int iLockStackCategory,
                       KResource::ResourceBundle* ipBundle) {
  return hAdopt(hCreate(ipComponent, ipCategory, iLockStackCategory, false, ipBundle));
}

void AddSink(Sink* ipSink) {
  if (!ipSink) return;
  hState& lrState = hGetState();
  std::lock_guard<std::recursive_mutex> lGuard(lrState.mOutputLock);
  lrState.mSinks.push_back(ipSink);
}

void RemoveSink(Sink* ipSink) {
  hState& lrState = hGetState();
  std::lock_guard<std::recursive_mutex> lGuard(lrState.mOutputLock);
  std::erase(lrState.mSinks, ipSink);
}

void SetEnabled(const char* ipComponent, const char* ipCategory, bool iEnabled) {
  if (!ipComponent || !ipCategory) return;
  hEnsureConfigured();
  hState& lrState = hGetState();
  std::lock_guard<std::mutex> lGuard(lrState.mLock);
  lrState.mRules[{ipComponent, ipCategory}] = iEnabled;
  hRefreshRouters(lrState);
}

Destination* GetDestination_SystemLog() {
  static hSystemLog sSystemLog;
  return &sSystemLog;
}

void Format::WideHex(KResource::MessageFormatter& irFormatter) { irFormatter.SetNumberFormat(16, 8); }

Initializer::Initializer() { gUsage.Enter(); }
Initializer::~Initializer() { gUsage.Leave(); }
unsigned Initializer::UsageCount() { return gUsage.Count(); }

}  // namespace KLog
