#include "ZKTMessage/Message.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "KSerialization/BlockStreamFaces.h"
#include "QRVIncludes/QRVIds.h"

namespace KMessage {

namespace {

// The read message is its own block stream: one position per message. Its
// raw byte operations read the message's bytes; its typed operations read
// them as a block stream.
class hReadMessage final : public ICQRVReadMessage, public KSerialization::ReadBlockStreamFace {
 public:
  explicit hReadMessage(std::vector<unsigned char> iBytes) : KSerialization::ReadBlockStreamFace(std::move(iBytes)) {}

  HRESULT QueryInterface(REFIID iIID, void** oppObject) override {
    if (!oppObject) return E_POINTER;
    if (InlineIsEqualGUID(iIID, IID_IUnknown) || InlineIsEqualGUID(iIID, IID_ICQRVReadMessage)) {
      *oppObject = static_cast<ICQRVReadMessage*>(this);
    } else if (InlineIsEqualGUID(iIID, IID_ICQRVReadBlockStream)) {
      *oppObject = static_cast<ICQRVReadBlockStream*>(this);
    } else {
      *oppObject = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++mRefCount; }
  ULONG Release() override {
    const ULONG count = --mRefCount;
    if (count == 0) delete this;
    return count;
  }

 private:
  ~hReadMessage() override = default;

  std::atomic<ULONG> mRefCount{0};
};

// Positions are 32-bit: a message never grows past what they can name.
constexpr std::size_t kMaxMessageBytes = std::numeric_limits<ULONG>::max();

HRESULT hNewReadMessage(std::vector<unsigned char> iBytes, ICQRVReadMessage** oppMessage) {
  hReadMessage* message = new (std::nothrow) hReadMessage(std::move(iBytes));
  if (!message) return E_OUTOFMEMORY;
  message->AddRef();
  *oppMessage = message;
  return S_OK;
}

}  // namespace

HRESULT CQRVWriteMessage::Create(CQRVWriteMessage** oppMessage) {
  if (!oppMessage) return E_POINTER;
  *oppMessage = new (std::nothrow) CQRVWriteMessage();
  if (!*oppMessage) return E_OUTOFMEMORY;
  (*oppMessage)->AddRef();
  return S_OK;
}

HRESULT CQRVWriteMessage::QueryInterface(REFIID iIID, void** oppObject) {
  if (!oppObject) return E_POINTER;
  if (InlineIsEqualGUID(iIID, IID_IUnknown) || InlineIsEqualGUID(iIID, IID_ICQRVWriteMessage)) {
    *oppObject = static_cast<ICQRVWriteMessage*>(this);
    AddRef();
    return S_OK;
  }
  *oppObject = nullptr;
  return E_NOINTERFACE;
}

ULONG CQRVWriteMessage::AddRef() { return ++mRefCount; }

ULONG CQRVWriteMessage::Release() {
  const ULONG count = --mRefCount;
  if (count == 0) delete this;
  return count;
}

HRESULT CQRVWriteMessage::Clear() {
  std::lock_guard<std::mutex> lock(mLock);
  mBytes.clear();
  return S_OK;
}

HRESULT CQRVWriteMessage::Append(const void* ipData, ULONG iSize) {
  if (iSize == 0) return S_OK;
  if (!ipData) return E_POINTER;
  std::lock_guard<std::mutex> lock(mLock);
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
      std::lock_guard<std::mutex> lock(mLock);
      copy = mBytes;
    }
    return hNewReadMessage(std::move(copy), oppMessage);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

std::size_t CQRVWriteMessage::GetSize() {
  std::lock_guard<std::mutex> lock(mLock);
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
