// The object info XML of a stand-alone object with an embedded member: the
// "mi" document written, read back field by field, the minimal mode, the
// reference ids, the identity and rights the reader guards, the read right the
// public writer asks, and documents that do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "KDataType/Binary.h"
#include "LeanHolders/ConcreteElementServices.h"
#include "QRVComments/QRVComments.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVUser/ObjectSecurity.h"
#include "QRVUserRuntime/AccessRights.h"
#include "QRVUserRuntime/UserRuntime.h"
#include "ReferenceObjectDouble.h"
#include "XMLDOM/XMLDOM.h"

namespace objectinfoxml_test {
namespace {

using QRVObjectTesting::RefID;

const HRESULT kInvalidID = QRV_HR(0x8004102A);
const HRESULT kWrongType = QRV_HR(0x80041105);
const HRESULT kDenied = QRV_HR(0x80041B0D);
const HRESULT kXMLLoad = QRV_HR(0x800411A0);
const HRESULT kAttributeExpected = QRV_HR(0x80041ABD);
const HRESULT kSyntax = QRV_HR(0x80043038);
constexpr int kMinimal = 0x400000;
constexpr int kControl = 32;

std::wstring IDText(unsigned iID) { return KBase::Guid2String(RefID(iID)).c_str(); }

std::wstring NodeXML(IDispatch* ipNode) {
  if (ipNode == nullptr) return L"";
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  ipNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode.p));
  CComBSTR lText;
  lNode->get_xml(&lText.m_str);
  return lText.m_str != nullptr ? std::wstring(lText.m_str) : L"";
}

// A class whose definition is one number and, in the container, a reference
// to its embedded member carrying the member's whole document.
class InfoObject : public QRVObjectTesting::TestObject {
 public:
  explicit InfoObject(CQRVObjectBase* ipBase) : TestObject(ipBase) {}
  HRESULT SaveDefnToXMLDOM(ICQRVXMLContext* ipContext, int, int, int) override {
    CComPtr<IDispatch> lDef;
    HRESULT hr = ipContext->CreateChildOfCurrent(L"v", &lDef.p);
    if (SUCCEEDED(hr)) hr = ipContext->SetAttribute(lDef, L"n", CComVariant(mValue));
    if (FAILED(hr) || mpMember == nullptr) return hr;
    CComPtr<IDispatch> lReference;
    hr = mpMember->SaveRefToXMLDOM(ipContext, QrvSourceDefn | QrvSourceBrowser, &lReference.p);
    if (FAILED(hr) || lReference.p == nullptr) return hr;
    return ipContext->AppendChild(lDef, lReference);
  }
  HRESULT LoadDefnFromXMLDOM(ICQRVXMLContext* ipContext, int) override {
    CComPtr<IDispatch> lDocument;
    HRESULT hr = ipContext->get_CurrentNode(&lDocument.p);
    if (FAILED(hr)) return hr;
    CComPtr<IDispatch> lDef;
    hr = ipContext->FindChildElement(lDocument, L"v", &lDef.p);
    if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
    CComVariant lValue;
    hr = ipContext->GetTypedAttribute(lDef, L"n", VT_I4, &lValue);
    if (hr == S_OK) mValue = lValue.lVal;
    return FAILED(hr) ? hr : S_OK;
  }
  int mValue = 0;
  CQRVObjectInfo* mpMember = nullptr;
};
using Wrapped = CComObjectFirstClass<InfoObject>;

// A session runtime with the internal face, a user and a metadata locale.
class InfoRuntime : public CQRVUserRuntime, public ICQRVUserRuntime {
 public:
  BEGIN_COM_MAP(InfoRuntime)
    COM_INTERFACE_ENTRY(IQRVUserRuntime)
    COM_INTERFACE_ENTRY(ICQRVUserRuntime)
  END_COM_MAP()
  HRESULT get_Locale2(const GUID&, EnumQRVLocaleFor, int* opLocale) override {
    *opLocale = mLocale;
    return S_OK;
  }
  int mLocale = 1033;
};

// An object server that finds the folders the test made.
class FolderServer : public QRVObjectTesting::LocalObjectServer {
 public:
  HRESULT FindObject(GUID* ipID, EnumQRVObjectType, int, IQRVUserRuntime*, int, int,
                     ICQRVObjectInfo** oppObject) override {
    *oppObject = nullptr;
    for (CQRVObjectInfo* lpFolder : mFolders) {
      if (lpFolder->getID() == *ipID) {
        *oppObject = static_cast<ICQRVObjectInfo*>(lpFolder);
        (*oppObject)->AddRef();
        return S_OK;
      }
    }
    return E_FAIL;
  }
  std::vector<CQRVObjectInfo*> mFolders;
};

class ObjectInfoXMLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.SetContentSource(&mContent);
    mServer.mIsProjectSource = true;
    mServer.mProjectID = RefID(0x100);
    for (int lLocale : {1031, 1033, 1036}) mServer.mMetadataLocales.Add(lLocale);
    mServer.mMetadataLocales.SetPrimary(1033);
    ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
    mContext = NewContext();
    CComObject<InfoRuntime>::CreateInstance(&mpRuntime);
    mpRuntime->AddRef();
    mpRuntime->mUserID = RefID(0x500);
    // The fixture's user may do anything unless a test says otherwise.
    mpRuntime->mPrivileges.insert(CQRVUserRuntime::kBypassAccessChecks);
    ASSERT_EQ(S_OK, mContext->put_UserRuntime(static_cast<IQRVUserRuntime*>(mpRuntime)));
    mpObject = Fixture(1);
  }
  void TearDown() override {
    mContext.Release();
    for (Wrapped* lpObject : mObjects) lpObject->Release();
    mpRuntime->Release();
    EXPECT_EQ(mServer.mReferences, 0);
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }

  CComPtr<ICQRVXMLContext> NewContext() {
    CComPtr<ICQRVXMLContext> lContext;
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                     reinterpret_cast<void**>(&lContext.p)));
    return lContext;
  }

  Wrapped* Container(unsigned iID) {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    auto* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, &mServer);
    Wrapped* lpObject = nullptr;
    Wrapped::CreateInstance(&lpObject, lpState);
    lpObject->SetType(QrvTypeReportDefinition);
    lpObject->SetID(RefID(iID));
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpObject->SetState(lpObject->GetState() | QrvStateTotalObjectLoaded);
    Normal(lpObject)->mPrimaryLocale = 1033;
    mObjects.push_back(lpObject);
    return lpObject;
  }
  Wrapped* Member(Wrapped* ipContainer, unsigned iID) {
    auto* lpState = new (ipContainer->GetBuffer()) CQRVObjectEmbedded(ipContainer);
    Wrapped* lpMember = nullptr;
    Wrapped::CreateInstance(&lpMember, lpState);
    lpMember->SetType(QrvTypeMetric);
    lpMember->SetID(RefID(iID));
    lpMember->LeanObjectInit();
    lpMember->SetState(lpMember->GetState() | QrvStateTotalObjectLoaded | QrvStateEmbedded);
    Normal(ipContainer)->mEmbeddedFolderPtr->GetMembers().push_back(lpMember);
    ipContainer->SetState(ipContainer->GetState() | QrvStateContainer);
    ipContainer->mpMember = lpMember;
    return lpMember;
  }
  static CQRVObjectNormal* Normal(CQRVObjectInfo* ipObject) {
    return static_cast<CQRVObjectNormal*>(ipObject->GetObjectBase());
  }
  static ICQRVObjectInfo* Face(CQRVObjectInfo* ipObject) { return static_cast<ICQRVObjectInfo*>(ipObject); }

  // Names in three locales, a description, an abbreviation, dates, an owner,
  // two comments, one access entry, a definition and one embedded member
  // named in two locales.
  Wrapped* Fixture(unsigned iID) {
    Wrapped* lpObject = Container(iID);
    KBase::Buffer* lpBuffer = lpObject->GetBuffer();
    lpObject->GetMultilingualName().SetTranslationNV(1033, L"Sales", lpBuffer);
    lpObject->GetMultilingualName().SetTranslationNV(1036, L"Ventes", lpBuffer);
    lpObject->GetMultilingualName().SetTranslationNV(1031, L"Umsatz", lpBuffer);
    lpObject->GetMultilingualDescription().SetTranslationNV(1033, L"By \"quarter\"", lpBuffer);
    lpObject->mValue = 7;
    CQRVObjectNormal* lpState = Normal(lpObject);
    lpState->mOwnerID = RefID(0x500);
    lpState->mAbbreviation = L"SL";
    lpState->mIconPath = L"i.png";
    lpState->mCreationTime = 45000.5;
    lpState->mIsHidden = true;
    lpState->mCommentsPtr->Add(L"first");
    lpState->mCommentsPtr->Add(L"second");
    lpState->mSecurityPtr->AddEntry(RefID(0x600), 5, 0);
    Wrapped* lpMember = Member(lpObject, 10);
    lpMember->GetMultilingualName().SetTranslationNV(1033, L"Revenue", lpBuffer);
    lpMember->GetMultilingualName().SetTranslationNV(1036, L"Revenu", lpBuffer);
    lpMember->mValue = 3;
    return lpObject;
  }

  // The object's document written through the fixture's context.
  std::wstring Save(CQRVObjectInfo* ipObject, int iFlags, int iLevel = 0, IDispatch** oppDocument = nullptr) {
    CComPtr<IDispatch> lDocument;
    EXPECT_EQ(S_OK, Face(ipObject)->SaveToXMLDOM(mContext, iFlags, iLevel, 1, -1, &lDocument.p));
    const std::wstring lXML = NodeXML(lDocument);
    if (oppDocument != nullptr) *oppDocument = lDocument.Detach();
    return lXML;
  }
  // A document parsed from text; its root element.
  CComPtr<IDispatch> Parse(const std::wstring& irXML) {
    CComPtr<MSXML20::IXMLDOMDocument2> lDocument;
    EXPECT_EQ(S_OK, XMLDOM::CreateDocument(&lDocument.p));
    VARIANT_BOOL lLoaded = VARIANT_FALSE;
    EXPECT_EQ(S_OK, lDocument->loadXML(irXML.c_str(), &lLoaded));
    EXPECT_TRUE(lLoaded);
    mDocuments.push_back(lDocument);
    CComPtr<MSXML20::IXMLDOMElement> lRoot;
    lDocument->get_documentElement(&lRoot.p);
    return CComPtr<IDispatch>(static_cast<IDispatch*>(lRoot.p));
  }
  // Loads the object from a document through a context of the fixture's user.
  HRESULT LoadThroughContext(CQRVObjectInfo* ipObject, IDispatch* ipDocument, int iFlags) {
    CComPtr<ICQRVXMLContext> lContext = NewContext();
    lContext->put_UserRuntime(static_cast<IQRVUserRuntime*>(mpRuntime));
    lContext->put_CurrentNode(ipDocument);
    return ipObject->LoadFromXMLDOM(lContext, static_cast<EnumQRVSourceFlags>(iFlags), 0);
  }
  // An "mi" document around one info element whose attributes are given.
  std::wstring Document(const std::wstring& irInfoAttributes, const std::wstring& irInfoContent = L"",
                        const std::wstring& irRest = L"") {
    return L"<mi rfd=\"1\"><in><oi id=\"1\" " + irInfoAttributes + L">" + irInfoContent + L"</oi></in>" + irRest +
           L"</mi>";
  }
  std::wstring Identity(unsigned iID = 1, int iType = QrvTypeReportDefinition) {
    return L"did=\"" + IDText(iID) + L"\" tp=\"" + std::to_wstring(iType) + L"\"";
  }
  // Rights of the fixture's user come from the object's access list only.
  void GrantOnly(CQRVObjectInfo* ipObject, int iRights) {
    mpRuntime->mPrivileges.clear();
    Normal(ipObject)->mSecurityPtr->ClearEntries();
    if (iRights != 0) Normal(ipObject)->mSecurityPtr->AddEntry(mpRuntime->mUserID, iRights, 0);
  }
  std::wstring Name(CQRVObjectInfo* ipObject, int iLocale) {
    return ipObject->GetMultilingualName().GetTranslationNV(iLocale).c_str();
  }

  CQRVContentServer mContent;
  FolderServer mServer;
  CComPtr<ICQRVXMLContext> mContext;
  CComObject<InfoRuntime>* mpRuntime = nullptr;
  std::vector<Wrapped*> mObjects;
  std::vector<CComPtr<MSXML20::IXMLDOMDocument2>> mDocuments;
  Wrapped* mpObject = nullptr;
};

