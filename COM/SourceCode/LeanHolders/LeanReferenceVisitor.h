// The walk over every object reference of a definition: the base filters the
// keys by a quality mask and hands the accepted ones to the subclass.
#pragma once

#include "KGenerics/VisitCode.h"
#include "LeanHolders/ReferenceKey.h"

namespace KHolder {
class Context;
}

enum EnumQRVReconciliationOptions : int {
  QrvReconciliationReserved = 0,
  QrvReconciliationClearAlias = 1,
  QrvReconciliationClearFormatting = 2,
  QrvReconciliationClearFilterSelection = 4,
  QrvReconciliationIgnoreDerivedObjects = 8,
  QrvReconciliationIgnoreRemoveWithinDerivedObjects = 16,
  QrvReconciliationIsRWManipulation = 32,
};

class LeanReferenceVisitor {
 public:
  virtual VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) = 0;
  virtual bool OpenScope() { return false; }
  virtual void CloseScope() {}
  virtual bool IsScopingAware() { return false; }
  virtual EnumQRVReconciliationOptions GetReconciliationOptions() { return QrvReconciliationReserved; }
  virtual void SetReconciliationOptions(EnumQRVReconciliationOptions) {}

  LeanReferenceVisitor(KHolder::Context* ipContext, int iQualities) : mpContext(ipContext), mQualities(iQualities) {}
  LeanReferenceVisitor(const LeanReferenceVisitor&) = delete;
  LeanReferenceVisitor& operator=(const LeanReferenceVisitor&) = delete;

  // An empty quality group means "any": fill it with all of the group.
  void ValidateQualities();
  // Holders call this, never VisitInternal.
  VisitCode Visit(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew);
  void PushWeak() { ++mWeakLayerCount; }
  void PopWeak() { --mWeakLayerCount; }
  typedef bool (KCOMShared::CQRVReferenceKey::*KeyPredicate)(KHolder::Context*) const;
  bool Validate(const KCOMShared::CQRVReferenceKey& irKey, KeyPredicate iPredicate, int iAllowTrue,
                int iAllowFalse) const;

  int GetQualities() const { return mQualities; }

 protected:
  ~LeanReferenceVisitor() = default;

  KHolder::Context* mpContext;
  int mQualities;
  int mWeakLayerCount = 0;
};

// Keeps one weak layer open for a scope, closed on every exit.
class LeanWeakLayer {
 public:
  explicit LeanWeakLayer(LeanReferenceVisitor& irVisitor) : mrVisitor(irVisitor) { mrVisitor.PushWeak(); }
  ~LeanWeakLayer() { mrVisitor.PopWeak(); }
  LeanWeakLayer(const LeanWeakLayer&) = delete;
  LeanWeakLayer& operator=(const LeanWeakLayer&) = delete;

 private:
  LeanReferenceVisitor& mrVisitor;
};
