// The holder context of the parts of a definition. Every holder of a part
// reaches the object it sits in through these callbacks, which all end at
// the part's governor; a managed populate copies one part from another of the
// same class, remapping its references through a population context.
#pragma once

#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"
#include "KHolder/Context.h"
#include "LeanHolders/PopulationContext.h"
#include "QRVObject/QRVSecondClassObject.h"

class LeanReferenceVisitor;

// Forwards every callback to the governor; without one each succeeds and
// does nothing.
class CQRVCompositeContext : public KHolder::Context {
 public:
  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                     ICQRVObjectInfo** oppObject) override;
  HRESULT HolderContextGetGovernor(ICQRVObjectInfo** oppGovernor) override;
  void HolderContextMakeDirty(int iStateBits) override;
  HRESULT HolderContextChecks(int iPart) override;
  HRESULT HolderContextCheckAccess(int iRights, bool iRequireAll, bool iRaiseError) override;
  // The runtime of the object context that owns the governing object; null
  // when the object is not owned or the context has none.
  HRESULT HolderContextGetRuntime(IQRVUserRuntime** oppRuntime) override;
  bool HolderContextLogErrors() override { return true; }

  // The governor of the part; may be null.
  virtual CQRVGovernor* GetGovernor() const = 0;

  // The common end of a managed populate: the context's recorded error,
  // the prompt instances and the pending embedded objects.
  HRESULT hFinishManagedPopulate(PopulationContext& irContext);
};

// The base of nearly every part of a definition.
class CQRVCompositeObject : public CQRVSecondClassObject, public CQRVCompositeContext {
 public:
  explicit CQRVCompositeObject(CQRVGovernor* ipGovernor) noexcept : CQRVSecondClassObject(ipGovernor) {}
  // The tag names the part's place in its owner; this class keeps nothing of it.
  CQRVCompositeObject(KGenerics::SemanticTag, CQRVGovernor* ipGovernor) noexcept
      : CQRVSecondClassObject(ipGovernor) {}

  HRESULT WriteToVisitor(ICQRVGenericsVisitor* ipVisitor) override;
  // Shows every reference of the part to the visitor and, with
  // QrvReferenceReplace, rewrites those it answers a replacement for.
  HRESULT IterateReferences(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities) override;

  CQRVGovernor* GetGovernor() const override { return CQRVSecondClassObject::GetGovernor(); }
  // Copies the source part's values through the context; a concrete part
  // turns the source into its own class and calls its own Populate.
  virtual void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource);
  // A part with references visits each of its holders.
  virtual VisitCode VisitReferences(LeanReferenceVisitor& irVisitor);
  // A deleted part fails every check, whatever is asked.
  HRESULT HolderContextChecks(int iPart) override;

  HRESULT ManagedPopulate(IUnknown* ipSource, int iCopyFlags);
  HRESULT ManagedPopulate(IUnknown* ipSource, int iCopyFlags, EnumQRVPopulationStrategy iEmbedded,
                          EnumQRVPopulationStrategy iExternal, PopulationContext::Strategist* ipStrategist);

 private:
  HRESULT hManagedPopulate(IUnknown* ipSource, int iCopyFlags, EnumQRVPopulationStrategy iEmbedded,
                           EnumQRVPopulationStrategy iExternal, PopulationContext::Strategist* ipStrategist);
};

// A holder context for values that live under a governor that is not their
// own second-class base.
class CQRVCompositeGovernorContext : public CQRVCompositeContext {
 public:
  // The governor is not counted: it owns the buffer the values live in.
  explicit CQRVCompositeGovernorContext(CQRVGovernor* ipGovernor) noexcept : mpGovernor(ipGovernor) {}

  CQRVGovernor* GetGovernor() const override { return mpGovernor; }
  // Copies the source context's values; subclasses that hold values do.
  virtual void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext,
                                    CQRVCompositeGovernorContext* ipSource);

  HRESULT ManagedPopulate(CQRVCompositeGovernorContext* ipSource, int iCopyFlags);
  HRESULT ManagedPopulate(CQRVCompositeGovernorContext* ipSource, int iCopyFlags, EnumQRVPopulationStrategy iEmbedded,
                          EnumQRVPopulationStrategy iExternal, PopulationContext::Strategist* ipStrategist);

  // The governor's buffer; the governor must be set.
  KBase::Buffer* GetBuffer() const;

 protected:
  CQRVGovernor* mpGovernor;
};