// ---------------------------------------------------------------------------
// Documents written

TEST_F(ObjectInfoXMLTest, WholeDocumentHasInfoAccessListAndDefinitionInOrder) {
  const int lFlags = QrvSourceDefn | QrvSourceBrowser | QrvSourceDates | QrvSourceComments | QrvSourceSecurity;
  const std::wstring lXML = Save(mpObject, lFlags);
  const std::wstring lState = std::to_wstring(mpObject->GetState());
  const std::wstring lMemberState = std::to_wstring(mpObject->mpMember->GetState());
  // The embedded member's info goes into the container's information
  // element; its own document refers to it and holds only its definition.
  EXPECT_EQ(lXML,
            L"<mi rfd=\"1\" mnri=\"1\" lcl=\"0\" mxri=\"3\"><in>"
            L"<oi id=\"1\" n=\"Sales\" otc=\"2\" des=\"By &quot;quarter&quot;\" ab=\"SL\" did=\"" + IDText(1) +
                L"\" tp=\"3\" stp=\"768\" sta=\"" + lState +
                L"\" hid=\"1\" mf=\"1\" acg=\"255\" vr=\"00000000000000000000000000000000\" icp=\"i.png\""
                L" ct=\"2023-03-15 12:00:00\" nct=\"2023-03-15 12:00:00\" mdt=\"2023-03-15 12:00:00\""
                L" nmdt=\"2023-03-15 12:00:00\"><ow did=\"" + IDText(0x500) + L"\"/>"
                L"<comments cn=\"2\"><comment>first</comment><comment>second</comment></comments></oi>"
            L"<oi id=\"2\" did=\"" + IDText(0x600) + L"\" tp=\"34\"/>"
            L"<oi id=\"3\" n=\"Revenue\" otc=\"1\" des=\"\" did=\"" + IDText(10) + L"\" tp=\"4\" stp=\"1024\" sta=\"" +
                lMemberState + L"\" hid=\"1\" cont_did=\"" + IDText(1) + L"\" cont_tp=\"3\"/>"
            L"</in>"
            L"<acl cn=\"1\"><ace tp=\"0\" deny=\"0\" inheritable=\"0\" rights=\"5\" trustee=\"2\"/></acl>"
            L"<v n=\"7\"><mt rfd=\"3\"><mi rfd=\"4\" mnri=\"4\" lcl=\"0\" mxri=\"3\"><in/><v n=\"3\"/></mi></mt></v>"
            L"</mi>");
}

TEST_F(ObjectInfoXMLTest, DatesWithoutModificationTimeOrAnyTime) {
  Normal(mpObject)->mCreationTime = 0.0;
  std::wstring lXML = Save(mpObject, QrvSourceDates);
  EXPECT_NE(lXML.find(L"nct=\"1899-12-30 00:00:00\""), std::wstring::npos) << lXML;
  EXPECT_NE(lXML.find(L"nmdt=\"1899-12-30 00:00:00\""), std::wstring::npos) << lXML;
  EXPECT_EQ(lXML.find(L" ct="), std::wstring::npos) << lXML;
  EXPECT_EQ(lXML.find(L" mdt="), std::wstring::npos) << lXML;
}

TEST_F(ObjectInfoXMLTest, ObjectWrittenTwiceHasOneInfoElement) {
  // The writers leave the context's nodes as they found them: the test gives
  // the information element the references write their info into.
  CComPtr<IDispatch> lInformation;
  ASSERT_EQ(S_OK, mContext->CreateDetachedElement(L"in", &lInformation.p));
  ASSERT_EQ(S_OK, mContext->put_InformationNode(lInformation));
  VARIANT_BOOL lNew = VARIANT_TRUE;
  CComPtr<IDispatch> lFirst;
  ASSERT_EQ(S_OK, Face(mpObject->mpMember)->SaveRefToXMLDOM2(mContext, QrvSourceBrowser, &lFirst.p, &lNew));
  EXPECT_EQ(lNew, VARIANT_TRUE);
  CComPtr<IDispatch> lSecond;
  ASSERT_EQ(S_OK, Face(mpObject->mpMember)->SaveRefToXMLDOM2(mContext, QrvSourceBrowser, &lSecond.p, &lNew));
  EXPECT_EQ(lNew, VARIANT_FALSE);
  EXPECT_EQ(NodeXML(lFirst), NodeXML(lSecond));
  EXPECT_EQ(NodeXML(lFirst), L"<mt rfd=\"1\">Revenue</mt>");
  const std::wstring lXML = NodeXML(lInformation);
  EXPECT_EQ(lXML.find(L"<oi "), lXML.rfind(L"<oi ")) << lXML;
  EXPECT_EQ(Face(mpObject)->SaveRefToXMLDOM2(mContext, 0, &lSecond.p, nullptr), E_POINTER);
}

