// The light XML and JSON forms of a stand-alone object with embedded members:
// the documents written, the header read back, the identity and rights the
// reader guards, the read right the public writers ask, and input that does
// not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KBase/Conversions.h"
#include "KDataType/Binary.h"
#include "KLog/LogRouter.h"
#include "KResource/ResourceBundle.h"
#include "LeanHolders/ConcreteElementServices.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/ClassIds.h"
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

namespace objectlightxml_test {
namespace {

using QRVObjectTesting::RefID;

const HRESULT kSyntax = QRV_HR(0x80043038);
const HRESULT kInvalidID = QRV_HR(0x8004102A);
const HRESULT kWrongType = QRV_HR(0x80041105);
const HRESULT kDenied = QRV_HR(0x80041B0D);
constexpr int kAllTranslations = 0x100;
constexpr int kThumbnail = 0x200;

std::wstring IDText(unsigned iID) { return KBase::Guid2String(RefID(iID)).c_str(); }

// A class with a definition of one number, written under "def".
class DefObject : public QRVObjectTesting::TestObject {
 public:
  explicit DefObject(CQRVObjectBase* ipBase) : TestObject(ipBase) {}
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime*, EnumQRVXMLFlags, BSTR iTag,
                   IDispatch**, bool) override {
    CComPtr<IDispatch> lDef;
    HRESULT hr = ipContext->CreateChildElement(ipNode, iTag, &lDef.p);
    if (FAILED(hr)) return hr;
    return ipContext->SetAttribute(lDef, L"v", CComVariant(mValue));
  }
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime*, EnumQRVXMLFlags, BSTR iTag,
                  IDispatch**, bool, bool) override {
    CComPtr<IDispatch> lDef;
    HRESULT hr = ipContext->FindChildElement(ipNode, iTag, &lDef.p);
    if (hr != S_OK) return FAILED(hr) ? hr : S_OK;
    CComVariant lValue;
    hr = ipContext->GetTypedAttribute(lDef, L"v", VT_I4, &lValue);
    if (hr == S_OK) mValue = lValue.lVal;
    return FAILED(hr) ? hr : S_OK;
  }
  void WriteJSON(std::wstring& irText, CQRVUserRuntime*, EnumQRVXMLFlags, BSTR iTag, bool iFirst, bool) override {
    if (!iFirst) irText += L",";
    irText += L"\"" + std::wstring(iTag) + L"\":{\"v\":" + std::to_wstring(mValue) + L"}";
  }
  int mValue = 0;
};
using Wrapped = CComObjectFirstClass<DefObject>;

// A session runtime with the internal face, a user and a metadata locale.
class LightRuntime : public CQRVUserRuntime, public ICQRVUserRuntime {
 public:
  BEGIN_COM_MAP(LightRuntime)
    COM_INTERFACE_ENTRY(IQRVUserRuntime)
    COM_INTERFACE_ENTRY(ICQRVUserRuntime)
  END_COM_MAP()
  HRESULT get_Locale2(const GUID&, EnumQRVLocaleFor, int* opLocale) override {
    *opLocale = mLocale;
    return S_OK;
  }
  int mLocale = 1033;
};

class ObjectLightXMLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.SetContentSource(&mContent);
    mServer.mIsProjectSource = true;
    mServer.mProjectID = RefID(0x100);
    for (int lLocale : {1031, 1033, 1036}) mServer.mMetadataLocales.Add(lLocale);
    mServer.mMetadataLocales.SetPrimary(1033);
    ASSERT_EQ(S_OK, XMLContext::RegisterClassObjects());
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                                     reinterpret_cast<void**>(&mContext)));
    CComObject<LightRuntime>::CreateInstance(&mpRuntime);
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
    return lpMember;
  }
  static CQRVObjectNormal* Normal(CQRVObjectInfo* ipObject) {
    return static_cast<CQRVObjectNormal*>(ipObject->GetObjectBase());
  }
  // Names in two locales, a description, dates, an owner, a definition and
  // one embedded member named in two locales.
  Wrapped* Fixture(unsigned iID) {
    Wrapped* lpObject = Container(iID);
    KBase::Buffer* lpBuffer = lpObject->GetBuffer();
    lpObject->GetMultilingualName().SetTranslationNV(1033, L"Sales", lpBuffer);
    lpObject->GetMultilingualName().SetTranslationNV(1036, L"Ventes", lpBuffer);
    lpObject->GetMultilingualDescription().SetTranslationNV(1033, L"By \"quarter\"", lpBuffer);
    lpObject->mValue = 7;
    CQRVObjectNormal* lpState = Normal(lpObject);
    lpState->mOwnerID = RefID(0x500);
    lpState->mPrimaryLocale = 1033;
    lpState->mCreationTime = 45000.5;
    lpState->mIsHidden = true;
    Wrapped* lpMember = Member(lpObject, 10);
    lpMember->GetMultilingualName().SetTranslationNV(1033, L"Revenue", lpBuffer);
    lpMember->GetMultilingualName().SetTranslationNV(1036, L"Revenu", lpBuffer);
    lpMember->mValue = 3;
    return lpObject;
  }

  // Three property values in two sets, one access list entry and one dormant
  // prompt instance.
  void AddParts(Wrapped* ipObject) {
    KBase::Buffer* lpBuffer = ipObject->GetBuffer();
    CPropertiesCollection& lrProperties = ipObject->GetPropertyGroupValue()->GetProperties();
    lrProperties.insert(RefID(0x800), 1, true, CComVariant(5), lpBuffer);
    lrProperties.insert(RefID(0x800), 2, true, CComVariant(L"a<\"b"), lpBuffer);
    lrProperties.insert(RefID(0x801), 7, true, CComVariant(2.5), lpBuffer);
    Normal(ipObject)->mSecurityPtr->AddEntry(RefID(0x501), 5, 2);
    CQRVPromptInstances* lpInstances = Instances(ipObject);
    KCOMShared::CQRVReferenceKey lKey(RefID(0x900), QrvTypePrompt, RefID(0x901), QrvTypeReportDefinition, GUID_NULL,
                                      4);
    CQRVPromptInstance* lpInstance = lpInstances->MakeInstance(lKey, 3);
    lpInstances->AttachInstance(lpInstance);
    lpInstance->RestoreReference(RefID(0x900), RefID(0x901), QrvTypeReportDefinition, 4, 3);
    lpInstance->mIsDormant = true;
  }
  static CQRVPromptInstances* Instances(CQRVObjectInfo* ipObject) {
    CQRVPromptInstances* lpInstances = nullptr;
    EXPECT_EQ(ipObject->GetPromptInstancesC(&lpInstances, false, true), S_OK);
    if (lpInstances != nullptr) static_cast<ICQRVPrompts*>(lpInstances)->Release();
    return lpInstances;
  }

  // The object's light XML under a fresh document's root.
  std::wstring Save(CQRVObjectInfo* ipObject, int iFlags, int iXMLFlags, HRESULT iExpected = S_OK) {
    NewDocument(L"<r/>");
    CComPtr<IDispatch> lElement;
    EXPECT_EQ(static_cast<ICQRVObjectInfo*>(ipObject)->SaveToXML(mContext, static_cast<EnumQRVSourceFlags>(iFlags),
                                                               static_cast<EnumQRVXMLFlags>(iXMLFlags), &lElement.p),
              iExpected);
    if (lElement.p == nullptr) return L"";
    CComPtr<MSXML20::IXMLDOMNode> lNode;
    lElement->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode.p));
    CComBSTR lText;
    lNode->get_xml(&lText.m_str);
    return lText.m_str != nullptr ? std::wstring(lText.m_str) : L"";
  }
  std::wstring JSON(CQRVObjectInfo* ipObject, int iFlags, int iXMLFlags) {
    CComBSTR lText;
    EXPECT_EQ(static_cast<ICQRVObjectInfo*>(ipObject)->SaveToJSON(static_cast<ICQRVUserRuntime*>(mpRuntime),
                                                                static_cast<EnumQRVSourceFlags>(iFlags),
                                                                static_cast<EnumQRVXMLFlags>(iXMLFlags), &lText.m_str),
              S_OK);
    return lText.m_str != nullptr ? std::wstring(lText.m_str) : L"";
  }
  void NewDocument(const std::wstring& irXML) {
    CComPtr<MSXML20::IXMLDOMDocument2> lDocument;
    ASSERT_EQ(S_OK, XMLDOM::CreateDocument(&lDocument.p));
    VARIANT_BOOL lLoaded = VARIANT_FALSE;
    ASSERT_EQ(S_OK, lDocument->loadXML(irXML.c_str(), &lLoaded));
    ASSERT_TRUE(lLoaded);
    ASSERT_EQ(S_OK, mContext->put_Document(lDocument));
  }
  HRESULT Load(CQRVObjectInfo* ipObject, const std::wstring& irXML, int iFlags, int iXMLFlags = 0) {
    NewDocument(irXML);
    return static_cast<ICQRVObjectInfo*>(ipObject)->LoadFromXML(mContext, static_cast<EnumQRVSourceFlags>(iFlags),
                                                               static_cast<EnumQRVXMLFlags>(iXMLFlags));
  }
  IQRVXMLContext* PublicContext() { return reinterpret_cast<IQRVXMLContext*>(static_cast<IUnknown*>(mContext.p)); }
  // Rights of the fixture's user come from the object's access list only.
  void GrantOnly(CQRVObjectInfo* ipObject, int iRights) {
    mpRuntime->mPrivileges.clear();
    if (iRights != 0) Normal(ipObject)->mSecurityPtr->AddEntry(mpRuntime->mUserID, iRights, 0);
  }

  CQRVContentServer mContent;
  QRVObjectTesting::LocalObjectServer mServer;
  CComPtr<ICQRVXMLContext> mContext;
  CComObject<LightRuntime>* mpRuntime = nullptr;
  std::vector<Wrapped*> mObjects;
  Wrapped* mpObject = nullptr;
};

// ---------------------------------------------------------------------------
// Documents written

TEST_F(ObjectLightXMLTest, StandAloneLightXMLHasTheHeaderInOrder) {
  const std::wstring lXML = Save(mpObject, QrvSourceBrowser | QrvSourceDefn, 0);
  const std::wstring lState = std::to_wstring(mpObject->GetState());
  const std::wstring lSubType = std::to_wstring(static_cast<int>(QrvTypeReportDefinition) << 8);
  EXPECT_EQ(lXML, L"<oi did=\"" + IDText(1) + L"\" tp=\"3\" owid=\"" + IDText(0x500) + L"\" sta=\"" + lState +
                      L"\" lcl=\"1033\" n=\"Sales\" des=\"By &quot;quarter&quot;\" stp=\"" + lSubType +
                      L"\" ct=\"2023-03-15 12:00:00\" mdt=\"2023-03-15 12:00:00\" hid=\"1\"><cjcmd/>"
                      L"<efd><oi did=\"" + IDText(10) + L"\" tp=\"4\" n=\"Revenue\"><def v=\"3\"/></oi></efd>"
                      L"<def v=\"7\"/></oi>");
}

