// In-memory request messages: a write message collects bytes; its read-only
// form is a snapshot read through the message's block stream.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "QRVIncludes/ICQRVMessage.h"

namespace KMessage {

class CQRVWriteMessage final : public ICQRVWriteMessage {
 public:
  // A new empty message with one reference for the caller.
  static HRESULT Create(CQRVWriteMessage** oppMessage);

  HRESULT QueryInterface(REFIID iIID, void** oppObject) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Clear() override;
  HRESULT Append(const void* ipData, ULONG iSize) override;

  // A read message holding a copy of the bytes written so far, with one
  // reference for the caller.
  HRESULT ToReadMessage(ICQRVReadMessage** oppMessage);
  // The number of bytes written so far.
  std::size_t GetSize();

 private:
  CQRVWriteMessage() = default;
  ~CQRVWriteMessage() = default;

  std::atomic<ULONG> mRefCount{0};
  std::mutex mLock;
  std::vector<unsigned char> mBytes;
};

// A read message over a copy of the bytes (null with a size of 0 is an empty
// message), with one reference for the caller.
HRESULT CreateReadMessage(const void* ipData, std::size_t iSize, ICQRVReadMessage** oppMessage);

}  // namespace KMessage