TEST_F(ObjectInfoXMLTest, LevelLimitsNestedDefinitions) {
  // Level 1: no room for a definition.
  std::wstring lXML = Save(mpObject, QrvSourceDefn | QrvSourceBrowser, 1);
  EXPECT_EQ(lXML.find(L"<v "), std::wstring::npos) << lXML;
  // Level 0 on a context of level 0 starts from 30; the definition takes one.
  mContext = NewContext();
  ASSERT_EQ(S_OK, mContext->put_Level(0));
  lXML = Save(mpObject, QrvSourceDefn | QrvSourceBrowser, 0);
  EXPECT_NE(lXML.find(L"<v n=\"7\">"), std::wstring::npos) << lXML;
  int lLevel = 0;
  mContext->get_Level(&lLevel);
  EXPECT_EQ(lLevel, 28);  // 29 for the container, 28 for the member's document
}

TEST_F(ObjectInfoXMLTest, MinimalModeWritesNoRangeLocaleOrInformation) {
  ASSERT_EQ(S_OK, mContext->put_Flags(kMinimal));
  const std::wstring lXML = Save(mpObject, QrvSourceDefn | QrvSourceBrowser | QrvSourceDates);
  EXPECT_EQ(lXML, L"<mi><v n=\"7\"><mt did=\"" + IDText(10) + L"\" tp=\"4\"/></v></mi>");
  // The reference element registered itself: the member is known now.
  int lRefID = 0;
  EXPECT_EQ(S_OK, mContext->LookupObject(RefID(10), &lRefID, nullptr));
}

TEST_F(ObjectInfoXMLTest, ShortInfoAndBareReferences) {
  ASSERT_EQ(S_OK, mContext->put_LongProperty(QrvXMLContextLongPropertyDocumentXMLFlags, 0x400));
  const std::wstring lXML = Save(mpObject, QrvSourceDefn | QrvSourceBrowser);
  EXPECT_EQ(lXML.find(L"des="), std::wstring::npos) << lXML;
  EXPECT_EQ(lXML.find(L"stp="), std::wstring::npos) << lXML;
  EXPECT_NE(lXML.find(L"<mt rfd=\"2\"/>"), std::wstring::npos) << lXML;
}

TEST_F(ObjectInfoXMLTest, ObjectWithoutParentHasNoAncestors) {
  CComPtr<IDispatch> lTop;
  EXPECT_EQ(S_OK, Face(mpObject)->SaveParentToXMLDOM(mContext, QrvSourceBrowser, &lTop.p));
  EXPECT_EQ(lTop.p, nullptr);
  const std::wstring lXML = Save(mpObject, QrvSourceBrowser | 0x10000000);
  EXPECT_NE(lXML.find(L"<as/>"), std::wstring::npos) << lXML;
}

TEST_F(ObjectInfoXMLTest, AncestorsRunFromTheRootToTheObject) {
  Wrapped* lpRoot = Container(0x30);
  lpRoot->SetType(QrvTypeFolder);
  lpRoot->GetMultilingualName().SetTranslationNV(1033, L"Root", lpRoot->GetBuffer());
  Wrapped* lpParent = Container(0x31);
  lpParent->SetType(QrvTypeFolder);
  lpParent->GetMultilingualName().SetTranslationNV(1033, L"Reports", lpParent->GetBuffer());
  Normal(lpParent)->mParentID = RefID(0x30);
  Normal(mpObject)->mParentID = RefID(0x31);
  mServer.mFolders = {lpRoot, lpParent};
  const int lFlags = QrvSourceBrowser | 0x10000000 | 0x8000000;
  const std::wstring lXML = Save(mpObject, lFlags);
  EXPECT_NE(lXML.find(L"<as><a><fd rfd=\"3\">Root</fd><a><fd rfd=\"2\">Reports</fd>"
                      L"<a><rpt rfd=\"1\">Sales</rpt></a></a></a></as>"),
            std::wstring::npos)
      << lXML;
  // Without the include-me bit the chain ends with the parent.
  mContext = NewContext();
  const std::wstring lWithout = Save(mpObject, QrvSourceBrowser | 0x10000000);
  EXPECT_NE(lWithout.find(L"<as><a><fd rfd=\"3\">Root</fd><a><fd rfd=\"2\">Reports</fd></a></a></as>"),
            std::wstring::npos)
      << lWithout;
  mServer.mFolders.clear();
}

