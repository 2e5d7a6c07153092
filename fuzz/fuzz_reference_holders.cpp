// Arbitrary bytes read by the readers of the stand-alone and embedded
// reference holders. The first byte picks the form: the block stream of
// LeanReference, LeanExternalEmbeddedReference or its typed form (the rest is
// the stream), or light XML (the rest is a document whose root holds the
// elements "r" and "e" read by the XML readers, "e" also by the typed one).
// Selectors 4 and 5 feed the prompt site: its stored instance indexes, and its
// element "p" and "prompt_instances" list under the root, read by a site bound
// to an instance of no collection.
// Only the stream's exception may come out of a block read; XML reads answer
// their failures.
#include <cstddef>
#include <cstdint>
#include <new>

#include "COM/Atl.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanPromptSite.h"
#include "LeanHolders/LeanReferenceHolders.h"
#include "LeanHolders/LeanTypedReferenceHolders.h"
#include "QRVIncludes/FilterInterfaces.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/ClassIds.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVIncludes/ids/FilterIds.h"
#include "QRVPrompt/PromptInstances.h"
#include "XMLDOM/XMLDOM.h"

namespace {

using TypedExternal =
    LeanTypedExternalEmbeddedReference<IQRVMetric, IID_IQRVMetric, ICQRVMetric, IID_ICQRVMetric, QrvTypeMetric>;

// The block readers take their governing object only to match the holder
// protocol; they read without it.
template <class Holder>
void hReadBlock(const uint8_t* ipData, size_t iSize) {
  KSerialization::ReadBlockStream lStream(ipData, iSize);
  Holder lHolder;
  try {
    lHolder.Read(nullptr, lStream, 0);
  } catch (const KSerialization::ReadStreamException&) {
  }
}

// An instance outside any collection, counted only.
class LoneInstance : public CQRVPromptInstance {
 public:
  LoneInstance() : CQRVPromptInstance(nullptr) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

void hReadPromptIndexes(const uint8_t* ipData, size_t iSize) {
  KSerialization::ReadBlockStream lStream(ipData, iSize);
  LeanPromptToPromptSite lSite;
  try {
    lSite.ReadInstance(nullptr, lStream);
    lSite.ReadOuterInstance(nullptr, lStream);
  } catch (const KSerialization::ReadStreamException&) {
  }
}

void hReadXML(const uint8_t* ipData, size_t iSize, bool iPromptSite) {
  static const bool kRegistered = SUCCEEDED(XMLContext::RegisterClassObjects());
  if (!kRegistered) return;
  CComPtr<ICQRVXMLContext> lContext;
  if (FAILED(CoCreateInstance(CLSID_QRVXMLContext, nullptr, CLSCTX_INPROC_SERVER, IID_ICQRVXMLContext,
                              reinterpret_cast<void**>(&lContext))) ||
      !lContext)
    return;
  CComPtr<MSXML20::IXMLDOMDocument2> lDocument;
  if (FAILED(XMLDOM::CreateDocument(&lDocument)) || !lDocument) return;
  VARIANT_BOOL lLoaded = VARIANT_FALSE;
  if (FAILED(lDocument->loadUTF8(reinterpret_cast<const char*>(ipData), iSize, &lLoaded)) || !lLoaded) return;
  if (FAILED(lContext->put_Document(lDocument))) return;
  CComPtr<MSXML20::IXMLDOMElement> lRoot;
  if (FAILED(lDocument->get_documentElement(&lRoot)) || !lRoot) return;
  if (iPromptSite) {
    LoneInstance lInstance;
    LeanPromptToPromptSite lSite;
    lSite.mpInstance = &lInstance;
    lSite.ReadXML(nullptr, lContext, lRoot, L"p");
    if (SUCCEEDED(lContext->put_CurrentNode(lRoot))) lSite.LoadFromXMLAsCollection(nullptr, lContext);
    lSite.mpInstance = nullptr;
    lSite.mpOuterInstance = nullptr;
    return;
  }
  LeanReference lReference;
  lReference.ReadXML(lContext, lRoot, L"r", true);
  LeanExternalEmbeddedReference lExternal;
  lExternal.ReadXML(lContext, lRoot, L"e");
  TypedExternal lTyped;
  lTyped.ReadXML(lContext, lRoot, L"e");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  if (iSize == 0) return 0;
  switch (ipData[0] % 6) {
    case 0: hReadBlock<LeanReference>(ipData + 1, iSize - 1); break;
    case 1: hReadBlock<LeanExternalEmbeddedReference>(ipData + 1, iSize - 1); break;
    case 3: hReadBlock<TypedExternal>(ipData + 1, iSize - 1); break;
    case 4: hReadPromptIndexes(ipData + 1, iSize - 1); break;
    case 5: hReadXML(ipData + 1, iSize - 1, true); break;
    default: hReadXML(ipData + 1, iSize - 1, false); break;
  }
  return 0;
}
