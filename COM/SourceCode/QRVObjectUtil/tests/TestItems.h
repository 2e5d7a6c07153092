// A small item class and the two collections over it, under a real
// first-class object that owns the buffer everything lives in.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/String.h"
#include "KLog/Sink.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/PopulationContext.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/tests/StateObjectDouble.h"
#include "QRVObjectUtil/QRVSecondClassCollection.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace objectutil_test {

// Ids from the list, so that the tests mint none.
class ITestItem : public IDispatch {
 public:
  virtual HRESULT get_Value(int* opValue) = 0;
};
class ICTestItem : public IUnknown {
 public:
  virtual HRESULT get_ValueNS(int* opValue) = 0;
};
class ITestItems : public IDispatch {
 public:
  virtual HRESULT Item(VARIANT* ipIndex, ITestItem** oppItem) = 0;
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT Add(ITestItem* ipSource, ITestItem** oppItem) = 0;
  virtual HRESULT Remove(VARIANT* ipIndex) = 0;
  virtual HRESULT Clear() = 0;
  virtual HRESULT get__NewEnum(IUnknown** oppEnum) = 0;
};
class ICTestItems : public IUnknown {
 public:
  virtual HRESULT ItemByIndex(int iPosition, ICTestItem** oppItem) = 0;
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT Add(ICTestItem* ipSource, ICTestItem** oppItem) = 0;
  virtual HRESULT RemoveByIndex(int iPosition) = 0;
  virtual HRESULT Clear() = 0;
};
class ICTestNamedItems : public IUnknown {
 public:
  virtual HRESULT ItemByIndex(int iPosition, ICTestItem** oppItem) = 0;
  virtual HRESULT ItemByName(const wchar_t* ipName, ICTestItem** oppItem) = 0;
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT AddAtIndex(const wchar_t* ipName, int iPosition, bool iUnique, ICTestItem** oppItem) = 0;
  virtual HRESULT RemoveByIndex(int iPosition) = 0;
  virtual HRESULT RemoveByName(const wchar_t* ipName) = 0;
  virtual HRESULT Move(int iCurrent, int iTarget) = 0;
  virtual HRESULT Clear() = 0;
  virtual HRESULT FindItemIndex(const wchar_t* ipName, int* opPosition) = 0;
};

// Every persistence form carries the value and the name.
class TestItem : public CQRVCompositeObject, public IDispatchImpl<ITestItem, &IID_IQRVStatement>, public ICTestItem {
 public:
  BEGIN_COM_MAP(TestItem)
  COM_INTERFACE_ENTRY_IID(IID_IQRVStatement, ITestItem)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVStatement, ICTestItem)
  COM_INTERFACE_ENTRY(ICQRVGovernor)
  COM_INTERFACE_ENTRY2_IID(IID_IDispatch, IDispatch, ITestItem)
  END_COM_MAP()

  explicit TestItem(CQRVGovernor* ipGovernor)
      : CQRVCompositeObject(ipGovernor), mName(ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr) {}

  HRESULT get_Value(int* opValue) override { return get_ValueNS(opValue); }
  HRESULT get_ValueNS(int* opValue) override {
    HRESULT hr = Checks(IID_IQRVStatement);
    if (FAILED(hr)) return hr;
    *opValue = mValue;
    return S_OK;
  }
  const IID& HolderContextGetIID() override { return IID_IQRVStatement; }

  void LeanClear() {
    mValue = 0;
    mName.clear();
    ++mClears;
  }
  void LeanDestruct() override {}

  void Populate(HRESULT& ioResult, PopulationContext&, const TestItem* ipSource) {
    if (ipSource->mFailCopy) {
      ioResult = E_FAIL;
      return;
    }
    mValue = ipSource->mValue;
    mName = ipSource->mName.c_str();
  }
  void ManagedPopulateInner(HRESULT& ioResult, PopulationContext& irContext, ICQRVGovernor* ipSource) override {
    Populate(ioResult, irContext, static_cast<const TestItem*>(static_cast<CQRVGovernor*>(ipSource)));
  }
  VisitCode VisitReferences(LeanReferenceVisitor&) override { return mVisitAnswer; }
  VisitCode VisitAll(LeanUniversalVisitor& irVisitor, int iIndex) { return irVisitor.VisitInteger(iIndex, mValue); }

  void Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags) {
    irStream << mValue;
    irStream.WriteWString(std::wstring_view(mName.c_str(), mName.size()));
  }
  void Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags) {
    irStream >> mValue;
    const std::wstring lName = irStream.ReadWString();
    mName = lName.c_str();
  }
  void Size(StreamSize& irSize, EnumQRVSourceFlags) {
    irSize.AccumulateIntegers(1);
    irSize.AccumulateString(mName.c_str());
  }
  void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime*, EnumQRVSourceFlags iFlags) {
    Write(irStream, iFlags);
  }
  void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime*, EnumQRVSourceFlags iFlags) {
    Read(irStream, iFlags);
  }
  HRESULT WriteDefnToArchive(CQRVWriteArchive* ipArchive) override {
    HRESULT hr = ipArchive->WriteLong(mValue);
    return FAILED(hr) ? hr : ipArchive->WriteString(mName.c_str());
  }
  HRESULT ReadDefnFromArchive(CQRVReadArchive* ipArchive) override {
    HRESULT hr = ipArchive->ReadLong(mValue);
    return FAILED(hr) ? hr : ipArchive->ReadString(mName);
  }
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime*, EnumQRVXMLFlags,
                   const wchar_t* ipTag, IDispatch**, bool) {
    CComPtr<IDispatch> lElement;
    HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, L"v", CComVariant(mValue));
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lElement, L"n", CComVariant(mName.c_str()));
    return hr;
  }
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime*, EnumQRVXMLFlags, const wchar_t*,
                  IDispatch**, bool, bool) {
    return hReadAttributes(ipContext, ipNode);
  }
  HRESULT LoadItemFromXML(MSXML20::IXMLDOMNode* ipNode, ICQRVXMLContext* ipContext) {
    return hReadAttributes(ipContext, ipNode);
  }
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime*, EnumQRVXMLFlags, const wchar_t*, bool iFirst) {
    if (!iFirst) ioText += L',';
    ioText += L"{\"v\":" + std::to_wstring(mValue) + L"}";
  }
  HRESULT get_ObjectTypeID(EnumQRVObjectType* opType, GUID* opID) {
    *opType = QrvTypeFilter;
    *opID = mID;
    return mID == GUID_NULL ? E_FAIL : S_OK;
  }

  int mValue = 0;
  KBase::String mName;
  GUID mID = GUID_NULL;
  int mClears = 0;
  bool mFailCopy = false;
  VisitCode mVisitAnswer = VISIT_CONTINUE;

 private:
  HRESULT hReadAttributes(ICQRVXMLContext* ipContext, IDispatch* ipNode) {
    CComVariant lValue;
    HRESULT hr = ipContext->GetTypedAttribute(ipNode, L"v", VT_I4, &lValue);
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    mValue = lValue.lVal;
    CComVariant lName;
    hr = ipContext->GetAttribute(ipNode, L"n", &lName);
    if (FAILED(hr)) return hr;
    mName = lName.vt == VT_BSTR && lName.bstrVal != nullptr ? lName.bstrVal : L"";
    return S_OK;
  }
};