TEST_F(ObjectLightXMLTest, PartsChooseWhatIsWritten) {
  struct Case {
    const char* mName;
    int mFlags;
    int mXMLFlags;
    std::vector<std::wstring> mPresent;
    std::vector<std::wstring> mAbsent;
  } const lCases[] = {
      {"no parts: identity and state only", 0, 0, {L"did=", L"owid=", L"sta="}, {L" n=", L"lcl=", L"<def", L"<efd"}},
      {"all translations", QrvSourceBrowser, kAllTranslations,
       {L"<n><e lcl=\"1033\" n=\"Sales\"/><e lcl=\"1036\" n=\"Ventes\"/></n>"}, {L" n=\"Sales\""}},
      {"definition without browser", QrvSourceDefn, 0, {L"<def v=\"7\"/>", L"<efd>"}, {L" n=", L"hid="}},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    const std::wstring lXML = Save(mpObject, c.mFlags, c.mXMLFlags);
    for (const std::wstring& lrText : c.mPresent) EXPECT_NE(lXML.find(lrText), std::wstring::npos) << lrText;
    // Attributes are looked for on the object's own start tag, elements anywhere.
    const std::wstring lStartTag = lXML.substr(0, lXML.find(L'>'));
    for (const std::wstring& lrText : c.mAbsent)
      EXPECT_EQ((lrText[0] == L'<' ? lXML : lStartTag).find(lrText), std::wstring::npos) << lrText;
  }
}

TEST_F(ObjectLightXMLTest, InitialReferenceVersionFolderAndThumbnail) {
  LeanExternalEmbeddedReference& lrRef = mpObject->GetInitialObjectRef();
  lrRef.mID = RefID(0x600);
  lrRef.mType = QrvTypeReportDefinition;
  lrRef.mQualities = 1;
  CQRVObjectNormal* lpState = Normal(mpObject);
  lpState->mVersionID = RefID(0x601);
  lpState->mDestinationFolderID = RefID(0x602);
  const unsigned char lBytes[] = {1, 2, 3, 4};
  KDataType::Binary lThumbnail(lBytes, sizeof(lBytes));
  ASSERT_EQ(lpState->SetThumbnail(&lThumbnail), S_OK);
  const std::wstring lXML = Save(mpObject, 0, kThumbnail);
  EXPECT_NE(lXML.find(L" vr=\"" + IDText(0x601) + L"\""), std::wstring::npos);
  EXPECT_NE(lXML.find(L"<iref did=\"" + IDText(0x600) + L"\" tp=\"3\" ql=\"1\"/>"), std::wstring::npos);
  EXPECT_NE(lXML.find(L" dfid=\"" + IDText(0x602) + L"\" thumbnail=\"AQIDBA==\""), std::wstring::npos);
  EXPECT_EQ(Save(mpObject, 0, 0).find(L"thumbnail"), std::wstring::npos);
}

TEST_F(ObjectLightXMLTest, StandAloneJSONHasEveryMember) {
  const std::wstring lState = std::to_wstring(mpObject->GetState());
  const std::wstring lSubType = std::to_wstring(static_cast<int>(QrvTypeReportDefinition) << 8);
  EXPECT_EQ(JSON(mpObject, QrvSourceBrowser | QrvSourceDefn, 0),
            L"{\"oi\":{\"did\":\"" + IDText(1) + L"\",\"tp\":3,\"vr\":\"\",\"owid\":\"" + IDText(0x500) +
                L"\",\"sta\":" + lState + L",\"iref\":{\"did\":\"\"},\"dfid\":\"\",\"cjcmd\":{\"cmms\":[]}" +
                L",\"lcl\":1033,\"n\":\"Sales\",\"des\":\"By \\\"quarter\\\"\",\"ab\":\"\",\"stp\":" + lSubType +
                L",\"ext_type\":0,\"parent_id\":\"\",\"nct\":\"2023-03-15 12:00:00\",\"nmdt\":\"2023-03-15 12:00:00\""
                L",\"vwm\":0,\"icp\":\"\",\"hid\":1,\"img\":0,\"alias\":\"\"" +
                L",\"prompt_instances\":{\"cn\":0,\"prompt_instance\":[]}" +
                L",\"efd\":[{\"oi\":{\"iref\":{\"did\":\"\"},\"did\":\"" + IDText(10) +
                L"\",\"tp\":4,\"n\":\"Revenue\",\"des\":\"\",\"alias\":\"\"" +
                L",\"prompt_instances\":{\"cn\":0,\"prompt_instance\":[]},\"def\":{\"v\":3}}}]" +
                L",\"def\":{\"v\":7}}}");
}

