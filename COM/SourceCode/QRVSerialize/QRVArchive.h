// The abstract archive: the older numbered-block persisted form of object
// definitions. Readers, writers and size counters sit on a block stream, a
// binary IStream or a text stream; callers see only these three interfaces.
#pragma once

#include "COM/ComBase.h"
#include "COM/ComTypes.h"
#include "KBase/String.h"

typedef GUID QRV_ID;

// Error codes of the archive readers and writers.
#ifndef SER_E_BLOCK_NOT_FOUND
#define SER_E_BLOCK_NOT_FOUND QRV_HR(0x8004119A)
#endif
#ifndef SER_E_CORRUPT_TEXT_STREAM
#define SER_E_CORRUPT_TEXT_STREAM QRV_HR(0x8004119C)
#endif
#ifndef SER_E_UNEXPECTED_END
#define SER_E_UNEXPECTED_END QRV_HR(0x8004119D)
#endif
#ifndef SER_E_READ_EXCEPTION_W_PARAM
#define SER_E_READ_EXCEPTION_W_PARAM QRV_HR(0x80041F8F)
#endif
#ifndef QRVCOM_E_INTERNAL_ERROR
#define QRVCOM_E_INTERNAL_ERROR QRV_HR(0x80041001)
#endif

// Block types are the 16-bit numbers of QrvSerializeBlockTypes; 0 asks for any.
class CQRVReadArchive {
 public:
  virtual ~CQRVReadArchive() = default;
  virtual HRESULT ReadChar(wchar_t& orValue) = 0;
  virtual HRESULT ReadDouble(double& orValue) = 0;
  virtual HRESULT ReadID(QRV_ID& orValue) = 0;
  virtual HRESULT ReadLong(int& orValue) = 0;
  virtual HRESULT ReadLong64(long long& orValue) = 0;
  virtual HRESULT ReadString(KBase::String& orValue) = 0;
  // orValue must hold no resources: it is overwritten, not cleared.
  virtual HRESULT ReadVariant(VARIANT& orValue) = 0;
  // S_OK with the type found; S_FALSE when the wanted block is not there.
  virtual HRESULT FindStartBlock(short iWanted, short* opFound) = 0;
  // As FindStartBlock, but an absent block is the reported SER_E_BLOCK_NOT_FOUND.
  virtual HRESULT ReadStartBlock(short iWanted, short* opFound) = 0;
  // Leaves the innermost block, skipping what of it was not read.
  virtual HRESULT ReadEndBlock() = 0;
};

class CQRVWriteArchive {
 public:
  virtual ~CQRVWriteArchive() = default;
  virtual HRESULT WriteChar(wchar_t iValue) = 0;
  virtual HRESULT WriteDouble(double iValue) = 0;
  virtual HRESULT WriteID(const QRV_ID& irValue) = 0;
  virtual HRESULT WriteLong(int iValue) = 0;
  virtual HRESULT WriteLong64(long long iValue) = 0;
  // A null text is written as the empty string.
  virtual HRESULT WriteString(const wchar_t* ipValue) = 0;
  virtual HRESULT WriteVariant(const VARIANT& irValue) = 0;
  virtual HRESULT WriteStartBlock(short iType) = 0;
  virtual HRESULT WriteEndBlock() = 0;

  HRESULT WriteString(const KBase::String& irValue) { return WriteString(irValue.c_str()); }
};

class CQRVSizeArchive {
 public:
  virtual ~CQRVSizeArchive() = default;
  virtual void SizeItems(int iChars, int iDoubles, int iIDs, int iLongs, int iBlocks) = 0;
  virtual void SizeString(const wchar_t* ipValue) = 0;
  virtual void SizeVariant(const VARIANT& irValue) = 0;

  void SizeString(const KBase::String& irValue) { SizeString(irValue.c_str()); }
};
