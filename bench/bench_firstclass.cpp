// The life of a first-class object: create it with its parts in one buffer,
// take and drop references on it and on each part, release it (one lean pass
// and one buffer deletion). Beside it, the same shape built with
// std::make_shared: an object and its parts, each counted on its own, freed
// member by member. Both run in every iteration, alternating which goes
// first, so the ratio holds on a noisy machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "KBase/Buffer.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"

namespace {

using Clock = std::chrono::steady_clock;

// A definition part: a value and its governor, nothing outside the buffer.
class BenchPart : public CQRVSecondClassObject {
 public:
  BEGIN_COM_MAP(BenchPart)
    COM_INTERFACE_ENTRY(ICQRVGovernor)
  END_COM_MAP()
  explicit BenchPart(CQRVGovernor* ipGovernor) noexcept : CQRVSecondClassObject(ipGovernor) {}
  void LeanDestruct() override { mValue = 0; }
  int mValue = 1;
};

// A first-class class whose definition holds iParts parts.
class BenchObject : public CQRVObjectInfo {
 public:
  explicit BenchObject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFilter, ipBase) {}
  const IID& HolderContextGetIID() override { return IID_ICQRVObjectInfo; }
  void AddParts(int iParts) {
    for (int i = 0; i < iParts && i < kMaxParts; ++i) {
      mParts[i] = new (GetBuffer()) CComSubjectObject<BenchPart>(this);
      mPartCount = i + 1;
    }
  }
  void LeanDestruct() override {
    for (int i = 0; i < mPartCount; ++i) mParts[i]->LeanDestruct();
  }
  static constexpr int kMaxParts = 16;
  CComSubjectObject<BenchPart>* mParts[kMaxParts] = {};
  int mPartCount = 0;
};

double hFirstClassRun(int iParts, int iObjects) {
  const Clock::time_point lStart = Clock::now();
  for (int n = 0; n < iObjects; ++n) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 4096, false);
    CQRVObjectNormal* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, nullptr);
    CComObjectFirstClass<BenchObject>* lpObject = nullptr;
    CComObjectFirstClass<BenchObject>::CreateInstance(&lpObject, lpState);
    lpObject->LeanObjectInit();
    lpObject->AddParts(iParts);
    lpObject->AddRef();
    // A client takes the object and each part, then lets them go.
    lpObject->AddRef();
    for (int i = 0; i < lpObject->mPartCount; ++i) lpObject->mParts[i]->AddRef();
    for (int i = 0; i < lpObject->mPartCount; ++i) lpObject->mParts[i]->Release();
    lpObject->Release();
    benchmark::DoNotOptimize(lpObject);
    lpObject->Release();
  }
  return std::chrono::duration<double>(Clock::now() - lStart).count();
}

// The same shape counted member by member.
struct SharedObject;
struct SharedPart {
  SharedObject* mpOwner = nullptr;
  int mValue = 1;
};
struct SharedObject {
  GUID mID = GUID_NULL;
  int mType = 1;
  int mState = 0x1000;
  std::wstring mName, mDescription, mAlias;
  std::vector<void*> mZombies;
  std::mutex mLock;
  std::vector<std::shared_ptr<SharedPart>> mParts;
};

double hSharedRun(int iParts, int iObjects) {
  const Clock::time_point lStart = Clock::now();
  for (int n = 0; n < iObjects; ++n) {
    std::shared_ptr<SharedObject> lObject = std::make_shared<SharedObject>();
    lObject->mParts.reserve(static_cast<size_t>(iParts));
    for (int i = 0; i < iParts; ++i) {
      lObject->mParts.push_back(std::make_shared<SharedPart>());
      lObject->mParts.back()->mpOwner = lObject.get();
    }
    {
      std::shared_ptr<SharedObject> lClient = lObject;
      std::vector<std::shared_ptr<SharedPart>> lHeld(lObject->mParts.begin(), lObject->mParts.end());
      benchmark::DoNotOptimize(lHeld.data());
    }
    benchmark::DoNotOptimize(lObject.get());
  }
  return std::chrono::duration<double>(Clock::now() - lStart).count();
}

// Argument: the parts of the definition, beside the seven every stand-alone
// object has (property values, prompt instances, access control list,
// dependents, embedded folder, two comment lists). The shared shape gets the
// same total.
void BM_FirstClassVsMakeShared(benchmark::State& irState) {
  const int lOwnParts = static_cast<int>(irState.range(0));
  const int lTotalParts = lOwnParts + 7;
  const int kObjects = 256;
  double lFirstSeconds = 0;
  double lSharedSeconds = 0;
  bool lFirstClassFirst = true;
  for (auto _ : irState) {
    double lFirst = 0;
    double lShared = 0;
    if (lFirstClassFirst) {
      lFirst = hFirstClassRun(lOwnParts, kObjects);
      lShared = hSharedRun(lTotalParts, kObjects);
    } else {
      lShared = hSharedRun(lTotalParts, kObjects);
      lFirst = hFirstClassRun(lOwnParts, kObjects);
    }
    lFirstClassFirst = !lFirstClassFirst;
    lFirstSeconds += lFirst;
    lSharedSeconds += lShared;
    irState.SetIterationTime(lFirst);
  }
  const double lDone = static_cast<double>(irState.iterations()) * kObjects;
  irState.counters["firstclass_ns/obj"] = lFirstSeconds * 1e9 / lDone;
  irState.counters["make_shared_ns/obj"] = lSharedSeconds * 1e9 / lDone;
  irState.counters["ratio"] = lSharedSeconds > 0 ? lFirstSeconds / lSharedSeconds : 0;
}

}  // namespace

BENCHMARK(BM_FirstClassVsMakeShared)->Arg(3)->Arg(10)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // A client process: ordinary accessors lock.
  gIsServerProcess = 0;
  gIsOneTierProcess = 0;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