TEST_F(ObjectLightXMLTest, PropertiesAccessListAndPromptsWriteAndReadBack) {
  // A container without members, so that the copy reads back every part.
  Wrapped* lpObject = Container(2);
  lpObject->mValue = 7;
  Normal(lpObject)->mOwnerID = RefID(0x500);
  AddParts(lpObject);
  const int lFlags = QrvSourceSecurity | QrvSourceProperties | QrvSourceDefn;
  const std::wstring lXML = Save(lpObject, lFlags, 0);
  const std::wstring lState = std::to_wstring(lpObject->GetState());
  EXPECT_EQ(lXML, L"<oi did=\"" + IDText(2) + L"\" tp=\"3\" owid=\"" + IDText(0x500) + L"\" sta=\"" + lState +
                      L"\"><cjcmd/><scu cn=\"1\"><ace tru=\"" + IDText(0x501) + L"\" rig=\"5\" den=\"2\"/></scu>"
                      L"<prompt_instances cn=\"1\"><prompt_instance did=\"" + IDText(0x900) + L"\" ctid=\"" +
                      IDText(0x901) + L"\" cttp=\"3\" ql=\"4\" pt=\"3\" ido=\"1\"/></prompt_instances>"
                      L"<def v=\"7\"/><pgv cn=\"3\"><pr psi=\"" + IDText(0x800) + L"\" pri=\"1\" dt=\"3\" v=\"5\"/>"
                      L"<pr psi=\"" + IDText(0x800) + L"\" pri=\"2\" dt=\"8\" v=\"a&lt;&quot;b\"/>"
                      L"<pr psi=\"" + IDText(0x801) + L"\" pri=\"7\" dt=\"5\" v=\"2.5\"/></pgv></oi>");
  const std::wstring lJSON = JSON(lpObject, lFlags, 0);
  for (const std::wstring& lrMember :
       {L",\"scu\":{\"cn\":1,\"ace\":[{\"tru\":\"" + IDText(0x501) + L"\",\"rig\":5,\"den\":2}]},",
        L",\"prompt_instances\":{\"cn\":1,\"prompt_instance\":[{\"did\":\"" + IDText(0x900) + L"\",\"ctid\":\"" +
            IDText(0x901) + L"\",\"cttp\":3,\"ql\":4,\"pt\":3,\"ido\":1}]},",
        L",\"def\":{\"v\":7},\"pgv\":{\"cn\":3,\"pr\":[{\"psi\":\"" + IDText(0x800) +
            L"\",\"pri\":1,\"dt\":3,\"v\":\"5\"},{\"psi\":\"" + IDText(0x800) +
            L"\",\"pri\":2,\"dt\":8,\"v\":\"a<\\\"b\"},{\"psi\":\"" + IDText(0x801) +
            L"\",\"pri\":7,\"dt\":5,\"v\":\"2.5\"}]}}}"}) {
    EXPECT_NE(lJSON.find(lrMember), std::wstring::npos) << lrMember;
  }

  Wrapped* lpCopy = Container(2);
  Normal(lpCopy)->mOwnerID = RefID(0x500);
  ASSERT_EQ(Load(lpCopy, lXML, lFlags), S_OK);
  const CPropertiesCollection& lrProperties = lpCopy->GetPropertyGroupValue()->GetProperties();
  EXPECT_TRUE(lrProperties == lpObject->GetPropertyGroupValue()->GetProperties());
  EXPECT_EQ(lrProperties.size(), 3);
  GUID lTrustee = GUID_NULL;
  int lGranted = 0;
  int lDenied = 0;
  ASSERT_EQ(Normal(lpCopy)->mSecurityPtr->GetEntryCount(), 1);
  Normal(lpCopy)->mSecurityPtr->GetEntry(0, lTrustee, lGranted, lDenied);
  EXPECT_EQ(lTrustee, RefID(0x501));
  EXPECT_EQ(lGranted, 5);
  EXPECT_EQ(lDenied, 2);
  CQRVPromptInstances* lpInstances = Instances(lpCopy);
  ASSERT_EQ(lpInstances->Count(), 1);
  GUID lPrompt = GUID_NULL;
  GUID lContainer = GUID_NULL;
  EnumQRVObjectType lContainerType = QrvTypeReserved;
  int lQualities = 0;
  lpInstances->GetInstance(0)->GetPromptReference(lPrompt, lContainer, lContainerType, lQualities);
  EXPECT_EQ(lPrompt, RefID(0x900));
  EXPECT_EQ(lContainer, RefID(0x901));
  EXPECT_EQ(lContainerType, QrvTypeReportDefinition);
  EXPECT_EQ(lQualities, 4);
  EXPECT_EQ(lpInstances->GetInstance(0)->GetPromptType(), 3);
  EXPECT_TRUE(lpInstances->GetInstance(0)->mIsDormant);
  // The written text reads back to the same text.
  EXPECT_EQ(Save(lpCopy, lFlags, 0), lXML);
}

