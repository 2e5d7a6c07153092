// Request, result and error messages of a process context, as the message
// library hands them out: a write message collects bytes, a read message is
// read through its block stream.
#pragma once

#include "COM/Unknwn.h"
#include "QRVIncludes/ICQRVBlockStream.h"

// A message that is only read; QueryInterface answers its ICQRVReadBlockStream,
// whose raw byte operations read the message's bytes.
class ICQRVReadMessage : public IUnknown {};

// A message that is being written.
class ICQRVWriteMessage : public IUnknown {
 public:
  // Empties the message.
  virtual HRESULT Clear() = 0;
  // Adds the bytes at the end, all of them or none.
  virtual HRESULT Append(const void* ipData, ULONG iSize) = 0;
};
