// The question-and-answer surface through which a part asks its owner about
// locking, loading, dirtiness, access and persistence. The virtual order is
// fixed: every implementer keeps it.
#pragma once

#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVObject/ObjectModelForward.h"

class CQRVSecondClassObject;

class ICQRVGovernor : public IUnknown {
 public:
  // The first-class object that governs, with a reference added.
  virtual HRESULT get_Governor(ICQRVObjectInfo** oppInfo) = 0;
  virtual HRESULT WriteToVisitor(ICQRVGenericsVisitor* ipVisitor) = 0;
  virtual HRESULT IterateReferences(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities) = 0;
};

QRV_DECLARE_IID(ICQRVGovernor, IID_ICQRVGovernor);

class CQRVGovernor : public ICQRVGovernor {
 public:
  HRESULT WriteToVisitor(ICQRVGenericsVisitor* ipVisitor) override;
  HRESULT IterateReferences(ICQRVVisitReference* ipVisitor, EnumQRVReferenceQualities iQualities) override;

  virtual ~CQRVGovernor() = default;

  virtual void GovernorLock() = 0;
  virtual void GovernorUnlock() = 0;
  // The last argument is an optional project id.
  virtual HRESULT FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                              const GUID* ipProjectID) = 0;
  virtual HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                             ICQRVObjectInfo** oppObject) = 0;
  virtual HRESULT MakeDirty(int iBits) = 0;
  virtual HRESULT CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                              bool* opDenied) = 0;
  virtual HRESULT Checks(bool iCheckSource, int iParts, EnumChecksOperations iOperation) = 0;
  virtual HRESULT Visible(ICQRVObjectInfo* ipObject, bool iLogError) = 0;
  virtual HRESULT AddDependent(GUID* ipID, EnumQRVObjectType iType) = 0;
  virtual CQRVObjectServer* GetSource() = 0;
  virtual HRESULT GetPromptInstancesC(CQRVPromptInstances** oppInstances, bool iReportError, bool iCreate) = 0;
  virtual HRESULT SetLoadState(int iBits) = 0;
  virtual void MakeZombie() = 0;
  // Parks a removed part until the owner ends; iSafeToDelete says whether
  // nothing can reach it any more.
  virtual void MakeZombie(CQRVSecondClassObject* ipPart, bool iSafeToDelete) = 0;
  virtual const GUID& getID() = 0;
  virtual EnumQRVObjectType getType() = 0;
  virtual HRESULT MakeExtendedType(CQRVExtendedType* ipType, std::set<GUID>& irObjects) = 0;
  virtual CQRVObjectInfo* GetInfo() = 0;
  virtual CQRVFormatCollection* GetFormatCollectionC(bool iCreate);
  virtual FormatIndexMaps* GetFormatIndexMap();
  virtual FormatIDPointersMap* GetFormatIDPointersMap();
  virtual KBase::Buffer* GetBuffer() = 0;
  virtual int GetContainerState() const = 0;
};