TEST_F(ObjectLightXMLTest, MalformedPartsAnswerErrorsAndLeaveThePartsAlone) {
  AddParts(mpObject);
  const std::wstring lHead = L"<oi did=\"" + IDText(1) + L"\" tp=\"3\" owid=\"" + IDText(0x500) + L"\">";
  const std::wstring lTrustee = L"tru=\"" + IDText(0x502) + L"\"";
  const std::wstring lSet = L"psi=\"" + IDText(0x802) + L"\"";
  std::wstring lManyEntries = L"<scu>";
  for (int i = 0; i < 17; ++i) lManyEntries += L"<ace " + lTrustee + L" rig=\"1\"/>";
  lManyEntries += L"</scu>";
  struct Case {
    const char* mName;
    std::wstring mParts;
    HRESULT mResult;
  } const lCases[] = {
      {"entries other than counted", L"<scu cn=\"2\"><ace " + lTrustee + L" rig=\"1\"/></scu>", kSyntax},
      {"more entries than the list holds", lManyEntries, kSyntax},
      {"trustee no GUID", L"<scu cn=\"1\"><ace tru=\"x\" rig=\"1\"/></scu>", kSyntax},
      {"rights no number", L"<scu cn=\"1\"><ace " + lTrustee + L" rig=\"all\"/></scu>", DISP_E_TYPEMISMATCH},
      {"value of a type without text", L"<pgv cn=\"1\"><pr " + lSet + L" pri=\"1\" dt=\"9\" v=\"1\"/></pgv>",
       kSyntax},
      {"value not of its type", L"<pgv cn=\"1\"><pr " + lSet + L" pri=\"1\" dt=\"3\" v=\"x\"/></pgv>",
       DISP_E_TYPEMISMATCH},
      {"value without set", L"<pgv cn=\"1\"><pr pri=\"1\" dt=\"3\" v=\"1\"/></pgv>", kSyntax},
      {"negative value count", L"<pgv cn=\"-1\"/>", kSyntax},
      {"huge value count", L"<pgv cn=\"2147483647\"/>", kSyntax},
      {"instance without prompt", L"<prompt_instances cn=\"1\"><prompt_instance pt=\"3\"/></prompt_instances>",
       kSyntax},
      {"instances other than counted", L"<prompt_instances cn=\"3\"><prompt_instance did=\"" + IDText(0x902) +
                                           L"\"/></prompt_instances>",
       kSyntax},
      {"huge instance count", L"<prompt_instances cn=\"1000000\"/>", kSyntax},
  };
  const int lFlags = QrvSourceSecurity | QrvSourceProperties | QrvSourceDefn;
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    EXPECT_EQ(Load(mpObject, lHead + c.mParts + L"</oi>", lFlags), c.mResult);
    EXPECT_EQ(Normal(mpObject)->mSecurityPtr->GetEntryCount(), 1);
    EXPECT_EQ(mpObject->GetPropertyGroupValue()->GetProperties().size(), 3);
    EXPECT_EQ(Instances(mpObject)->Count(), 1);
  }
}

TEST_F(ObjectLightXMLTest, JSONReferenceAndEscapedTexts) {
  LeanExternalEmbeddedReference& lrRef = mpObject->GetInitialObjectRef();
  lrRef.mID = RefID(0x600);
  lrRef.mType = QrvTypeMetric;
  lrRef.mContainerID = RefID(0x601);
  lrRef.mContainerType = QrvTypeReportDefinition;
  lrRef.mQualities = 2;
  Normal(mpObject)->mAbbreviation = L"A\"b";
  Normal(mpObject)->mIconPath = L"c:\\i";
  const std::wstring lText = JSON(mpObject, QrvSourceBrowser, 0);
  EXPECT_NE(lText.find(L",\"iref\":{\"did\":\"" + IDText(0x600) + L"\",\"tp\":4,\"ctid\":\"" + IDText(0x601) +
                       L"\",\"cttp\":3,\"ql\":2},"),
            std::wstring::npos);
  EXPECT_NE(lText.find(L",\"ab\":\"A\\\"b\","), std::wstring::npos);
  EXPECT_NE(lText.find(L",\"icp\":\"c:\\\\i\","), std::wstring::npos);
  const std::wstring lXML = Save(mpObject, 0, 0);
  EXPECT_NE(lXML.find(L"<iref did=\"" + IDText(0x600) + L"\" tp=\"4\" ctid=\"" + IDText(0x601) +
                      L"\" cttp=\"3\" ql=\"2\"/>"),
            std::wstring::npos);
}

TEST_F(ObjectLightXMLTest, JSONWithoutPartsEndsAfterTheChangeJournal) {
  const std::wstring lText = JSON(mpObject, 0, 0);
  const std::wstring lEnd = L"\"dfid\":\"\",\"cjcmd\":{\"cmms\":[]}}}";
  ASSERT_GE(lText.size(), lEnd.size());
  EXPECT_EQ(lText.substr(lText.size() - lEnd.size()), lEnd);
}

TEST_F(ObjectLightXMLTest, MemberNamesFollowTheUsersLocale) {
  mpRuntime->mLocale = 1036;
  const std::wstring lXML = Save(mpObject, QrvSourceBrowser | QrvSourceDefn, 0);
  EXPECT_NE(lXML.find(L" n=\"Ventes\""), std::wstring::npos);
  EXPECT_NE(lXML.find(L" n=\"Revenu\""), std::wstring::npos);
}

// ---------------------------------------------------------------------------
// Read back

