#include "KBase/SmartPtr.h"

namespace KBase {

ReferenceCounted::~ReferenceCounted() = default;

long ReferenceCounted::AddRef() const noexcept { return mReferenceCount.fetch_add(1, std::memory_order_relaxed) + 1; }

long ReferenceCounted::Release() const noexcept {
  const long lCount = mReferenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (lCount == 0) delete this;
  return lCount;
}

}  // namespace KBase
