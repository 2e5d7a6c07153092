#include "RefTracing/RefTracing.h"

#include <atomic>
#include <mutex>

namespace {

struct Tracing {
  std::mutex mLock;
  KRefTracing::Recorder mRecorder = nullptr;
  void* mpContext = nullptr;
  // Read without the lock so that an untraced process pays one load.
  std::atomic<bool> mEnabled{false};
};

Tracing& hTracing() {
  static Tracing sTracing;
  return sTracing;
}

}  // namespace

namespace KRefTracing {

void SetRecorder(Recorder ipRecorder, void* ipContext) {
  Tracing& lrTracing = hTracing();
  std::lock_guard<std::mutex> lGuard(lrTracing.mLock);
  lrTracing.mRecorder = ipRecorder;
  lrTracing.mpContext = ipContext;
  lrTracing.mEnabled.store(ipRecorder != nullptr, std::memory_order_release);
}

}  // namespace KRefTracing

void LogReference(const void* ipObject, bool iAdd, int iKind) {
  Tracing& lrTracing = hTracing();
  if (!lrTracing.mEnabled.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lGuard(lrTracing.mLock);
  if (lrTracing.mRecorder != nullptr) lrTracing.mRecorder(lrTracing.mpContext, ipObject, iAdd, iKind);
}
