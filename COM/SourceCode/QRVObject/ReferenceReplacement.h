// The visitors that collect, replace and remove the object references of a
// definition.
#pragma once

#include <map>
#include <set>

#include "LeanHolders/LeanReferenceVisitor.h"
#include "QRVObject/ReferenceKeySet.h"

class ICQRVVisitReference;
class ICQRVVisitReferenceScoped;
class CQRVEmbeddedFolder;

// Collects each reference (or its container) once.
class ObjectReferenceAccumulator : public LeanReferenceVisitor {
 public:
  ObjectReferenceAccumulator(KHolder::Context* ipContext, EnumQRVReferenceQualities iQualities,
                             KCOMShared::CQRVReferenceKeySet& irSet, bool iTargetContainer);
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override;

 private:
  KCOMShared::CQRVReferenceKeySet& mSet;
  bool mTargetContainer;
};

// Asks a caller's visitor about collected references first, then rewrites
// those it answered a replacement for.
class TreeObjectReplaceReference : public LeanReferenceVisitor {
 public:
  TreeObjectReplaceReference(KHolder::Context* ipContext, EnumQRVReferenceQualities iQualities);
  HRESULT PopulateMap(KCOMShared::CQRVReferenceKeySet& irKeys, ICQRVVisitReference* ipVisitor,
                      EnumQRVReferenceQualities iQualities);
  // A later answer for the same key wins.
  void Add(const KCOMShared::CQRVReferenceKey& irKey, const KCOMShared::CQRVReferenceKey& irReplacement);
  bool HasReplacements() const noexcept { return !mMap.empty(); }
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override;

 private:
  typedef bool (*KeyLess)(const KCOMShared::CQRVReferenceKey&, const KCOMShared::CQRVReferenceKey&);
  std::map<KCOMShared::CQRVReferenceKey, KCOMShared::CQRVReferenceKey, KeyLess> mMap;
  KCOMShared::CQRVReferenceKeySet mReplacementKeys;
};

// One pass, scope-aware replacement driven by a caller's scoped visitor, with
// descent into the objects embedded in the visited one.
class TreeObjectReplaceReferenceScoped : public LeanReferenceVisitor {
 public:
  TreeObjectReplaceReferenceScoped(KHolder::Context* ipContext, ICQRVVisitReferenceScoped* ipSink,
                                   EnumQRVReferenceQualities iQualities, CQRVEmbeddedFolder* ipEmbeddedFolder);
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override;
  bool OpenScope() override;
  void CloseScope() override;
  bool IsScopingAware() override { return true; }
  EnumQRVReconciliationOptions GetReconciliationOptions() override { return mReconciliationOptions; }
  void SetReconciliationOptions(EnumQRVReconciliationOptions iOptions) override { mReconciliationOptions = iOptions; }

  void SetActualQualities(EnumQRVReferenceQualities iQualities) noexcept { mActualQualities = iQualities; }
  // Visits the embedded members not visited yet.
  VisitCode IterateEmbedded();
  HRESULT GetError() const noexcept { return mResult; }

 private:
  VisitCode hVisitMember(CQRVObjectInfo* ipMember);
  VisitCode hFail(HRESULT iHR) {
    mResult = iHR;
    return VISIT_ABORT;
  }

  bool mStartingScope = false;
  bool mInPrunedScope = false;
  int mScopeDepth = 0;
  ICQRVVisitReferenceScoped* mpSink;
  CQRVEmbeddedFolder* mpEmbeddedFolder;
  HRESULT mResult = S_OK;
  EnumQRVReferenceQualities mActualQualities;
  std::set<GUID> mVisitedEmbeddedSet;
  EnumQRVReconciliationOptions mReconciliationOptions = QrvReconciliationReserved;
  bool mInDerivedObjectRecursion = false;
};

// Removes every reference to one object (for a stand-alone target, also to
// what is embedded in it).
class RemoveReferenceVisitor : public LeanReferenceVisitor {
 public:
  RemoveReferenceVisitor(KHolder::Context* ipContext, EnumQRVReferenceQualities iQualities,
                         KCOMShared::CQRVReferenceKey& irTargetKey)
      : LeanReferenceVisitor(ipContext, iQualities), mTargetKey(irTargetKey) {}
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override;

 private:
  KCOMShared::CQRVReferenceKey& mTargetKey;
};

// Repairs the references of a definition read from the archive tree form:
// drops typeless ones, settles project ids and points references to members
// of the container's embedded folder at their container.
class MakeConsistentIDVisitor : public LeanReferenceVisitor {
 public:
  explicit MakeConsistentIDVisitor(KHolder::Context* ipContext);
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override;
};