TEST_F(ObjectLightXMLTest, WrittenDocumentReadsBackFieldByField) {
  const int lFlags = QrvSourceBrowser | QrvSourceDefn;
  for (int lXMLFlags : {0, kAllTranslations}) {
    SCOPED_TRACE(lXMLFlags);
    const std::wstring lXML = Save(mpObject, lFlags, lXMLFlags);
    Wrapped* lpCopy = Container(1);
    ASSERT_EQ(Load(lpCopy, lXML, lFlags, lXMLFlags), S_OK);
    CQRVObjectNormal* lpState = Normal(lpCopy);
    EXPECT_EQ(lpState->mOwnerID, RefID(0x500));
    EXPECT_EQ(lpState->mPrimaryLocale, 1033);
    EXPECT_EQ(lpState->mCreationTime, 45000.5);
    EXPECT_EQ(lpState->mModificationTime, 45000.5);
    EXPECT_TRUE(lpState->mIsHidden);
    EXPECT_FALSE(lpState->mIsManaged);
    EXPECT_EQ(lpState->mSubType, static_cast<int>(QrvTypeReportDefinition) << 8);
    EXPECT_EQ(lpCopy->GetMultilingualName().GetTranslationNV(1033), L"Sales");
    EXPECT_EQ(lpCopy->GetMultilingualName().HasTranslationNV(1036), lXMLFlags != 0);
    EXPECT_EQ(lpCopy->GetMultilingualDescription().GetTranslationNV(1033), L"By \"quarter\"");
    EXPECT_EQ(lpCopy->mValue, 7);
    const auto& lrMembers = lpState->mEmbeddedFolderPtr->GetMembers();
    ASSERT_EQ(lrMembers.size(), 1u);
    EXPECT_EQ(lrMembers[0]->getID(), RefID(10));
    EXPECT_EQ(lrMembers[0]->GetMultilingualName().GetTranslationNV(1033), L"Revenue");
  }
}

TEST_F(ObjectLightXMLTest, ReaderEdgeCases) {
  const std::wstring lID = IDText(1);
  CQRVObjectNormal* lpState = Normal(mpObject);
  // "hid" other than 1 is false; "lcl" and "sta" are not read; no "n" clears the name.
  const int lStateBefore = mpObject->GetState();
  ASSERT_EQ(Load(mpObject, L"<oi did=\"" + lID + L"\" tp=\"3\" owid=\"" + IDText(0x500) +
                               L"\" hid=\"2\" lcl=\"1036\" sta=\"0\" ab=\"S\" vwm=\"4\" icp=\"a/b\"/>",
                 QrvSourceBrowser),
            S_OK);
  EXPECT_FALSE(lpState->mIsHidden);
  EXPECT_EQ(lpState->mPrimaryLocale, 1033);
  EXPECT_EQ(mpObject->GetState(), lStateBefore);
  EXPECT_FALSE(mpObject->GetMultilingualName().HasTranslationNV(1033));
  EXPECT_EQ(std::wstring(lpState->mAbbreviation.c_str()), L"S");
  EXPECT_EQ(static_cast<int>(lpState->mViewMedia), 4);
  EXPECT_EQ(std::wstring(lpState->mIconPath.c_str()), L"a/b");
  // A missing "owid" makes the reader the owner.
  lpState->mOwnerID = GUID_NULL;
  ASSERT_EQ(Load(mpObject, L"<oi did=\"" + lID + L"\" tp=\"3\"/>", 0), S_OK);
  EXPECT_EQ(lpState->mOwnerID, RefID(0x500));
  // An "iref" child is read only into an object that has such a reference.
  const std::wstring lWithRef = L"<oi did=\"" + lID + L"\" tp=\"3\" owid=\"" + IDText(0x500) + L"\"><iref did=\"" +
                                IDText(0x700) + L"\" tp=\"4\" ctid=\"" + IDText(0x701) + L"\" cttp=\"3\" ql=\"2\"/></oi>";
  ASSERT_EQ(Load(mpObject, lWithRef, 0), S_OK);
  EXPECT_EQ(mpObject->GetInitialObjectRef().mID, GUID_NULL);
  mpObject->GetInitialObjectRef().mID = RefID(0x600);
  ASSERT_EQ(Load(mpObject, lWithRef, 0), S_OK);
  EXPECT_EQ(mpObject->GetInitialObjectRef().mID, RefID(0x700));
  EXPECT_EQ(mpObject->GetInitialObjectRef().mContainerID, RefID(0x701));
  EXPECT_EQ(mpObject->GetInitialObjectRef().mQualities, 2);
  // A thumbnail is decoded, an empty one removes it.
  ASSERT_EQ(Load(mpObject, L"<oi did=\"" + lID + L"\" tp=\"3\" owid=\"" + IDText(0x500) + L"\" thumbnail=\"AQID\"/>", 0),
            S_OK);
  ASSERT_NE(lpState->GetThumbnail(), nullptr);
  EXPECT_EQ(lpState->GetThumbnail()->GetSize(), 3u);
  ASSERT_EQ(Load(mpObject, L"<oi did=\"" + lID + L"\" tp=\"3\" owid=\"" + IDText(0x500) + L"\" thumbnail=\"\"/>", 0),
            S_OK);
  EXPECT_EQ(lpState->GetThumbnail(), nullptr);
}

TEST_F(ObjectLightXMLTest, ContextWithoutCurrentNodeReadsTheDocumentElement) {
  ASSERT_EQ(Load(mpObject, L"<oi did=\"" + IDText(1) + L"\" tp=\"3\" owid=\"" + IDText(0x500) + L"\"><def v=\"9\"/></oi>",
                 QrvSourceDefn),
            S_OK);
  EXPECT_EQ(mpObject->mValue, 9);
}

// ---------------------------------------------------------------------------
// What the reader guards

