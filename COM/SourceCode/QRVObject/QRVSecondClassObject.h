// The base of every part of a definition: it keeps no state of its own about
// locking, loading, dirtiness or access, and passes every governor question on
// to the governor it was made with, so that a chain of nested parts always
// ends at the object that owns them all.
#pragma once

#include "COM/AtlCom.h"
#include "QRVObject/QRVGovernor.h"

class IDispatch;

class CQRVSecondClassObject : public CQRVGovernor, public CComObjectRootBase {
 public:
  explicit CQRVSecondClassObject(CQRVGovernor* ipGovernor) noexcept { m_pOuterUnknown = ipGovernor; }

  HRESULT get_Governor(ICQRVObjectInfo** oppInfo) override;

  void GovernorLock() override;
  void GovernorUnlock() override;
  HRESULT FindObjectH(GUID& irID, EnumQRVObjectType iType, CQRVObjectInfo** oppObject,
                      const GUID* ipProjectID) override;
  HRESULT HolderContextFindReference(KCOMShared::CQRVReferenceKey& irKey, int iFlags,
                                     ICQRVObjectInfo** oppObject) override;
  HRESULT MakeDirty(int iBits) override;
  HRESULT CheckAccess(IQRVUserRuntime* ipRuntime, int iRights, bool iRequireAll, bool iRaise,
                      bool* opDenied) override;
  HRESULT Checks(bool iCheckSource, int iParts, EnumChecksOperations iOperation) override;
  HRESULT Visible(ICQRVObjectInfo* ipObject, bool iLogError) override;
  HRESULT AddDependent(GUID* ipID, EnumQRVObjectType iType) override;
  CQRVObjectServer* GetSource() override;
  HRESULT GetPromptInstancesC(CQRVPromptInstances** oppInstances, bool iReportError, bool iCreate) override;
  HRESULT SetLoadState(int iBits) override;
  void MakeZombie() override;
  void MakeZombie(CQRVSecondClassObject* ipPart, bool iSafeToDelete) override;
  const GUID& getID() override;
  EnumQRVObjectType getType() override;
  HRESULT MakeExtendedType(CQRVExtendedType* ipType, std::set<GUID>& irObjects) override;
  CQRVObjectInfo* GetInfo() override;
  CQRVFormatCollection* GetFormatCollectionC(bool iCreate) override;
  FormatIndexMaps* GetFormatIndexMap() override;
  FormatIDPointersMap* GetFormatIDPointersMap() override;
  KBase::Buffer* GetBuffer() override;
  int GetContainerState() const override;

  virtual HRESULT ReadDefnFromArchive(CQRVReadArchive* ipArchive);
  virtual HRESULT WriteDefnToArchive(CQRVWriteArchive* ipArchive);
  // From here on every public method of the part refuses to work.
  virtual void SetDeleted();
  virtual HRESULT WriteToXML(ICQRVXMLContext* ipContext);
  virtual HRESULT SaveDefnToXML(ICQRVXMLContext* ipContext, IDispatch* ipNode);
  // Releases what the part holds outside its owner's buffer; no destructor
  // runs for buffer-resident parts.
  virtual void LeanDestruct() = 0;
  virtual HRESULT PopulateC(IUnknown* ipSource);

  CQRVGovernor* GetGovernor() const noexcept { return static_cast<CQRVGovernor*>(m_pOuterUnknown); }
  // The deleted check that opens every public method: 0, or the reported
  // QRVCOM_E_OBJECT_DELETED naming the interface being served.
  HRESULT Checks(const IID& irIID);
  bool IsDeleted() const noexcept { return mDeleted; }

  // A part keeps no count: its wrapper counts on the governor.
  ULONG InternalAddRef() noexcept { return 0; }
  ULONG InternalRelease() noexcept { return 0; }
  static HRESULT InternalQueryInterface(void* ipThis, const _ATL_INTMAP_ENTRY* ipEntries, REFIID irIID,
                                        void** oppObject) {
    return CComObjectRootBase::InternalQueryInterface(ipThis, ipEntries, irIID, oppObject);
  }

 protected:
  bool mDeleted = false;
};