TEST_F(ObjectInfoXMLTest, ArgumentsAreChecked) {
  CComPtr<IDispatch> lElement;
  EXPECT_EQ(Face(mpObject)->SaveToXMLDOM(mContext, 0, 0, 1, -1, nullptr), E_POINTER);
  EXPECT_EQ(Face(mpObject)->SaveToXMLDOM(static_cast<ICQRVXMLContext*>(nullptr), 0, 0, 1, -1, &lElement.p),
            E_INVALIDARG);
  EXPECT_EQ(mpObject->SaveToXMLDOM(static_cast<IQRVXMLContext*>(nullptr), QrvSourceBrowser, 0, 1, -1, &lElement.p),
            E_NOINTERFACE);
  EXPECT_EQ(Face(mpObject)->SaveRefToXMLDOM(nullptr, 0, &lElement.p), E_INVALIDARG);
  EXPECT_EQ(Face(mpObject)->SaveRefToXMLDOM(mContext, 0, nullptr), E_POINTER);
  EXPECT_EQ(Face(mpObject)->SaveInfoToXMLDOM(nullptr, 0, 0, &lElement.p), E_INVALIDARG);
  // No information node: no info element.
  EXPECT_EQ(Face(mpObject)->SaveInfoToXMLDOM(mContext, QrvSourceBrowser, 0, &lElement.p), S_FALSE);
  EXPECT_EQ(lElement.p, nullptr);
  EXPECT_EQ(mpObject->LoadFromXMLDOM(nullptr, QrvSourceBrowser, 0), E_INVALIDARG);
}

// ---------------------------------------------------------------------------
// Read back

TEST_F(ObjectInfoXMLTest, DocumentReadsBackFieldByField) {
  const int lFlags = QrvSourceDefn | QrvSourceBrowser | QrvSourceDates | QrvSourceComments | QrvSourceSecurity;
  CComPtr<IDispatch> lDocument;
  Save(mpObject, lFlags, 0, &lDocument.p);
  // The same object, empty, in another buffer.
  Wrapped* lpCopy = Container(1);
  ASSERT_EQ(S_OK, mContext->put_CurrentNode(lDocument));
  ASSERT_EQ(S_OK, lpCopy->LoadFromXMLDOM(mContext, static_cast<EnumQRVSourceFlags>(lFlags), 0));
  EXPECT_EQ(Name(lpCopy, 1033), L"Sales");
  EXPECT_EQ(std::wstring(lpCopy->GetMultilingualDescription().GetTranslationNV(1033).c_str()), L"By \"quarter\"");
  CQRVObjectNormal* lpState = Normal(lpCopy);
  EXPECT_EQ(std::wstring(lpState->mAbbreviation.c_str()), L"SL");
  EXPECT_EQ(std::wstring(lpState->mIconPath.c_str()), L"i.png");
  EXPECT_TRUE(lpState->mIsHidden);
  int lCount = 0;
  lpState->mCommentsPtr->CountNS(&lCount);
  ASSERT_EQ(lCount, 2);
  EXPECT_EQ(std::wstring(lpState->mCommentsPtr->GetItems()[1]->GetTranslationNV(1033).c_str()), L"second");
  ASSERT_EQ(lpState->mSecurityPtr->GetEntryCount(), 1);
  GUID lTrustee = GUID_NULL;
  int lGranted = 0;
  int lDenied = 0;
  lpState->mSecurityPtr->GetEntry(0, lTrustee, lGranted, lDenied);
  EXPECT_EQ(lTrustee, RefID(0x600));
  EXPECT_EQ(lGranted, 5);
  EXPECT_EQ(lpCopy->mValue, 7);
  EXPECT_NE(lpCopy->GetState() & QrvStateBrowserLoaded, 0);
  EXPECT_NE(lpCopy->GetState() & 0x200, 0);
}

TEST_F(ObjectInfoXMLTest, PropertiesAndPromptInstancesWriteAndReadBack) {
  Wrapped* lpObject = Container(2);
  KBase::Buffer* lpBuffer = lpObject->GetBuffer();
  CPropertiesCollection& lrProperties = lpObject->GetPropertyGroupValue()->GetProperties();
  lrProperties.insert(RefID(0x800), 1, true, CComVariant(5), lpBuffer);
  lrProperties.insert(RefID(0x801), 2, true, CComVariant(L"x"), lpBuffer);
  CQRVPromptInstances* lpInstances = nullptr;
  ASSERT_EQ(lpObject->GetPromptInstancesC(&lpInstances, false, true), S_OK);
  KCOMShared::CQRVReferenceKey lKey(RefID(0x900), QrvTypePrompt, GUID_NULL, QrvReferenceStrong);
  CQRVPromptInstance* lpInstance = lpInstances->MakeInstance(lKey, 2);
  lpInstances->AttachInstance(lpInstance);
  static_cast<ICQRVPrompts*>(lpInstances)->Release();

  const int lFlags = QrvSourceDefn | QrvSourceBrowser | QrvSourceProperties;
  CComPtr<IDispatch> lDocument;
  const std::wstring lXML = Save(lpObject, lFlags, 0, &lDocument.p);
  EXPECT_NE(lXML.find(L"><prs cn=\"2\"><pr psi=\"" + IDText(0x800) + L"\" pri=\"1\" dt=\"3\" v=\"5\"/><pr psi=\"" +
                      IDText(0x801) + L"\" pri=\"2\" dt=\"8\" v=\"x\"/></prs></oi>"),
            std::wstring::npos)
      << lXML;
  EXPECT_NE(lXML.find(L"<prompt_instances cn=\"1\"><prompt_instance did=\"" + IDText(0x900) +
                      L"\" ql=\"0\" pt=\"2\"/></prompt_instances>"),
            std::wstring::npos)
      << lXML;
  // Without the properties part the info element has no "prs".
  EXPECT_EQ(Save(lpObject, QrvSourceDefn | QrvSourceBrowser).find(L"<prs"), std::wstring::npos);

  Wrapped* lpCopy = Container(2);
  ASSERT_EQ(S_OK, mContext->put_CurrentNode(lDocument));
  ASSERT_EQ(S_OK, lpCopy->LoadFromXMLDOM(mContext, static_cast<EnumQRVSourceFlags>(lFlags), 0));
  EXPECT_TRUE(lpCopy->GetPropertyGroupValue()->GetProperties() == lrProperties);
  CQRVPromptInstances* lpRead = nullptr;
  ASSERT_EQ(lpCopy->GetPromptInstancesC(&lpRead, false, false), S_OK);
  ASSERT_NE(lpRead, nullptr);
  EXPECT_EQ(lpRead->Count(), 1);
  EXPECT_NE(lpRead->SearchInstance(RefID(0x900)), nullptr);
  static_cast<ICQRVPrompts*>(lpRead)->Release();
}

