#include "ZKTMessage/Message.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "KSerialization/BlockStreamFaces.h"
#include "QRVIncludes/ids/CoreIds.h"

// This library's module object: the messages it creates lock it while they
// live.
CComModule _Module;

namespace KMessage {

namespace {

// The read message is its own block stream: one position per message. Its
// raw byte operations read the message's bytes; its typed operations read
// them as a block stream.
// CComObject builds the message without arguments, while the stream face
// wants its bytes at construction: they come through this slot, filled only
// for the duration of one creation on the calling thread.
thread_local std::vector<unsigned char>* tpPendingBytes = nullptr;

class hReadMessage : public ICQRVReadMessage,
                     public KSerialization::ReadBlockStreamFace,
                     public CComObjectRootEx_NoLock<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(hReadMessage)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVReadMessage, ICQRVReadMessage)
  COM_INTERFACE_ENTRY_IID(IID_ICQRVReadBlockStream, ICQRVReadBlockStream)
  END_COM_MAP()

 protected:
  hReadMessage() : KSerialization::ReadBlockStreamFace(std::move(*tpPendingBytes)) {}
  ~hReadMessage() override = default;
};

// Positions are 32-bit: a message never grows past what they can name.
constexpr std::size_t kMaxMessageBytes = std::numeric_limits<ULONG>::max();

HRESULT hNewReadMessage(std::vector<unsigned char> iBytes, ICQRVReadMessage** oppMessage) {
  CComObject<hReadMessage>* message = nullptr;
  tpPendingBytes = &iBytes;
  const HRESULT hr = CComObject<hReadMessage>::CreateInstance(&message);
  tpPendingBytes = nullptr;
  if (FAILED(hr)) return hr;
  message->AddRef();
  *oppMessage = message;
  return S_OK;
}

}  // namespace

const IID& CQRVWriteMessage::hInterfaceID() { return IID_ICQRVWriteMessage; }

HRESULT CQRVWriteMessage::Create(CQRVWriteMessage** oppMessage) {
  if (!oppMessage) return E_POINTER;
  *oppMessage = nullptr;
  CComObject<CQRVWriteMessage>* message = nullptr;
  const HRESULT hr = CComObject<CQRVWriteMessage>::CreateInstance(&message);
  if (FAILED(hr)) return hr;
  message->AddRef();
  *oppMessage = message;
  return S_OK;
}

HRESULT CQRVWriteMessage::FinalConstruct() { return CreateObjectLock(QrvLkStkCatNotNestingLock); }

HRESULT CQRVWriteMessage::Clear() {
  CComCritSecLock<CQRVWriteMessage> lock(*this);
  mBytes.clear();
  return S_OK;
}

HRESULT CQRVWriteMessage::Append(const void* ipData, ULONG iSize) {
  if (iSize == 0) return S_OK;
  if (!ipData) return E_POINTER;
  CComCritSecLock<CQRVWriteMessage> lock(*this);
  if (kMaxMessageBytes - mBytes.size() < iSize) return E_OUTOFMEMORY;
  try {
    const unsigned char* bytes = static_cast<const unsigned char*>(ipData);
    mBytes.insert(mBytes.end(), bytes, bytes + iSize);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CQRVWriteMessage::ToReadMessage(ICQRVReadMessage** oppMessage) {
  if (!oppMessage) return E_POINTER;
  *oppMessage = nullptr;
  try {
    std::vector<unsigned char> copy;
    {
      CComCritSecLock<CQRVWriteMessage> lock(*this);
      copy = mBytes;
    }
    return hNewReadMessage(std::move(copy), oppMessage);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

std::size_t CQRVWriteMessage::GetSize() {
  CComCritSecLock<CQRVWriteMessage> lock(*this);
  return mBytes.size();
}

HRESULT CreateReadMessage(const void* ipData, std::size_t iSize, ICQRVReadMessage** oppMessage) {
  if (!oppMessage) return E_POINTER;
  *oppMessage = nullptr;
  if (!ipData && iSize > 0) return E_POINTER;
  if (iSize > kMaxMessageBytes) return E_INVALIDARG;
  try {
    const unsigned char* bytes = static_cast<const unsigned char*>(ipData);
    return hNewReadMessage(std::vector<unsigned char>(bytes, bytes + iSize), oppMessage);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace KMessage
