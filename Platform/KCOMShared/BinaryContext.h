// The context of one write in the client binary form: the stream written,
// the user the write is for and the locale of the request. It crosses the
// object interfaces as an IUnknown; FromUnknown finds it again. The caller
// that makes it keeps it alive for the whole write.
#pragma once

#include "COM/AtlCom.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"

class IQRVUserRuntime;
namespace KSerialization {
class WriteBlockStream;
}

namespace KCOMShared {

// Made as CComObjectOwned<BinaryContext> by the one who writes: its lifetime
// is the write's, and the count is kept for the COM rules only.
class BinaryContext : public IUnknown, public CComObjectRootEx<CComSingleThreadModel> {
 public:
  BEGIN_COM_MAP(BinaryContext)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVBinaryContext, IUnknown)
  END_COM_MAP()

  // The maker holds the first reference.
  BinaryContext(KSerialization::WriteBlockStream& irStream, IQRVUserRuntime* ipUserRuntime, int iLocale) noexcept
      : mStream(irStream), mpUserRuntime(ipUserRuntime), mLocale(iLocale) {
    InternalAddRef();
  }
  virtual ~BinaryContext() = default;
  BinaryContext(const BinaryContext&) = delete;
  BinaryContext& operator=(const BinaryContext&) = delete;


  KSerialization::WriteBlockStream& GetStream() const noexcept { return mStream; }
  // Not counted; may be null.
  IQRVUserRuntime* GetUserRuntime() const noexcept { return mpUserRuntime; }
  int GetLocale() const noexcept { return mLocale; }

  // The context behind ipUnknown, not counted; null when it is none.
  static BinaryContext* FromUnknown(IUnknown* ipUnknown) {
    if (ipUnknown == nullptr) return nullptr;
    void* lpFound = nullptr;
    if (FAILED(ipUnknown->QueryInterface(IID_ICQRVBinaryContext, &lpFound)) || lpFound == nullptr) return nullptr;
    auto* lpContext = static_cast<BinaryContext*>(static_cast<IUnknown*>(lpFound));
    lpContext->Release();
    return lpContext;
  }

 private:
  KSerialization::WriteBlockStream& mStream;
  IQRVUserRuntime* mpUserRuntime;
  int mLocale;
};

}  // namespace KCOMShared
