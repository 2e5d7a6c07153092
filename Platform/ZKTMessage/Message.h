// In-memory request messages: a write message collects bytes; its read-only
// form is a snapshot read through the message's block stream.
#pragma once

#include <cstddef>
#include <vector>

#include "COM/AtlCom.h"
#include "QRVIncludes/EnumQRVLockStackCategory.h"
#include "QRVIncludes/ICQRVMessage.h"

namespace KMessage {

// Reference counting and QueryInterface come from CComObject, which the
// message is always created as.
class CQRVWriteMessage : public ICQRVWriteMessage, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(CQRVWriteMessage)
  COM_INTERFACE_ENTRY_IID(hInterfaceID(), ICQRVWriteMessage)
  END_COM_MAP()

  // The object's lock guards the bytes; nothing else is locked inside it.
  HRESULT FinalConstruct();

  // A new empty message with one reference for the caller.
  static HRESULT Create(CQRVWriteMessage** oppMessage);

  HRESULT Clear() override;
  HRESULT Append(const void* ipData, ULONG iSize) override;

  // A read message holding a copy of the bytes written so far, with one
  // reference for the caller.
  HRESULT ToReadMessage(ICQRVReadMessage** oppMessage);
  // The number of bytes written so far.
  std::size_t GetSize();

 protected:
  CQRVWriteMessage() = default;
  ~CQRVWriteMessage() = default;

 private:
  // The interface id, which stays private to this library.
  static const IID& hInterfaceID();

  std::vector<unsigned char> mBytes;
};

// A read message over a copy of the bytes (null with a size of 0 is an empty
// message), with one reference for the caller.
HRESULT CreateReadMessage(const void* ipData, std::size_t iSize, ICQRVReadMessage** oppMessage);

}  // namespace KMessage
