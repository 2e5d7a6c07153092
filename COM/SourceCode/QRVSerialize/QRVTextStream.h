// The printable form of the archive: the same items and nested blocks as
// wide characters, with no space in the text, so a whole definition can
// travel as one string.
#pragma once

#include <vector>

#include "QRVSerialize/QRVBinaryStream.h"

class CQRVWriteTextStream : public CQRVWriteStream {
 public:
  CQRVWriteTextStream();
  ~CQRVWriteTextStream() override;

  // The base swap, then the leading '~' when a stream is given.
  HRESULT NewStream(IStream* ipStream) override;
  // Checked before every scalar item: a stream, and no item after a child block.
  HRESULT WriteValid();

  using CQRVWriteStream::WriteString;
  HRESULT WriteChar(wchar_t iValue) override;
  HRESULT WriteDouble(double iValue) override;
  HRESULT WriteID(const QRV_ID& irValue) override;
  HRESULT WriteLong(int iValue) override;
  HRESULT WriteLong64(long long iValue) override;
  HRESULT WriteString(const wchar_t* ipValue) override;
  HRESULT WriteStartBlock(short iType) override;
  HRESULT WriteEndBlock() override;

 private:
  HRESULT hWriteChars(const wchar_t* ipText, unsigned int iCount);
  void hCountEscapes(unsigned int iCount);

  wchar_t mBuffer[64];
  bool mAfterBlock;
  std::vector<unsigned int> mCountOfEscapes;
};

// Reads the text form from a wide-character buffer that it does not own and
// that must outlive it.
class CQRVReadTextStream : public CQRVReadStream {
 public:
  CQRVReadTextStream(const wchar_t* ipBuffer, int iLength);
  ~CQRVReadTextStream() override;

  HRESULT ReadChar(wchar_t& orValue) override;
  HRESULT ReadDouble(double& orValue) override;
  HRESULT ReadID(QRV_ID& orValue) override;
  HRESULT ReadLong(int& orValue) override;
  HRESULT ReadLong64(long long& orValue) override;
  HRESULT ReadString(KBase::String& orValue) override;
  // Finds only the next block: blocks must be asked for in written order.
  HRESULT FindStartBlock(short iWanted, short* opFound) override;
  HRESULT ReadEndBlock() override;
  HRESULT Seek(unsigned int iPos) override;

  // Copies iBytes / 4 characters and a 0 behind them (opOut holds one more).
  // With opGot: the count, and S_FALSE when short; without: a short copy is
  // the reported SER_E_UNEXPECTED_END.
  HRESULT Read(void* opOut, unsigned int iBytes, unsigned int* opGot);
  // Copies up to the delimiter, which becomes 0; iMax characters without it
  // is SER_E_CORRUPT_TEXT_STREAM "LIMIT", the buffer's end SER_E_UNEXPECTED_END.
  HRESULT ReadToChar(wchar_t* opOut, unsigned int iMax, wchar_t iDelimiter);

 protected:
  unsigned long long hAvailableBytes() override;

 private:
  void hCountEscapes(unsigned int iCount);

  const wchar_t* mBuffer;
  unsigned int mBufferLength;
  std::vector<unsigned int> mCountOfEscapes;
};
