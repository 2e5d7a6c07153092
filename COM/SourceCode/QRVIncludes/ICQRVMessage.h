// Request, result and error messages of a process context, as the message
// library hands them out: a write message collects bytes, a read message is
// read through its block stream.
#pragma once

#include "COM/Unknwn.h"

// Sequential reading of a message's bytes.
class ICQRVReadBlockStream : public IUnknown {
 public:
  // Copies up to iSize bytes from the current position and moves past them;
  // *opRead (when given) receives the number copied. S_OK when all iSize
  // bytes were copied, S_FALSE when the end came first.
  virtual HRESULT Read(void* opBuffer, ULONG iSize, ULONG* opRead) = 0;
  // Bytes read so far.
  virtual HRESULT GetPosition(ULONG* opPosition) = 0;
  // VARIANT_TRUE when nothing is left to read.
  virtual HRESULT IsEnd(VARIANT_BOOL* opEnd) = 0;
};

// A message that is only read; QueryInterface answers its ICQRVReadBlockStream.
class ICQRVReadMessage : public IUnknown {};

// A message that is being written.
class ICQRVWriteMessage : public IUnknown {
 public:
  // Empties the message.
  virtual HRESULT Clear() = 0;
  // Adds the bytes at the end, all of them or none.
  virtual HRESULT Append(const void* ipData, ULONG iSize) = 0;
};
