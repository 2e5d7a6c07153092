// Test doubles for the first-class object: a stand-alone state object that
// owns a real buffer and records what it is asked, and a concrete object
// class. Shared by the tests of every folder that needs a first-class object.
#pragma once

#include <string>

#include "KBase/Buffer.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVSource/ObjectServer.h"

namespace QRVObjectTesting {

// A double whose references are only counted (the test owns it) and which
// answers no interface.
template <class Base>
class Counted : public Base {
 public:
  using Base::Base;
  HRESULT QueryInterface(REFIID, void** opp) override {
    if (opp != nullptr) *opp = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++mRefs); }
  ULONG Release() override { return static_cast<ULONG>(--mRefs); }
  long mRefs = 0;
};

// The slots every state half must supply, answered harmlessly; every slot
// with a base answer keeps it. It keeps the buffer, a lock count and what the
// object asked of it.
class StateSlotsDouble : public CQRVObjectBase {
 public:
  explicit StateSlotsDouble(KBase::Buffer* ipBuffer) noexcept : mpBuffer(ipBuffer) {}
  // The overloads that keep their base answers stay callable beside the
  // ones supplied here.
  using CQRVObjectBase::AddDependentEx;
  using CQRVObjectBase::IterateMultilingualStrings;

  const GUID& GetProjectID() override;
  KBase::Buffer* GetBuffer() override { return mpBuffer; }
  HRESULT AddDependentEx(const GUID&, EnumQRVObjectType, const GUID&) override { return S_OK; }
  void LeanObjectDestruct() override {
    ++mDestructs;
    if (mpDestructCounter != nullptr) ++*mpDestructCounter;
  }
  void LeanObjectInit(CQRVObjectInfo* ipObject) override { mObject = ipObject; }
  void LeanObjectReset(EnumQRVObjectState iParts) override { mLastReset = iParts; }
  HRESULT LeanObjectPopulate(PopulationContext&, CQRVObjectBase*, EnumQRVSourceFlags) override { return S_OK; }
  KGenerics::VisitCode IterateMultilingualStrings(LeanUniversalVisitor&, EnumQRVMultilingualStringQualities) override {
    return KGenerics::VISIT_CONTINUE;
  }
  void WriteObject(KSerialization::WriteBlockStream&, EnumQRVSourceFlags) override {}
  void ReadObject(KSerialization::ReadBlockStream&, EnumQRVSourceFlags) override {}
  void SizeObject(StreamSize&, EnumQRVSourceFlags) override {}
  void WriteMobileObject(KSerialization::WriteBlockStream&, CQRVUserRuntime*, EnumQRVSourceFlags) override {}
  void ReadMobileObject(KSerialization::ReadBlockStream&, CQRVUserRuntime*, EnumQRVSourceFlags) override {}
  HRESULT get_EffectiveVersionRequiredForAccess(int, EnumQRVAPIVersion*) override { return E_NOTIMPL; }
  HRESULT get_IconPath(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_IconPath(BSTR) override { return E_NOTIMPL; }
  HRESULT put_VersionRequiredForAccessNS(EnumQRVAccessRightType, EnumQRVAPIVersion) override { return E_NOTIMPL; }
  HRESULT get_VersionRequiredForAccessNS(EnumQRVAccessRightType, EnumQRVAPIVersion*) override { return E_NOTIMPL; }
  HRESULT get_Container(ICQRVObjectInfo** oppContainer) override {
    if (oppContainer == nullptr) return E_POINTER;
    *oppContainer = nullptr;
    return S_OK;
  }
  HRESULT get_Locale(IQRVUserRuntime*, EnumQRVLocaleFor, int*) override { return E_NOTIMPL; }
  HRESULT get_PrimaryLocaleNV(int* opLocale) override { return *opLocale = 127, S_OK; }
  HRESULT get_ChangeJournalComments(ICQRVComments**) override { return E_NOTIMPL; }
  HRESULT get_IconPathNS(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_IconPathNS(BSTR) override { return E_NOTIMPL; }
  KDataType::Binary* GetThumbnail() override { return nullptr; }
  HRESULT SetThumbnail(KDataType::Binary*) override { return E_NOTIMPL; }
  HRESULT Visible(ICQRVObjectInfo*, bool) override { return S_OK; }
  HRESULT hPopulateEmbedded(PopulationContext*) override { return S_OK; }
  HRESULT IterateMultilingualStrings(IQRVVisitMultilingualString*, EnumQRVMultilingualStringQualities,
                                     IQRVCollection*) override {
    return E_NOTIMPL;
  }
  HRESULT MarkReadOnly() override { return E_NOTIMPL; }
  HRESULT MakeOwned(ICQRVObjectContextMemberServices*) override { return E_NOTIMPL; }
  HRESULT RemoveReferenceImpl(KCOMShared::CQRVReferenceKey&, EnumQRVReferenceQualities) override {
    return E_NOTIMPL;
  }
  ICQRVObjectContextMemberServices* GetOwner() override { return mpOwner; }
  KCOMShared::CQRVReferenceKey* GetKeyFromID(GUID*, EnumQRVObjectType) override { return nullptr; }
  HRESULT WriteObjectToXML(ICQRVXMLContext*, IDispatch*, ICQRVUserRuntime*, EnumQRVSourceFlags,
                           EnumQRVXMLFlags) override {
    return E_NOTIMPL;
  }
  HRESULT ReadObjectFromXML(ICQRVXMLContext*, IDispatch*, ICQRVUserRuntime*, EnumQRVSourceFlags,
                            EnumQRVXMLFlags) override {
    return E_NOTIMPL;
  }
  HRESULT WriteObjectToJSON(KBase::String&, CQRVUserRuntime*, EnumQRVSourceFlags, EnumQRVXMLFlags, bool) override {
    return E_NOTIMPL;
  }
  HRESULT VisitObjectForConcreteElements(LeanConcreteElementsVisitor&) override { return S_OK; }
  void Lock() override { ++mLockDepth; }
  void Unlock() override { --mLockDepth; }

  KBase::Buffer* mpBuffer;
  GUID mProjectID = GUID_NULL;
  ICQRVObjectContextMemberServices* mpOwner = nullptr;
  int mLockDepth = 0;
  int mDestructs = 0;
  int* mpDestructCounter = nullptr;
  int mLastReset = -1;
};

// A stand-alone state half without a repository: the slots above, an
// optional object server, dirty marking into the object's state word and a
// recorded answer for the dependents.
class StateObjectDouble : public StateSlotsDouble {
 public:
  explicit StateObjectDouble(KBase::Buffer* ipBuffer, CQRVObjectServer* ipServer = nullptr) noexcept
      : StateSlotsDouble(ipBuffer), mpServer(ipServer) {}

  CQRVObjectServer* GetSource() override;
  HRESULT get_Dependents(ICQRVDependents** oppDependents) override {
    ++mDependentsAsked;
    if (oppDependents != nullptr) *oppDependents = nullptr;
    return mDependentsResult;
  }
  void MakeDirty(int iBits) override { mObject->SetState(mObject->GetState() | iBits); }

  CQRVObjectServer* mpServer;
  HRESULT mDependentsResult = S_OK;
  int mDependentsAsked = 0;
};

// An object server that lives where the test puts it: counted but never
// deleted by its last release.
class LocalObjectServer : public CQRVObjectServer {
 public:
  HRESULT QueryInterface(REFIID irIID, void** oppObject) override;
  ULONG AddRef() override { return static_cast<ULONG>(++mReferences); }
  ULONG Release() override { return static_cast<ULONG>(--mReferences); }
  long mReferences = 0;
};

// The smallest concrete first-class class.
class TestObject : public CQRVObjectInfo {
 public:
  explicit TestObject(CQRVObjectBase* ipBase, EnumQRVObjectType iType = QrvTypeFilter)
      : CQRVObjectInfo(iType, ipBase) {}
  const IID& HolderContextGetIID() override;
  void LeanDestruct() override { ++mLeanDestructs; }
  int mLeanDestructs = 0;
};

// A stand-alone object in its own buffer, initialised, with one reference.
struct StandAloneObject {
  KBase::Buffer* mpBuffer = nullptr;
  StateObjectDouble* mpState = nullptr;
  CComObjectFirstClass<TestObject>* mpObject = nullptr;
};

StandAloneObject MakeStandAlone(CQRVObjectServer* ipServer = nullptr, EnumQRVObjectType iType = QrvTypeFilter);

}  // namespace QRVObjectTesting
