// Arbitrary text read as an object's XML into a stand-alone object that holds
// an embedded member. The first byte chooses the reader, the second the XML
// flags; the rest is the document. Every reader must answer a code, and the
// object with its members must end cleanly.
#include <cstddef>
#include <cstdint>

#include "COM/Atl.h"
#include "KBase/Buffer.h"
#include "LeanHolders/ConcreteElementServices.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVObject/tests/StateObjectDouble.h"
#include "QRVUserRuntime/UserRuntime.h"
#include "XMLDOM/XMLDOM.h"

namespace {
typedef CComObjectFirstClass<QRVObjectTesting::TestObject> Object;

const GUID kContainerID = {0xC0, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
const GUID kMemberID = {0xE1, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

// A session that may do anything, with the internal face the readers need.
class FuzzRuntime : public CQRVUserRuntime, public ICQRVUserRuntime {
 public:
  BEGIN_COM_MAP(FuzzRuntime)
    COM_INTERFACE_ENTRY(IQRVUserRuntime)
    COM_INTERFACE_ENTRY(ICQRVUserRuntime)
  END_COM_MAP()
  HRESULT get_Locale2(const GUID&, EnumQRVLocaleFor, int* opLocale) override {
    *opLocale = 1033;
    return S_OK;
  }
};

Object* hMakeContainer(QRVObjectTesting::LocalObjectServer* ipServer) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  auto* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, ipServer);
  Object* lpObject = nullptr;
  Object::CreateInstance(&lpObject, lpState);
  lpObject->SetType(QrvTypeReportDefinition);
  lpObject->SetID(kContainerID);
  lpObject->LeanObjectInit();
  lpObject->AddRef();
  lpObject->SetState(lpObject->GetState() | QrvStateTotalObjectLoaded);

  auto* lpMemberState = new (lpBuffer) CQRVObjectEmbedded(lpObject);
  Object* lpMember = nullptr;
  Object::CreateInstance(&lpMember, lpMemberState);
  lpMember->SetType(QrvTypeMetric);
  lpMember->SetID(kMemberID);
  lpMember->LeanObjectInit();
  lpMember->SetState(lpMember->GetState() | QrvStateTotalObjectLoaded | QrvStateEmbedded);
  lpState->mEmbeddedFolderPtr->GetMembers().push_back(lpMember);
  lpObject->SetState(lpObject->GetState() | QrvStateContainer);
  return lpObject;
}

// The readers a document can be given to; the selector byte picks one.
typedef void (*Reader)(ICQRVObjectInfo* ipObject, ICQRVXMLContext* ipContext, int iXMLFlags);

void hLightXML(ICQRVObjectInfo* ipObject, ICQRVXMLContext* ipContext, int iXMLFlags) {
  ipObject->LoadFromXML(ipContext, QrvSourceTotalObject, static_cast<EnumQRVXMLFlags>(iXMLFlags));
}

// The full XML form: the document element is the object's "mi" document.
void hFullXML(ICQRVObjectInfo* ipObject, ICQRVXMLContext* ipContext, int) {
  CComPtr<IDispatch> lDocument;
  if (FAILED(ipContext->get_Document(&lDocument.p)) || !lDocument) return;
  CComPtr<MSXML20::IXMLDOMDocument2> lDOM;
  if (FAILED(lDocument->QueryInterface(MSXML20::IID_IXMLDOMDocument2, reinterpret_cast<void**>(&lDOM.p))) || !lDOM)
    return;
  CComPtr<MSXML20::IXMLDOMElement> lRoot;
  if (FAILED(lDOM->get_documentElement(&lRoot.p)) || !lRoot) return;
  ipContext->put_CurrentNode(static_cast<IDispatch*>(lRoot.p));
  auto* lpObject = dynamic_cast<CQRVObjectInfo*>(ipObject);
  if (lpObject != nullptr) lpObject->LoadFromXMLDOM(ipContext, QrvSourceTotalObject, 0);
}

// The text archive form, from the document element's text.
void hArchiveText(ICQRVObjectInfo* ipObject, ICQRVXMLContext* ipContext, int) {
  CComPtr<IDispatch> lDocument;
  if (FAILED(ipContext->get_Document(&lDocument.p)) || !lDocument) return;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(lDocument->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode.p))) || !lNode)
    return;
  CComBSTR lText;
  if (FAILED(lNode->get_text(&lText.m_str))) return;
  ipObject->LoadFromString(lText);
}

const Reader kReaders[] = {hLightXML, hFullXML, hArchiveText};
constexpr size_t kReaderCount = sizeof(kReaders) / sizeof(kReaders[0]);

}  // namespace

// The library's module (error routers) and the XML context class live for the
// whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ObjectServer::gModuleMainPtr.Attach();
  XMLContext::RegisterClassObjects();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  if (iSize < 2) return 0;
  const Reader lReader = kReaders[ipData[0] % kReaderCount];
  // Bit 0: every translation (0x100); bit 1: the thumbnail (0x200).
  const int lXMLFlags = ((ipData[1] & 1) != 0 ? 0x100 : 0) | ((ipData[1] & 2) != 0 ? 0x200 : 0);

  CComPtr<MSXML20::IXMLDOMDocument2> lDocument;
  if (FAILED(XMLDOM::CreateDocument(&lDocument.p)) || !lDocument) return 0;
  VARIANT_BOOL lLoaded = VARIANT_FALSE;
  if (FAILED(lDocument->loadUTF8(reinterpret_cast<const char*>(ipData + 2), iSize - 2, &lLoaded)) || !lLoaded)
    return 0;

  CComPtr<ICQRVXMLContext> lContext;
  if (FAILED(CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                              reinterpret_cast<void**>(&lContext.p))) ||
      !lContext)
    return 0;
  CComObject<FuzzRuntime>* lpRuntime = nullptr;
  CComObject<FuzzRuntime>::CreateInstance(&lpRuntime);
  lpRuntime->AddRef();
  lpRuntime->mPrivileges.insert(CQRVUserRuntime::kBypassAccessChecks);
  lContext->put_UserRuntime(static_cast<IQRVUserRuntime*>(lpRuntime));
  lContext->put_Document(lDocument);

  CQRVContentServer lContent;
  QRVObjectTesting::LocalObjectServer lServer;
  lServer.SetContentSource(&lContent);
  lServer.mIsProjectSource = true;
  lServer.mMetadataLocales.Add(1033);
  lServer.mMetadataLocales.SetPrimary(1033);

  Object* lpObject = hMakeContainer(&lServer);
  // Twice: the second read goes over what the first one left.
  for (int lPass = 0; lPass < 2; ++lPass) {
    lContext->put_CurrentNode(nullptr);
    lReader(static_cast<ICQRVObjectInfo*>(lpObject), lContext, lXMLFlags);
  }
  lpObject->Release();
  lContext.Release();
  lpRuntime->Release();
  return 0;
}