TEST_F(ObjectLightXMLTest, ReaderRefusesAnotherIdentity) {
  struct Case {
    const char* mName;
    std::wstring mAttributes;
    HRESULT mResult;
  } const lCases[] = {
      {"another id", L"did=\"" + IDText(2) + L"\" tp=\"3\"", kInvalidID},
      {"another type", L"did=\"" + IDText(1) + L"\" tp=\"4\"", kWrongType},
      {"no type", L"did=\"" + IDText(1) + L"\"", kWrongType},
      {"same identity", L"did=\"" + IDText(1) + L"\" tp=\"3\"", S_OK},
      {"no id keeps the id", L"tp=\"3\"", S_OK},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    EXPECT_EQ(Load(mpObject, L"<oi " + c.mAttributes + L" owid=\"" + IDText(0x500) + L"\"/>", 0), c.mResult);
    EXPECT_EQ(mpObject->getID(), RefID(1));
    EXPECT_EQ(mpObject->getType(), QrvTypeReportDefinition);
  }
  // An embedded member is held to its identity too.
  Wrapped* lpMember = Member(mpObject, 11);
  EXPECT_EQ(Load(lpMember, L"<oi did=\"" + IDText(12) + L"\" tp=\"4\"/>", 0), kInvalidID);
  EXPECT_EQ(Load(lpMember, L"<oi tp=\"4\" n=\"Cost\"/>", 0), S_OK);
  EXPECT_EQ(lpMember->getID(), RefID(11));
  EXPECT_EQ(lpMember->GetMultilingualName().GetTranslationNV(1033), L"Cost");
}

TEST_F(ObjectLightXMLTest, OwnerAndAccessListNeedControl) {
  const std::wstring lHead = L"<oi did=\"" + IDText(1) + L"\" tp=\"3\" ";
  struct Case {
    const char* mName;
    std::wstring mXML;
    int mFlags;
    int mRights;
    HRESULT mResult;
    GUID mOwner;
  } const lCases[] = {
      {"new owner without control", lHead + L"owid=\"" + IDText(0x501) + L"\"/>", 0, QrvAccessRightFullControlFlag & ~QrvAccessRightControlFlag, kDenied, RefID(0x500)},
      {"new owner with control", lHead + L"owid=\"" + IDText(0x501) + L"\"/>", 0, QrvAccessRightControlFlag, S_OK, RefID(0x501)},
      {"same owner needs nothing", lHead + L"owid=\"" + IDText(0x500) + L"\"/>", 0, 0, S_OK, RefID(0x500)},
      {"access list without control", lHead + L"owid=\"" + IDText(0x500) + L"\"><scu/></oi>", QrvSourceSecurity,
       QrvAccessRightReadFlag, kDenied, RefID(0x500)},
      {"access list with control", lHead + L"owid=\"" + IDText(0x500) + L"\"><scu/></oi>", QrvSourceSecurity,
       QrvAccessRightControlFlag, S_OK, RefID(0x500)},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    Wrapped* lpObject = Container(1);
    Normal(lpObject)->mOwnerID = RefID(0x500);
    GrantOnly(lpObject, c.mRights);
    EXPECT_EQ(Load(lpObject, c.mXML, c.mFlags), c.mResult);
    EXPECT_EQ(Normal(lpObject)->mOwnerID, c.mOwner);
  }
}

TEST_F(ObjectLightXMLTest, PublicWritersAskReadBeyondTheBrowserPart) {
  struct Case {
    const char* mName;
    int mFlags;
    int mRights;
    HRESULT mResult;
  } const lCases[] = {
      {"browser part with browse", QrvSourceBrowser, QrvAccessRightBrowseFlag, S_OK},
      {"comments without read", QrvSourceBrowser | QrvSourceComments, QrvAccessRightBrowseFlag, kDenied},
      {"security without read", QrvSourceSecurity, QrvAccessRightBrowseFlag, kDenied},
      {"definition without read", QrvSourceDefn, QrvAccessRightBrowseFlag, kDenied},
      {"everything with read", QrvSourceTotalObject, QrvAccessRightReadFlag, S_OK},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    Wrapped* lpObject = Container(1);
    GrantOnly(lpObject, c.mRights);
    NewDocument(L"<r/>");
    CComPtr<IDispatch> lRoot;
    CComPtr<IDispatch> lElement;
    IQRVObjectInfo* lpPublic = static_cast<IQRVObjectInfo*>(lpObject);
    EXPECT_EQ(lpPublic->SaveToXML(PublicContext(), static_cast<EnumQRVSourceFlags>(c.mFlags),
                                  static_cast<EnumQRVXMLFlags>(0), &lElement.p),
              c.mResult);
    EXPECT_EQ(lElement.p != nullptr, c.mResult == S_OK);
    CComBSTR lJSON;
    EXPECT_EQ(lpPublic->SaveToJSON(static_cast<IQRVUserRuntime*>(mpRuntime), static_cast<EnumQRVSourceFlags>(c.mFlags),
                                   static_cast<EnumQRVXMLFlags>(0), &lJSON.m_str),
              c.mResult);
    EXPECT_EQ(lJSON.m_str != nullptr, c.mResult == S_OK);
  }
}