const KGenerics::SemanticTag kTag = 4344;

typedef CQRVSecondClassCollectionNormal<ITestItem, TestItem, &IID_IQRVStatement, ICTestItem, &IID_ICQRVStatement,
                                        ITestItems, &IID_IQRVStatements, ICTestItems, &IID_ICQRVStatements, kTag>
    NormalItems;
typedef CQRVSecondClassCollectionNamed<ITestItem, TestItem, &IID_IQRVStatement, ICTestItem, &IID_ICQRVStatement,
                                       ITestItems, &IID_IQRVStatements, ICTestNamedItems, &IID_ICQRVStatements, kTag>
    NamedItems;

// The records of one log category while it lives.
class LogSink : public KLog::Sink {
 public:
  explicit LogSink(const char* ipCategory) : mCategory(ipCategory) { KLog::AddSink(this); }
  ~LogSink() override { KLog::RemoveSink(this); }
  void Write(const KLog::Record& irRecord) override {
    if (mCategory == irRecord.mpCategory) {
      mCodes.push_back(irRecord.mCode);
      mTexts.push_back(irRecord.mpText);
    }
  }
  std::string mCategory;
  std::vector<HRESULT> mCodes;
  std::vector<std::string> mTexts;
};

// A state half that also answers its project, as a copy needs.
class CollectionOwnerState : public QRVObjectTesting::StateObjectDouble {
 public:
  using StateObjectDouble::StateObjectDouble;
  HRESULT get_ProjectID(GUID* opID) override { return *opID = GUID{0x100, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}}, S_OK; }
  // Rights are granted unless a test refuses them; the rights asked are noted.
  HRESULT CheckAccess(IQRVUserRuntime*, int iRights, bool, bool, bool* opDenied) override {
    mRightsAsked |= iRights;
    if (opDenied != nullptr) *opDenied = FAILED(mAccessAnswer);
    return mAccessAnswer;
  }
  HRESULT mAccessAnswer = S_OK;
  int mRightsAsked = 0;
};

// A stand-alone object (folder: no embedded objects or prompts) with one
// reference, and collections in its buffer.
class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.mpContentSource = &mContent;
    mOwner.mpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    mOwner.mpState = new (mOwner.mpBuffer) CollectionOwnerState(mOwner.mpBuffer, &mServer);
    CComObjectFirstClass<QRVObjectTesting::TestObject>::CreateInstance(&mOwner.mpObject, mOwner.mpState);
    mOwner.mpObject->SetType(QrvTypeFolder);
    mOwner.mpObject->LeanObjectInit();
    mOwner.mpObject->AddRef();
  }
  void TearDown() override {
    mOwner.mpObject->Release();
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }
  CQRVObjectInfo* Owner() { return mOwner.mpObject; }
  template <class C>
  C* Make() {
    return new (Owner()->GetBuffer()) CComSubjectObject<C>(Owner());
  }
  // Items with the given names, valued 1, 2, ... in order.
  template <class C>
  C* MakeFilled(std::initializer_list<const wchar_t*> iNames) {
    C* lpItems = Make<C>();
    int lValue = 0;
    for (const wchar_t* lpName : iNames) {
      TestItem* lpItem = decltype(lpItems->mItems)::AddAtBack(lpItems);
      lpItem->mValue = ++lValue;
      lpItem->mName = lpName;
    }
    return lpItems;
  }
  long OwnerCount() {
    mOwner.mpObject->AddRef();
    return static_cast<long>(mOwner.mpObject->Release());
  }
  int OwnerState() { return mOwner.mpObject->GetState(); }
  void CleanState() { mOwner.mpObject->SetState(OwnerState() & ~0x1F00); }

  CQRVContentServer mContent;
  QRVObjectTesting::LocalObjectServer mServer;
  QRVObjectTesting::StandAloneObject mOwner;
  CollectionOwnerState* State() { return static_cast<CollectionOwnerState*>(mOwner.mpState); }
};

}  // namespace objectutil_test
