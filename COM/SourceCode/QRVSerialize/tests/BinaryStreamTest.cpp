// The binary stream's exact bytes, block search, size counting and its
// answers to truncated and corrupt input.
#include <gtest/gtest.h>

#include <cstring>

#include "ArchiveTestSupport.h"
#include "COM/OleAuto.h"
#include "COM/Unknwn.h"
#include "QRVSerialize/QRVBinaryStream.h"

using namespace ArchiveTest;

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes hWrite(const std::function<void(CQRVWriteBinaryStream&)>& irWrite) {
  IStream* lpStream = NewMemoryStream();
  {
    CQRVWriteBinaryStream lWriter;
    lWriter.NewStream(lpStream);
    irWrite(lWriter);
  }
  Bytes lBytes = StreamBytes(lpStream);
  lpStream->Release();
  return lBytes;
}

// Reads through a reader over the bytes and answers the first failure (S_OK when none).
HRESULT hRead(const Bytes& irBytes, const std::function<HRESULT(CQRVReadBinaryStream&)>& irRead) {
  IStream* lpStream = StreamOver(irBytes);
  HRESULT hr;
  {
    CQRVReadBinaryStream lReader;
    lReader.NewStream(lpStream);
    hr = irRead(lReader);
  }
  lpStream->Release();
  return hr;
}

Bytes hLE(std::initializer_list<uint8_t> iBytes) { return Bytes(iBytes); }

// A VT_I4 VARIANT array (1..2, 0..1[, 0..0]) whose cells hold 10, 11, ... in data order.
void hWriteGrid(CQRVWriteBinaryStream& irWriter, UINT iDims) {
  SAFEARRAYBOUND lDims[3] = {{2, 1}, {2, 0}, {1, 0}};
  VARIANT lGrid;
  VariantInit(&lGrid);
  lGrid.vt = VT_ARRAY | VT_VARIANT;
  lGrid.parray = SafeArrayCreate(VT_VARIANT, iDims, lDims);
  void* lpData = nullptr;
  SafeArrayAccessData(lGrid.parray, &lpData);
  for (int i = 0; i < 4; ++i) {
    static_cast<VARIANT*>(lpData)[i].vt = VT_I4;
    static_cast<VARIANT*>(lpData)[i].lVal = 10 + i;
  }
  SafeArrayUnaccessData(lGrid.parray);
  irWriter.WriteVariant(lGrid);
  VariantClear(&lGrid);
}

}  // namespace