TEST_F(ObjectLightXMLTest, EntryPointsCheckTheirArguments) {
  ICQRVObjectInfo* lpInternal = static_cast<ICQRVObjectInfo*>(mpObject);
  IQRVObjectInfo* lpPublic = static_cast<IQRVObjectInfo*>(mpObject);
  const auto lFlags = static_cast<EnumQRVSourceFlags>(QrvSourceBrowser);
  const auto lXML = static_cast<EnumQRVXMLFlags>(0);
  EXPECT_EQ(lpInternal->SaveToXML(static_cast<ICQRVXMLContext*>(nullptr), lFlags, lXML, nullptr), E_INVALIDARG);
  EXPECT_EQ(lpInternal->LoadFromXML(static_cast<ICQRVXMLContext*>(nullptr), lFlags, lXML), E_INVALIDARG);
  EXPECT_EQ(lpPublic->SaveToXML(static_cast<IQRVXMLContext*>(nullptr), lFlags, lXML, nullptr), E_NOINTERFACE);
  EXPECT_EQ(lpPublic->LoadFromXML(static_cast<IQRVXMLContext*>(nullptr), lFlags, lXML), E_NOINTERFACE);
  EXPECT_EQ(lpPublic->SaveToJSON(static_cast<IQRVUserRuntime*>(nullptr), lFlags, lXML, nullptr), E_NOINTERFACE);
  EXPECT_EQ(lpInternal->SaveToJSON(static_cast<ICQRVUserRuntime*>(mpRuntime), lFlags, lXML, nullptr), E_POINTER);
  // A context whose runtime has no internal face.
  CComObject<CQRVUserRuntime>* lpPlain = nullptr;
  CComObject<CQRVUserRuntime>::CreateInstance(&lpPlain);
  lpPlain->AddRef();
  ASSERT_EQ(S_OK, mContext->put_UserRuntime(lpPlain));
  EXPECT_EQ(lpInternal->SaveToXML(mContext, lFlags, lXML, nullptr), E_NOINTERFACE);
  EXPECT_EQ(lpInternal->LoadFromXML(mContext, lFlags, lXML), E_NOINTERFACE);
  ASSERT_EQ(S_OK, mContext->put_UserRuntime(nullptr));
  lpPlain->Release();
}

TEST_F(ObjectLightXMLTest, MalformedInputAnswersErrors) {
  const std::wstring lHead = L"<oi did=\"" + IDText(1) + L"\" tp=\"3\" owid=\"" + IDText(0x500) + L"\" ";
  mpObject->GetInitialObjectRef().mID = RefID(0x600);
  struct Case {
    const char* mName;
    std::wstring mXML;
    int mXMLFlags;
    HRESULT mResult;
  } const lCases[] = {
      {"id no GUID", L"<oi did=\"Sales\" tp=\"3\"/>", 0, kSyntax},
      {"type no number", L"<oi did=\"" + IDText(1) + L"\" tp=\"five\"/>", 0, DISP_E_TYPEMISMATCH},
      {"owner no GUID", L"<oi did=\"" + IDText(1) + L"\" tp=\"3\" owid=\"me\"/>", 0, kInvalidID},
      {"version no GUID", lHead + L"vr=\"v1\"/>", 0, kSyntax},
      {"folder no GUID", lHead + L"dfid=\"{\"/>", 0, kSyntax},
      {"parent no GUID", lHead + L"parent_id=\"x\"/>", 0, kSyntax},
      {"thumbnail no Base64", lHead + L"thumbnail=\"A*==\"/>", 0, kSyntax},
      {"date no date", lHead + L"ct=\"yesterday\"/>", 0, DISP_E_TYPEMISMATCH},
      {"hidden no number", lHead + L"hid=\"yes\"/>", 0, DISP_E_TYPEMISMATCH},
      {"reference id no GUID", lHead + L"><iref did=\"r\" tp=\"4\"/></oi>", 0, kSyntax},
      {"reference container no GUID", lHead + L"><iref did=\"" + IDText(7) + L"\" tp=\"4\" ctid=\"c\"/></oi>", 0,
       kSyntax},
      {"translation without locale", lHead + L"><n><e n=\"x\"/></n></oi>", kAllTranslations, kSyntax},
      {"translation of another shape", lHead + L"><n><x/></n></oi>", kAllTranslations, kSyntax},
      {"member id no GUID", lHead + L"><efd><oi did=\"m\" tp=\"4\"/></efd></oi>", 0, kSyntax},
      {"member of another type", lHead + L"><efd><oi did=\"" + IDText(10) + L"\" tp=\"1\"/></efd></oi>", 0,
       kWrongType},
  };
  for (const Case& c : lCases) {
    SCOPED_TRACE(c.mName);
    EXPECT_EQ(Load(mpObject, c.mXML, QrvSourceBrowser | QrvSourceDefn, c.mXMLFlags), c.mResult);
    EXPECT_EQ(mpObject->getID(), RefID(1));
  }
}

TEST_F(ObjectLightXMLTest, MessageTextsComeFromTheProcessBundle) {
  constexpr int kMessage = 0x7FFF1170;
  const HRESULT kMissing = QRV_HR(0x80041B0E);
  KBase::String lText = L"Rights: ";
  EXPECT_EQ(CQRVObjectInfo::hGetStringConst(lText, kMessage, kMissing, IID_IQRVObjectInfo), kMissing);
  EXPECT_EQ(std::wstring(lText.c_str()), L"Rights: ");
  KResource::ResourceBundle* lpBundle = KLogRouter::GetResourceBundle();
  ASSERT_NE(lpBundle, nullptr);
  lpBundle->Add(kMessage, KLogRouter::GetDefaultLanguageID(), "Read \xC3\xA9");
  lpBundle->Release();
  EXPECT_EQ(CQRVObjectInfo::hGetStringConst(lText, kMessage, kMissing, IID_IQRVObjectInfo), S_OK);
  EXPECT_EQ(std::wstring(lText.c_str()), L"Rights: Read \u00E9");
}

}  // namespace
}  // namespace objectlightxml_test