TEST_F(ObjectInfoXMLTest, StateHalfFieldsRead) {
  Wrapped* lpObject = Container(1);
  const std::wstring lThumbnail = L"AQID";  // bytes 1 2 3
  CComPtr<IDispatch> lDocument =
      Parse(Document(Identity() + L" n=\"Neu\" ab=\"NB\" hid=\"1\" ext_type=\"5\" vwm=\"9\" icp=\"x.png\" thumbnail=\"" +
                         lThumbnail + L"\" cjc=\"why\"",
                     L"<comments cn=\"1\"><comment>a</comment><comment>b</comment><comment>c</comment></comments>"));
  ASSERT_EQ(S_OK, LoadThroughContext(lpObject, lDocument, QrvSourceBrowser));
  CQRVObjectNormal* lpState = Normal(lpObject);
  EXPECT_EQ(Name(lpObject, 1033), L"Neu");
  EXPECT_EQ(std::wstring(lpState->mAbbreviation.c_str()), L"NB");
  EXPECT_TRUE(lpState->mIsHidden);
  EXPECT_EQ(static_cast<int>(lpState->mExtendedType), 5);
  EXPECT_EQ(static_cast<int>(lpState->mViewMedia), 9);
  EXPECT_EQ(std::wstring(lpState->mIconPath.c_str()), L"x.png");
  // "cn" says one, three children are there: three are read.
  EXPECT_EQ(lpState->mCommentsPtr->GetItems().size(), 3u);
  ASSERT_NE(lpState->mThumbnailPtr, nullptr);
  EXPECT_EQ(lpState->mThumbnailPtr->GetSize(), 3u);
  int lJournal = 0;
  lpState->mChangeJournalCommentsPtr->CountNS(&lJournal);
  EXPECT_EQ(lJournal, 1);

  // "cn"="0" empties the comments; an empty thumbnail removes it.
  lDocument = Parse(Document(Identity() + L" thumbnail=\"\"", L"<comments cn=\"0\"><comment>z</comment></comments>"));
  ASSERT_EQ(S_OK, LoadThroughContext(lpObject, lDocument, QrvSourceBrowser));
  EXPECT_TRUE(lpState->mCommentsPtr->GetItems().empty());
  EXPECT_TRUE(lpState->mThumbnailPtr == nullptr || lpState->mThumbnailPtr->GetSize() == 0);
}

TEST_F(ObjectInfoXMLTest, InfoWithoutIdIsAcceptedWithoutTypeRefused) {
  Wrapped* lpObject = Container(1);
  EXPECT_EQ(S_OK, LoadThroughContext(lpObject, Parse(Document(L"tp=\"3\" n=\"Only\"")), QrvSourceBrowser));
  EXPECT_EQ(Name(lpObject, 1033), L"Only");
  EXPECT_EQ(LoadThroughContext(lpObject, Parse(Document(L"did=\"" + IDText(1) + L"\"")), QrvSourceBrowser),
            kWrongType);
}

// The reference id of the document is a 32-bit integer: an id above 32767
// finds its own info, not the one its low 16 bits would name.
TEST_F(ObjectInfoXMLTest, LargeReferenceIdFindsItsOwnInfo) {
  Wrapped* lpObject = Container(1);
  const std::wstring lXML = L"<mi rfd=\"40000\"><in>"
                            L"<oi id=\"-25536\" " + Identity() + L" n=\"Wrong\"/>"
                            L"<oi id=\"40000\" " + Identity() + L" n=\"Right\"/>"
                            L"</in></mi>";
  // Through a context that did not write it, and through one that did.
  ASSERT_EQ(S_OK, lpObject->LoadFromXMLDOM(Parse(lXML), QrvSourceBrowser, 0));
  EXPECT_EQ(Name(lpObject, 1033), L"Right");

  Wrapped* lpOther = Container(2);
  lpOther->GetMultilingualName().SetTranslationNV(1033, L"Other", lpOther->GetBuffer());
  ASSERT_EQ(S_OK, mContext->put_NextRefID(40000));
  CComPtr<IDispatch> lDocument;
  Save(lpOther, QrvSourceBrowser, 0, &lDocument.p);
  EXPECT_EQ(NodeXML(lDocument).substr(0, 17), L"<mi rfd=\"40000\" m");
  Wrapped* lpCopy = Container(2);
  ASSERT_EQ(S_OK, mContext->put_CurrentNode(lDocument));
  ASSERT_EQ(S_OK, lpCopy->LoadFromXMLDOM(mContext, QrvSourceBrowser, 0));
  EXPECT_EQ(Name(lpCopy, 1033), L"Other");
}

// ---------------------------------------------------------------------------
// Refusals and documents that do not fit

