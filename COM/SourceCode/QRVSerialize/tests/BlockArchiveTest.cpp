// The block-archive adapters: pending headers, missing streams and corrupt
// block-stream bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "ArchiveTestSupport.h"
#include "KSerialization/BlockStreamFaces.h"
#include "QRVSerialize/QRVBlockArchive.h"

using namespace ArchiveTest;

namespace {

std::vector<uint8_t> hWrite(const std::function<void(CQRVWriteBlockArchive&)>& irWrite) {
  ICQRVWriteBlockStream* lpStream = nullptr;
  EXPECT_EQ(KSerialization::CreateWriteBlockStream(&lpStream), S_OK);
  {
    CQRVWriteBlockArchive lWriter;
    lWriter.SetStream(lpStream);
    irWrite(lWriter);
  }
  KSerialization::WriteBlockStream* lpRaw = nullptr;
  lpStream->GetStream(&lpRaw);
  std::vector<uint8_t> lBytes(lpRaw->GetData(), lpRaw->GetData() + lpRaw->GetSize());
  lpStream->Release();
  return lBytes;
}

HRESULT hRead(const std::vector<uint8_t>& irBytes, const std::function<HRESULT(CQRVReadBlockArchive&)>& irRead) {
  ICQRVReadBlockStream* lpStream = nullptr;
  EXPECT_EQ(KSerialization::CreateReadBlockStream(irBytes.data(), irBytes.size(), &lpStream), S_OK);
  CQRVReadBlockArchive lReader;
  lReader.SetStream(lpStream);
  const HRESULT hr = irRead(lReader);
  lpStream->Release();
  return hr;
}

}  // namespace

TEST(BlockArchive, AMismatchedBlockStaysPendingUntilSkipped) {
  const std::vector<uint8_t> lBytes = hWrite([](CQRVWriteBlockArchive& w) {
    w.WriteStartBlock(1);
    w.WriteStartBlock(7);
    w.WriteLong(70);
    w.WriteEndBlock();
    w.WriteEndBlock();
    w.WriteLong(99);
  });
  EXPECT_EQ(hRead(lBytes,
                  [](CQRVReadBlockArchive& r) {
                    short lFound = 0;
                    int lValue = 0;
                    EXPECT_EQ(r.ReadStartBlock(1, &lFound), S_OK);
                    EXPECT_EQ(r.FindStartBlock(5, &lFound), S_FALSE);
                    EXPECT_EQ(r.ReadLong(lValue), E_UNEXPECTED);
                    EXPECT_EQ(r.ReadStartBlock(5, &lFound), SER_E_BLOCK_NOT_FOUND);
                    EXPECT_EQ(r.ReadEndBlock(), S_OK);
                    EXPECT_EQ(r.ReadLong(lValue), S_OK);
                    EXPECT_EQ(lValue, 99);
                    return S_OK;
                  }),
            S_OK);
  EXPECT_EQ(hRead(lBytes,
                  [](CQRVReadBlockArchive& r) {
                    short lFound = 0;
                    int lValue = 0;
                    r.ReadStartBlock(1, &lFound);
                    EXPECT_EQ(r.FindStartBlock(5, &lFound), S_FALSE);
                    EXPECT_EQ(r.FindStartBlock(7, &lFound), S_OK);
                    EXPECT_EQ(lFound, 7);
                    EXPECT_EQ(r.ReadLong(lValue), S_OK);
                    EXPECT_EQ(lValue, 70);
                    return S_OK;
                  }),
            S_OK);
}

TEST(BlockArchive, WithoutAStreamNothingIsRead) {
  CQRVReadBlockArchive lReader;
  CQRVWriteBlockArchive lWriter;
  int lValue = 1;
  short lFound = 1;
  EXPECT_EQ(lReader.SetStream(nullptr), E_INVALIDARG);
  EXPECT_EQ(lWriter.SetStream(nullptr), E_INVALIDARG);
  EXPECT_EQ(lReader.ReadLong(lValue), E_UNEXPECTED);
  EXPECT_EQ(lValue, 0);
  EXPECT_EQ(lReader.FindStartBlock(0, nullptr), E_POINTER);
  EXPECT_EQ(lReader.FindStartBlock(0, &lFound), E_UNEXPECTED);
  EXPECT_EQ(lReader.ReadEndBlock(), E_UNEXPECTED);
  EXPECT_EQ(lWriter.WriteLong(1), E_UNEXPECTED);
  EXPECT_EQ(lWriter.WriteStartBlock(1), E_UNEXPECTED);
}

TEST(BlockArchive, CorruptStringLengthsFailWithoutAllocating) {
  const std::vector<uint8_t> lBytes = hWrite([](CQRVWriteBlockArchive& w) { w.WriteString(L"abc"); });
  // The count of three characters, wherever the encoding puts it.
  size_t lAt = 0;
  while (lAt + 4 <= lBytes.size() && !(lBytes[lAt] == 3 && lBytes[lAt + 1] == 0 && lBytes[lAt + 2] == 0 &&
                                       lBytes[lAt + 3] == 0))
    ++lAt;
  ASSERT_LT(lAt + 4, lBytes.size());
  for (uint32_t lCount : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 4u}) {
    std::vector<uint8_t> lCorrupt = lBytes;
    std::memcpy(lCorrupt.data() + lAt, &lCount, 4);
    EXPECT_TRUE(FAILED(hRead(lCorrupt, [](CQRVReadBlockArchive& r) {
      KBase::String lText;
      HRESULT hr = r.ReadString(lText);
      EXPECT_TRUE(lText.empty());
      return hr;
    }))) << lCount;
  }
}