TEST(BinaryStream, ItemsAreWrittenAsLittleEndianBytes) {
  const GUID lID = {0x01020304, 0x0506, 0x0708, {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}};
  struct Row {
    const char* mName;
    std::function<void(CQRVWriteBinaryStream&)> mWrite;
    Bytes mBytes;
  } lRows[] = {
      {"char", [](auto& w) { w.WriteChar(L'A'); }, hLE({0x41, 0, 0, 0})},
      {"double 1.0", [](auto& w) { w.WriteDouble(1.0); }, hLE({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
      {"id", [&](auto& w) { w.WriteID(lID); },
       hLE({0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0x08, 0x07, 9, 10, 11, 12, 13, 14, 15, 16})},
      {"long -2", [](auto& w) { w.WriteLong(-2); }, hLE({0xFE, 0xFF, 0xFF, 0xFF})},
      {"long64", [](auto& w) { w.WriteLong64(0x0000000180000000LL); }, hLE({0, 0, 0, 0x80, 1, 0, 0, 0})},
      {"string", [](auto& w) { w.WriteString(L"ab"); }, hLE({2, 0, 0, 0, 0x61, 0, 0, 0, 0x62, 0, 0, 0})},
      {"null string", [](auto& w) { w.WriteString(static_cast<const wchar_t*>(nullptr)); }, hLE({0, 0, 0, 0})},
      {"empty block", [](auto& w) { w.WriteStartBlock(5); w.WriteEndBlock(); }, hLE({0, 0, 0, 0, 5, 0})},
      {"nested blocks",
       [](auto& w) {
         w.WriteStartBlock(1302);
         w.WriteLong(7);
         w.WriteStartBlock(2);
         w.WriteEndBlock();
         w.WriteEndBlock();
       },
       hLE({10, 0, 0, 0, 0x16, 0x05, 7, 0, 0, 0, 0, 0, 0, 0, 2, 0})},
      {"open blocks closed by the destructor",
       [](auto& w) {
         w.WriteStartBlock(1);
         w.WriteStartBlock(2);
         w.WriteChar(L'x');
       },
       hLE({10, 0, 0, 0, 1, 0, 4, 0, 0, 0, 2, 0, 0x78, 0, 0, 0})},
      {"variant i2", [](auto& w) { VARIANT v; VariantInit(&v); v.vt = VT_I2; v.iVal = -1; w.WriteVariant(v); },
       hLE({2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"variant bool", [](auto& w) { VARIANT v; VariantInit(&v); v.vt = VT_BOOL; v.boolVal = VARIANT_TRUE; w.WriteVariant(v); },
       hLE({11, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"variant grid (1..2, 0..1): bounds, then the cells in data order", [](auto& w) { hWriteGrid(w, 2); },
       hLE({0x0C, 0x20, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
            3, 0, 0, 0, 10, 0, 0, 0, 3, 0, 0, 0, 11, 0, 0, 0, 3, 0, 0, 0, 12, 0, 0, 0, 3, 0, 0, 0, 13, 0, 0, 0})},
      {"three-dimensional variant array: its type only", [](auto& w) { hWriteGrid(w, 3); }, hLE({0x0C, 0x20, 0, 0})},
  };
  for (const Row& rRow : lRows) EXPECT_EQ(hWrite(rRow.mWrite), rRow.mBytes) << rRow.mName;
}

TEST(BinaryStream, FindSkipsOtherBlocksInsideTheEnclosingBlockOnly) {
  const Bytes lBytes = hWrite([](CQRVWriteBinaryStream& w) {
    w.WriteStartBlock(1);
    for (short lType : {3, 7, 5}) {
      w.WriteStartBlock(lType);
      w.WriteLong(lType);
      w.WriteEndBlock();
    }
    w.WriteEndBlock();
    w.WriteStartBlock(9);
    w.WriteEndBlock();
  });
  EXPECT_EQ(hRead(lBytes,
                  [](CQRVReadBinaryStream& r) {
                    short lFound = 0;
                    int lValue = 0;
                    EXPECT_EQ(r.ReadStartBlock(1, &lFound), S_OK);
                    EXPECT_EQ(r.FindStartBlock(5, &lFound), S_OK);
                    EXPECT_EQ(lFound, 5);
                    EXPECT_EQ(r.ReadLong(lValue), S_OK);
                    EXPECT_EQ(lValue, 5);
                    EXPECT_EQ(r.ReadEndBlock(), S_OK);
                    EXPECT_EQ(r.ReadEndBlock(), S_OK);
                    return S_OK;
                  }),
            S_OK);
  EXPECT_EQ(hRead(lBytes,
                  [](CQRVReadBinaryStream& r) {
                    short lFound = 0;
                    int lValue = 0;
                    r.ReadStartBlock(1, &lFound);
                    // Block 9 lies outside block 1: the search ends and goes back.
                    EXPECT_EQ(r.FindStartBlock(9, &lFound), S_FALSE);
                    EXPECT_EQ(lFound, 0);
                    EXPECT_EQ(r.FindStartBlock(3, &lFound), S_OK);
                    EXPECT_EQ(r.ReadLong(lValue), S_OK);
                    EXPECT_EQ(lValue, 3);
                    r.ReadEndBlock();
                    return r.ReadStartBlock(9, &lFound);
                  }),
            SER_E_BLOCK_NOT_FOUND);
}

TEST(BinaryStream, OutsideEveryBlockTheStreamsEndMeansNoBlockFollows) {
  const Bytes lBytes = hWrite([](CQRVWriteBinaryStream& w) {
    for (short lType : {3, 7}) {
      w.WriteStartBlock(lType);
      w.WriteLong(lType);
      w.WriteEndBlock();
    }
  });
  EXPECT_EQ(hRead(lBytes,
                  [](CQRVReadBinaryStream& r) {
                    short lFound = 0;
                    int lValue = 0;
                    // Skips 3 and 7, meets the end, and goes back to where it began.
                    EXPECT_EQ(r.FindStartBlock(5, &lFound), S_FALSE);
                    EXPECT_EQ(lFound, 0);
                    EXPECT_EQ(r.ReadStartBlock(7, &lFound), S_OK);
                    EXPECT_EQ(r.ReadLong(lValue), S_OK);
                    EXPECT_EQ(lValue, 7);
                    EXPECT_EQ(r.ReadEndBlock(), S_OK);
                    EXPECT_EQ(r.FindStartBlock(0, &lFound), S_FALSE);
                    return r.ReadStartBlock(5, &lFound);
                  }),
            SER_E_BLOCK_NOT_FOUND);
  // A header cut short at the end is damage, not the end of the blocks.
  for (size_t lExtra : {1u, 4u, 5u}) {
    Bytes lCut = lBytes;
    lCut.insert(lCut.end(), lExtra, 0);
    EXPECT_EQ(hRead(lCut,
                    [](CQRVReadBinaryStream& r) {
                      short lFound = 0;
                      return r.FindStartBlock(5, &lFound);
                    }),
              SER_E_UNEXPECTED_END)
        << lExtra;
  }
}

TEST(BinaryStream, SeekingBackwardsMovesBackwards) {
  const Bytes lBytes = hWrite([](CQRVWriteBinaryStream& w) {
    w.WriteLong(11);
    w.WriteLong(22);
    w.WriteLong(33);
  });
  EXPECT_EQ(hRead(lBytes,
                  [](CQRVReadBinaryStream& r) {
                    int lValue = 0;
                    r.ReadLong(lValue);
                    r.ReadLong(lValue);
                    r.ReadLong(lValue);
                    EXPECT_EQ(r.Seek(4), S_OK);
                    EXPECT_EQ(r.ReadLong(lValue), S_OK);
                    EXPECT_EQ(lValue, 22);
                    return S_OK;
                  }),
            S_OK);
}

TEST(BinaryStream, SizeCountingAddsExactlyWhatIsWritten) {
  VARIANT lText;
  VariantInit(&lText);
  lText.vt = VT_BSTR;
  lText.bstrVal = SysAllocString(L"four");
  VARIANT lDouble;
  VariantInit(&lDouble);
  lDouble.vt = VT_R8;
  VARIANT lLong;
  VariantInit(&lLong);
  lLong.vt = VT_I4;
  VARIANT lEmpty;
  VariantInit(&lEmpty);
  struct Row {
    const char* mName;
    std::function<void(CQRVWriteArchive&)> mWrite;
    std::function<void(CQRVSizeArchive&)> mSize;
  } lRows[] = {
      {"char", [](auto& w) { w.WriteChar(L'c'); }, [](auto& s) { s.SizeItems(1, 0, 0, 0, 0); }},
      {"double", [](auto& w) { w.WriteDouble(2); }, [](auto& s) { s.SizeItems(0, 1, 0, 0, 0); }},
      {"id", [](auto& w) { w.WriteID(GUID_NULL); }, [](auto& s) { s.SizeItems(0, 0, 1, 0, 0); }},
      {"long", [](auto& w) { w.WriteLong(2); }, [](auto& s) { s.SizeItems(0, 0, 0, 1, 0); }},
      {"block", [](auto& w) { w.WriteStartBlock(3); w.WriteEndBlock(); }, [](auto& s) { s.SizeItems(0, 0, 0, 0, 1); }},
      {"string", [](auto& w) { w.WriteString(L"xyz"); }, [](auto& s) { s.SizeString(L"xyz"); }},
      {"null string", [](auto& w) { w.WriteString(static_cast<const wchar_t*>(nullptr)); },
       [](auto& s) { s.SizeString(static_cast<const wchar_t*>(nullptr)); }},
      {"variant bstr", [&](auto& w) { w.WriteVariant(lText); }, [&](auto& s) { s.SizeVariant(lText); }},
      {"variant r8", [&](auto& w) { w.WriteVariant(lDouble); }, [&](auto& s) { s.SizeVariant(lDouble); }},
      {"variant i4", [&](auto& w) { w.WriteVariant(lLong); }, [&](auto& s) { s.SizeVariant(lLong); }},
      {"variant empty", [&](auto& w) { w.WriteVariant(lEmpty); }, [&](auto& s) { s.SizeVariant(lEmpty); }},
  };
  for (const Row& rRow : lRows) {
    CQRVSizeBinaryStream lSize;
    rRow.mSize(lSize);
    EXPECT_EQ(lSize.GetSize(), hWrite([&](CQRVWriteBinaryStream& w) { rRow.mWrite(w); }).size()) << rRow.mName;
  }
  VariantClear(&lText);
}

TEST(BinaryStream, EveryTruncationFailsWithUnexpectedEnd) {
  const Bytes lBytes = hWrite([](CQRVWriteBinaryStream& w) {
    w.WriteStartBlock(4);
    w.WriteChar(L'q');
    w.WriteString(L"text");
    w.WriteDouble(0.5);
    w.WriteLong64(-9);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(L"v");
    w.WriteVariant(v);
    VariantClear(&v);
    w.WriteEndBlock();
  });
  auto lReadAll = [](CQRVReadBinaryStream& r) {
    short lFound = 0;
    wchar_t lChar;
    KBase::String lText;
    double lDouble;
    long long lLong64;
    VARIANT lVariant;
    HRESULT hr = r.ReadStartBlock(4, &lFound);
    if (hr == S_OK) hr = r.ReadChar(lChar);
    if (hr == S_OK) hr = r.ReadString(lText);
    if (hr == S_OK) hr = r.ReadDouble(lDouble);
    if (hr == S_OK) hr = r.ReadLong64(lLong64);
    if (hr == S_OK) hr = r.ReadVariant(lVariant);
    if (hr == S_OK) VariantClear(&lVariant);
    if (hr == S_OK) hr = r.ReadEndBlock();
    return hr;
  };
  ASSERT_EQ(hRead(lBytes, lReadAll), S_OK);
  // Cut before the block, the stream simply holds no block.
  for (size_t lCut = 0; lCut < lBytes.size(); ++lCut) {
    const Bytes lShort(lBytes.begin(), lBytes.begin() + static_cast<long>(lCut));
    EXPECT_EQ(hRead(lShort, lReadAll), lCut == 0 ? SER_E_BLOCK_NOT_FOUND : SER_E_UNEXPECTED_END) << "cut at " << lCut;
  }
}

TEST(BinaryStream, StoredIntegersReadAsTheirVariantType) {
  struct Row {
    const char* mName;
    Bytes mBytes;
    VARTYPE mType;
    long long mValue;
  } lRows[] = {
      {"any non-zero bool is true", hLE({11, 0, 0, 0, 5, 0, 0, 0}), VT_BOOL, VARIANT_TRUE},
      {"zero bool is false", hLE({11, 0, 0, 0, 0, 0, 0, 0}), VT_BOOL, VARIANT_FALSE},
      {"i2 keeps the low 16 bits", hLE({2, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}), VT_I2, 0x5678},
      {"ui1 keeps the low 8 bits", hLE({17, 0, 0, 0, 0xFF, 0x01, 0, 0}), VT_UI1, 0xFF},
  };
  for (const Row& rRow : lRows) {
    VARIANT lValue;
    VariantInit(&lValue);
    EXPECT_EQ(hRead(rRow.mBytes, [&](CQRVReadBinaryStream& r) { return r.ReadVariant(lValue); }), S_OK) << rRow.mName;
    EXPECT_EQ(lValue.vt, rRow.mType) << rRow.mName;
    const long long lRead = lValue.vt == VT_BOOL ? lValue.boolVal : lValue.vt == VT_I2 ? lValue.iVal : lValue.bVal;
    EXPECT_EQ(lRead, rRow.mValue) << rRow.mName;
  }
}

TEST(BinaryStream, CorruptCountsAreRefusedBeforeAnythingIsAllocated) {
  auto lString = [](CQRVReadBinaryStream& r) {
    KBase::String lText;
    HRESULT hr = r.ReadString(lText);
    EXPECT_TRUE(lText.empty());
    return hr;
  };
  auto lVariant = [](CQRVReadBinaryStream& r) {
    VARIANT lValue;
    HRESULT hr = r.ReadVariant(lValue);
    if (SUCCEEDED(hr)) VariantClear(&lValue);
    return hr;
  };
  auto lBlock = [](CQRVReadBinaryStream& r) {
    short lFound = 0;
    HRESULT hr = r.ReadStartBlock(1, &lFound);
    if (hr == S_OK) hr = r.FindStartBlock(0, &lFound);
    return hr;
  };
  // VT_ARRAY|VT_VARIANT nested deeper than any writer goes.
  Bytes lDeep;
  for (int i = 0; i < 40; ++i) {
    for (uint8_t lByte : {0x0C, 0x20, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) lDeep.push_back(lByte);
  }
  struct Row {
    const char* mName;
    Bytes mBytes;
    std::function<HRESULT(CQRVReadBinaryStream&)> mRead;
    HRESULT mExpected;
  } lRows[] = {
      {"negative string length", hLE({0xFF, 0xFF, 0xFF, 0xFF, 0x41, 0, 0, 0}), lString, SER_E_CORRUPT_TEXT_STREAM},
      {"huge string length", hLE({0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0, 0, 0}), lString, SER_E_UNEXPECTED_END},
      {"huge variant array",
       hLE({0x0C, 0x20, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}), lVariant,
       SER_E_UNEXPECTED_END},
      {"inverted variant array bounds", hLE({0x0C, 0x20, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       lVariant, SER_E_READ_EXCEPTION_W_PARAM},
      {"deeply nested variant arrays", lDeep, lVariant, SER_E_READ_EXCEPTION_W_PARAM},
      {"unknown variant type", hLE({0x40, 0, 0, 0}), lVariant, QRVCOM_E_INTERNAL_ERROR},
      {"odd byte array text", hLE({0x11, 0x20, 0, 0, 1, 0, 0, 0, 0x41, 0, 0, 0}), lVariant, SER_E_CORRUPT_TEXT_STREAM},
      {"child block past its parent", hLE({8, 0, 0, 0, 1, 0, 0xFF, 0, 0, 0, 2, 0, 0, 0}), lBlock,
       SER_E_READ_EXCEPTION_W_PARAM},
      {"block past 2 GiB", hLE({0xFF, 0xFF, 0xFF, 0xFF, 1, 0}), lBlock, SER_E_READ_EXCEPTION_W_PARAM},
  };
  for (const Row& rRow : lRows) EXPECT_EQ(hRead(rRow.mBytes, rRow.mRead), rRow.mExpected) << rRow.mName;
}