TEST_F(ObjectInfoXMLTest, DocumentsThatDoNotFitAreRefused) {
  struct Case {
    const char* mName;
    std::wstring mXML;
    int mFlags;
    HRESULT mExpected;
  } const lCases[] = {
      {"other id", Document(Identity(2)), QrvSourceBrowser, kInvalidID},
      {"id that is no GUID", Document(L"did=\"nope\" tp=\"3\""), QrvSourceBrowser, kInvalidID},
      {"other type", Document(Identity(1, 4)), QrvSourceBrowser, kWrongType},
      {"type that is no integer", Document(L"tp=\"x\""), QrvSourceBrowser, DISP_E_TYPEMISMATCH},
      {"new owner that is no GUID", Document(Identity() + L" new_owner=\"{bad\""), QrvSourceBrowser, kInvalidID},
      {"comments without count", Document(Identity(), L"<comments><comment>a</comment></comments>"),
       QrvSourceBrowser, kXMLLoad},
      {"comments without children", Document(Identity(), L"<comments cn=\"2\"/>"), QrvSourceBrowser, kXMLLoad},
      {"reference id that is no integer", L"<mi rfd=\"one\"/>", QrvSourceBrowser, DISP_E_TYPEMISMATCH},
      {"entry without rights", Document(Identity(), L"", L"<acl><ace tp=\"0\" deny=\"0\" inheritable=\"0\" trustee=\"1\"/></acl>"),
       QrvSourceSecurity, kAttributeExpected},
      {"entry of an unknown trustee", Document(Identity(), L"",
                                               L"<acl><ace tp=\"0\" rights=\"1\" deny=\"0\" inheritable=\"0\" trustee=\"9\"/></acl>"),
       QrvSourceSecurity, E_INVALIDARG},
      {"entry that is text", Document(Identity(), L"", L"<acl>text</acl>"), QrvSourceSecurity, E_NOINTERFACE},
      {"property value not of its type",
       Document(Identity(), L"<prs cn=\"1\"><pr psi=\"" + IDText(0x800) + L"\" pri=\"1\" dt=\"11\" v=\"x\"/></prs>"),
       QrvSourceProperties, DISP_E_TYPEMISMATCH},
      {"property values other than counted", Document(Identity(), L"<prs cn=\"5\"/>"), QrvSourceProperties, kSyntax},
      {"prompt instance without prompt",
       Document(Identity(), L"", L"<prompt_instances cn=\"1\"><prompt_instance pt=\"1\"/></prompt_instances>"),
       QrvSourceDefn, kSyntax},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    Wrapped* lpObject = Container(1);
    const HRESULT hr = LoadThroughContext(lpObject, Parse(c.mXML), c.mFlags);
    if (c.mExpected == DISP_E_TYPEMISMATCH)
      EXPECT_TRUE(FAILED(hr));
    else
      EXPECT_EQ(hr, c.mExpected);
    EXPECT_EQ(Name(lpObject, 1033), L"");
  }
}

TEST_F(ObjectInfoXMLTest, OwnerAndAccessListNeedControl) {
  struct Case {
    const char* mName;
    int mRights;
    HRESULT mExpected;
  } const lCases[] = {
      {"read and write only", QrvAccessRightReadFlag | QrvAccessRightWriteFlag, kDenied},
      {"control", kControl | QrvAccessRightReadFlag, S_OK},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    // The new owner.
    Wrapped* lpObject = Container(1);
    GrantOnly(lpObject, c.mRights);
    HRESULT hr = LoadThroughContext(lpObject, Parse(Document(Identity() + L" new_owner=\"" + IDText(0x700) + L"\"")),
                                    QrvSourceBrowser);
    EXPECT_EQ(hr, c.mExpected);
    EXPECT_EQ(Normal(lpObject)->mOwnerID == RefID(0x700), c.mExpected == S_OK);
    // The access list, replaced.
    hr = LoadThroughContext(lpObject,
                            Parse(Document(Identity(), L"", L"<acl overwrite=\"1\"><ace tp=\"0\" rights=\"255\" deny=\"0\""
                                                            L" inheritable=\"0\" trustee=\"1\"/></acl>")),
                            QrvSourceSecurity);
    EXPECT_EQ(hr, c.mExpected);
    GUID lTrustee = GUID_NULL;
    int lGranted = 0;
    int lDenied = 0;
    ASSERT_EQ(Normal(lpObject)->mSecurityPtr->GetEntryCount(), 1);
    Normal(lpObject)->mSecurityPtr->GetEntry(0, lTrustee, lGranted, lDenied);
    EXPECT_EQ(lTrustee == RefID(1), c.mExpected == S_OK);
  }
}

TEST_F(ObjectInfoXMLTest, AccessListAppendsUnlessOverwritten) {
  const std::wstring lEntry = L"<ace tp=\"0\" rights=\"4\" deny=\"1\" inheritable=\"0\" trustee=\"1\"/>";
  Wrapped* lpObject = Container(1);
  Normal(lpObject)->mSecurityPtr->AddEntry(RefID(0x800), 1, 0);
  ASSERT_EQ(S_OK, LoadThroughContext(lpObject, Parse(Document(Identity(), L"", L"<acl>" + lEntry + L"</acl>")),
                                     QrvSourceSecurity));
  ASSERT_EQ(Normal(lpObject)->mSecurityPtr->GetEntryCount(), 2);
  GUID lTrustee = GUID_NULL;
  int lGranted = 0;
  int lDenied = 0;
  Normal(lpObject)->mSecurityPtr->GetEntry(1, lTrustee, lGranted, lDenied);
  EXPECT_EQ(lGranted, 0);
  EXPECT_EQ(lDenied, 4);
  ASSERT_EQ(S_OK, LoadThroughContext(lpObject,
                                     Parse(Document(Identity(), L"", L"<acl overwrite=\"1\">" + lEntry + L"</acl>")),
                                     QrvSourceSecurity));
  EXPECT_EQ(Normal(lpObject)->mSecurityPtr->GetEntryCount(), 1);
}

