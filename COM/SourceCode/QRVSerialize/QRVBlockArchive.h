// Archive adapters over the host's block streams: every archive operation
// becomes one block-stream operation; the adapters add no bytes of their own.
#pragma once

#include "QRVSerialize/QRVArchive.h"

class ICQRVReadBlockStream;
class ICQRVWriteBlockStream;

class CQRVReadBlockArchive : public CQRVReadArchive {
 public:
  CQRVReadBlockArchive();
  ~CQRVReadBlockArchive() override;
  CQRVReadBlockArchive(const CQRVReadBlockArchive&) = delete;
  CQRVReadBlockArchive& operator=(const CQRVReadBlockArchive&) = delete;

  // Keeps a reference; drops any pending header. E_INVALIDARG for null.
  HRESULT SetStream(ICQRVReadBlockStream* ipStream);

  HRESULT ReadChar(wchar_t& orValue) override;
  HRESULT ReadDouble(double& orValue) override;
  HRESULT ReadID(QRV_ID& orValue) override;
  HRESULT ReadLong(int& orValue) override;
  HRESULT ReadLong64(long long& orValue) override;
  HRESULT ReadString(KBase::String& orValue) override;
  HRESULT ReadVariant(VARIANT& orValue) override;
  HRESULT FindStartBlock(short iWanted, short* opFound) override;
  HRESULT ReadStartBlock(short iWanted, short* opFound) override;
  HRESULT ReadEndBlock() override;

 private:
  HRESULT hCanRead() const;

  ICQRVReadBlockStream* mpReadBlockStream;
  // A header read ahead that did not match; 0 when none is pending. Scalar
  // reads fail until a later FindStartBlock takes it or ReadEndBlock skips it.
  int mInternalBlockType;
};

class CQRVWriteBlockArchive : public CQRVWriteArchive {
 public:
  CQRVWriteBlockArchive();
  ~CQRVWriteBlockArchive() override;
  CQRVWriteBlockArchive(const CQRVWriteBlockArchive&) = delete;
  CQRVWriteBlockArchive& operator=(const CQRVWriteBlockArchive&) = delete;

  // Keeps a reference. E_INVALIDARG for null.
  HRESULT SetStream(ICQRVWriteBlockStream* ipStream);

  using CQRVWriteArchive::WriteString;
  HRESULT WriteChar(wchar_t iValue) override;
  HRESULT WriteDouble(double iValue) override;
  HRESULT WriteID(const QRV_ID& irValue) override;
  HRESULT WriteLong(int iValue) override;
  HRESULT WriteLong64(long long iValue) override;
  HRESULT WriteString(const wchar_t* ipValue) override;
  HRESULT WriteVariant(const VARIANT& irValue) override;
  HRESULT WriteStartBlock(short iType) override;
  HRESULT WriteEndBlock() override;

 private:
  ICQRVWriteBlockStream* mpWriteBlockStream;
};
