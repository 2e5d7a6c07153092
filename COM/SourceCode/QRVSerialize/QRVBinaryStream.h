// The archive on a COM IStream: the shared stream bases (VARIANT encoding,
// block bookkeeping), the binary reader and writer, and the size counters of
// the binary and text forms.
#pragma once

#include <vector>

#include "QRVSerialize/QRVArchive.h"

class IStream;

// Reader base of the binary and text forms.
class CQRVReadStream : public CQRVReadArchive {
 public:
  CQRVReadStream();
  ~CQRVReadStream() override;
  CQRVReadStream(const CQRVReadStream&) = delete;
  CQRVReadStream& operator=(const CQRVReadStream&) = delete;

  // Keeps the stream (null allowed), offset 0, no open block. S_OK.
  HRESULT NewStream(IStream* ipStream);

  HRESULT ReadVariant(VARIANT& orValue) override;
  HRESULT ReadStartBlock(short iWanted, short* opFound) override;
  HRESULT ReadEndBlock() override;

  // Moves to the byte offset iPos (counted from where the stream was taken).
  virtual HRESULT Seek(unsigned int iPos);

 protected:
  // An upper bound of the bytes left to read; counts read from the input are
  // checked against it before anything is allocated for them.
  virtual unsigned long long hAvailableBytes();

  IStream* mStream;
  unsigned int mSeek;
  std::vector<unsigned int> mEndBlocks;
};

// Writer base of the binary and text forms.
class CQRVWriteStream : public CQRVWriteArchive {
 public:
  CQRVWriteStream();
  ~CQRVWriteStream() override;
  CQRVWriteStream(const CQRVWriteStream&) = delete;
  CQRVWriteStream& operator=(const CQRVWriteStream&) = delete;

  // Closes every open block, then keeps the stream (null allowed) at offset 0.
  // Answers the result of the last block close (or S_OK).
  virtual HRESULT NewStream(IStream* ipStream);

  using CQRVWriteArchive::WriteString;
  HRESULT WriteVariant(const VARIANT& irValue) override;

 protected:
  HRESULT hWriteStreamBytes(const void* ipData, unsigned int iBytes);

  IStream* mStream;
  unsigned int mOffset;
  std::vector<unsigned int> mStartBlocks;
};

// Raw little-endian items; blocks carry a 4-byte content length and a 2-byte type.
class CQRVReadBinaryStream : public CQRVReadStream {
 public:
  CQRVReadBinaryStream() = default;

  HRESULT ReadChar(wchar_t& orValue) override;
  HRESULT ReadDouble(double& orValue) override;
  HRESULT ReadID(QRV_ID& orValue) override;
  HRESULT ReadLong(int& orValue) override;
  HRESULT ReadLong64(long long& orValue) override;
  HRESULT ReadString(KBase::String& orValue) override;
  // Skips blocks of other types inside the enclosing block.
  HRESULT FindStartBlock(short iWanted, short* opFound) override;

 private:
  HRESULT hRead(void* opData, unsigned int iBytes);
};

class CQRVWriteBinaryStream : public CQRVWriteStream {
 public:
  CQRVWriteBinaryStream() = default;
  ~CQRVWriteBinaryStream() override;

  using CQRVWriteStream::WriteString;
  HRESULT WriteChar(wchar_t iValue) override;
  HRESULT WriteDouble(double iValue) override;
  HRESULT WriteID(const QRV_ID& irValue) override;
  HRESULT WriteLong(int iValue) override;
  HRESULT WriteLong64(long long iValue) override;
  HRESULT WriteString(const wchar_t* ipValue) override;
  HRESULT WriteStartBlock(short iType) override;
  // Patches the block's length by seeking back; needs a seekable stream.
  HRESULT WriteEndBlock() override;
};

class CQRVSizeBinaryStream : public CQRVSizeArchive {
 public:
  CQRVSizeBinaryStream() = default;

  using CQRVSizeArchive::SizeString;
  void SizeItems(int iChars, int iDoubles, int iIDs, int iLongs, int iBlocks) override;
  void SizeString(const wchar_t* ipValue) override;
  void SizeVariant(const VARIANT& irValue) override;

  void Reset() { mSize = 0; }
  unsigned int GetSize() const { return mSize; }

 private:
  unsigned int mSize = 0;
};

// Sizes of the text form: an upper estimate per item.
class CQRVSizeTextStream : public CQRVSizeArchive {
 public:
  CQRVSizeTextStream() = default;

  using CQRVSizeArchive::SizeString;
  void SizeItems(int iChars, int iDoubles, int iIDs, int iLongs, int iBlocks) override;
  void SizeString(const wchar_t* ipValue) override;
  void SizeVariant(const VARIANT& irValue) override;

  void Reset() { mSize = 0; }
  unsigned int GetSize() const { return mSize; }

 private:
  unsigned int mSize = 0;
};