// An element carries either an allow or a deny mask: an entry holding both
// travels as two elements and comes back as the one entry it was.
TEST_F(ObjectInfoXMLTest, EntryWithGrantedAndDeniedRightsKeepsBoth) {
  CQRVObjectSecurity* lpSecurity = Normal(mpObject)->mSecurityPtr;
  lpSecurity->ClearEntries();
  lpSecurity->AddEntry(RefID(0x600), 5, 8);
  CComPtr<IDispatch> lDocument;
  const std::wstring lXML = Save(mpObject, QrvSourceBrowser | QrvSourceSecurity, 0, &lDocument.p);
  EXPECT_NE(lXML.find(L"<acl cn=\"2\"><ace tp=\"0\" deny=\"0\" inheritable=\"0\" rights=\"5\" trustee=\"2\"/>"
                      L"<ace tp=\"0\" deny=\"1\" inheritable=\"0\" rights=\"8\" trustee=\"2\"/></acl>"),
            std::wstring::npos)
      << lXML;
  lpSecurity->ClearEntries();
  ASSERT_EQ(S_OK, LoadThroughContext(mpObject, Parse(lXML), QrvSourceSecurity));
  ASSERT_EQ(lpSecurity->GetEntryCount(), 1);
  GUID lTrustee = GUID_NULL;
  int lGranted = 0;
  int lDenied = 0;
  lpSecurity->GetEntry(0, lTrustee, lGranted, lDenied);
  EXPECT_EQ(lTrustee, RefID(0x600));
  EXPECT_EQ(lGranted, 5);
  EXPECT_EQ(lDenied, 8);
}

// Whatever goes beyond the browser part needs the read right of the caller.
TEST_F(ObjectInfoXMLTest, PublicWriterAsksReadBeyondTheBrowserPart) {
  struct Case {
    const char* mName;
    int mFlags;
    int mRights;
    HRESULT mExpected;
  } const lCases[] = {
      {"browser with browse", QrvSourceBrowser, 1, S_OK},
      {"dates with browse", QrvSourceBrowser | QrvSourceDates, 1, kDenied},
      {"comments with browse", QrvSourceComments, 1, kDenied},
      {"security with browse", QrvSourceSecurity, 1, kDenied},
      {"owner with browse", 0x4000000, 1, kDenied},
      {"definition with browse", QrvSourceDefn, 1, kDenied},
      {"security with read", QrvSourceSecurity, 1 | QrvAccessRightReadFlag, S_OK},
  };
  IQRVXMLContext* lpPublic = reinterpret_cast<IQRVXMLContext*>(static_cast<IUnknown*>(mContext.p));
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    GrantOnly(mpObject, c.mRights);
    CComPtr<IDispatch> lDocument;
    EXPECT_EQ(mpObject->SaveToXMLDOM(lpPublic, static_cast<EnumQRVSourceFlags>(c.mFlags), 0, 1, -1, &lDocument.p),
              c.mExpected);
    EXPECT_EQ(lDocument.p != nullptr, c.mExpected == S_OK);
  }
}

// "relative_id" only for a prompt whose stored relative id is
// not the null GUID; get_RelativeID's fallback to the own id does not count.
TEST_F(ObjectInfoXMLTest, RelativeIdOnlyForAPromptWithOne) {
  Wrapped* lpStandAlone = Container(20);
  lpStandAlone->SetType(QrvTypePrompt);
  Wrapped* lpHolder = Container(21);
  Wrapped* lpWithout = Member(lpHolder, 22);
  lpWithout->SetType(QrvTypePrompt);
  Wrapped* lpWith = Member(lpHolder, 23);
  lpWith->SetType(QrvTypePrompt);
  static_cast<CQRVObjectEmbedded*>(lpWith->GetObjectBase())->mRelativeID = RefID(0x777);
  Wrapped* lpMetric = Member(lpHolder, 24);
  static_cast<CQRVObjectEmbedded*>(lpMetric->GetObjectBase())->mRelativeID = RefID(0x778);
  struct Case {
    const char* mName;
    CQRVObjectInfo* mpObject;
    bool mWritten;
  } const lCases[] = {
      {"stand-alone prompt", lpStandAlone, false},
      {"embedded prompt without relative id", lpWithout, false},
      {"embedded prompt with relative id", lpWith, true},
      {"embedded metric with relative id", lpMetric, false},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    mContext = NewContext();
    mContext->put_UserRuntime(static_cast<IQRVUserRuntime*>(mpRuntime));
    const std::wstring lXML = Save(c.mpObject, QrvSourceBrowser);
    EXPECT_EQ(lXML.find(L"relative_id=") != std::wstring::npos, c.mWritten) << lXML;
    if (c.mWritten) EXPECT_NE(lXML.find(L"relative_id=\"" + IDText(0x777) + L"\""), std::wstring::npos) << lXML;
  }
}

TEST_F(ObjectInfoXMLTest, LoadFromStringReadsTheTextArchive) {
  CComBSTR lGarbage(L"not an archive");
  EXPECT_TRUE(FAILED(Face(mpObject)->LoadFromString(lGarbage)));
  EXPECT_TRUE(FAILED(Face(mpObject)->LoadFromString(nullptr)));
}

}  // namespace
}  // namespace objectinfoxml_test
