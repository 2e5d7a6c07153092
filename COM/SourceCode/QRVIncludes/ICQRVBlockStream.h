// The COM faces of the typed block streams (Platform/KSerialization). Typed
// reads and writes answer E_FAIL (with no value) when the bytes or the use of
// blocks are wrong; the underlying stream is reachable for code that reads and
// writes it directly and catches its exceptions.
//
// The raw byte operations (Read, GetPosition, IsEnd; Write) carry bytes
// without tags: a request message, whose bytes are not a block stream, is
// read through them alone.
#pragma once

#include "COM/Unknwn.h"

namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization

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

  // Enters the next nested block and gives its header value; 0 (S_FALSE,
  // nothing entered) when no block comes next in the current block.
  virtual HRESULT ReadBlockHeader(USHORT* opHeader) = 0;
  // The header value of the next block (0, S_FALSE: none), not entered.
  virtual HRESULT PeekBlockHeader(USHORT* opHeader) = 0;
  // Leaves the innermost entered block, skipping its unread rest.
  virtual HRESULT FinishReadBlock() = 0;
  virtual HRESULT MoreDataInBlock(VARIANT_BOOL* opMore) = 0;
  virtual HRESULT ReadLong(LONG* opValue) = 0;
  virtual HRESULT ReadDouble(double* opValue) = 0;
  virtual HRESULT ReadGUID(GUID* opValue) = 0;
  // A wide text as a new BSTR that the caller frees.
  virtual HRESULT ReadWString(BSTR* opText) = 0;
  // The version the stream carries beside its bytes (0 until set).
  virtual HRESULT GetVersion(LONG* opVersion) = 0;
  virtual HRESULT SetVersion(LONG iVersion) = 0;
  // The underlying stream, owned by this object and valid while it lives;
  // E_NOTIMPL for a byte source that is not a block stream.
  virtual HRESULT GetStream(KSerialization::ReadBlockStream** oppStream) = 0;
};

class ICQRVWriteBlockStream : public IUnknown {
 public:
  // Appends the bytes without a tag.
  virtual HRESULT Write(const void* ipData, ULONG iSize) = 0;
  // Opens a nested block; the header value 0 is refused (E_INVALIDARG).
  virtual HRESULT WriteBlockHeader(USHORT iHeader) = 0;
  // Closes the innermost open block; a non-zero iHeader must be the value it
  // was opened with.
  virtual HRESULT FinishWriteBlock(USHORT iHeader) = 0;
  virtual HRESULT WriteLong(LONG iValue) = 0;
  virtual HRESULT WriteDouble(double iValue) = 0;
  virtual HRESULT WriteGUID(const GUID* ipValue) = 0;
  // A wide text (also a BSTR); null is written as an empty text.
  virtual HRESULT WriteWString(const wchar_t* ipText) = 0;
  // Bytes written so far.
  virtual HRESULT GetSize(ULONG* opSize) = 0;
  virtual HRESULT GetVersion(LONG* opVersion) = 0;
  virtual HRESULT SetVersion(LONG iVersion) = 0;
  // The underlying stream, owned by this object and valid while it lives.
  virtual HRESULT GetStream(KSerialization::WriteBlockStream** oppStream) = 0;
  // A new read stream over a copy of the bytes written (all blocks must be
  // closed), carrying the same version.
  virtual HRESULT ToReadStream(ICQRVReadBlockStream** oppStream) = 0;
};
