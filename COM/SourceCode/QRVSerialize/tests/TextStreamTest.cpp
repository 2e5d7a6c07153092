// The text stream's exact characters, its block rules and its answers to
// truncated and malformed text.
#include <gtest/gtest.h>

#include <climits>

#include "ArchiveTestSupport.h"
#include "COM/Unknwn.h"
#include "QRVSerialize/QRVTextStream.h"

using namespace ArchiveTest;

namespace {

std::wstring hWrite(const std::function<void(CQRVWriteTextStream&)>& irWrite) {
  IStream* lpStream = NewMemoryStream();
  {
    CQRVWriteTextStream lWriter;
    lWriter.NewStream(lpStream);
    irWrite(lWriter);
  }
  std::wstring lText = StreamText(lpStream);
  lpStream->Release();
  return lText;
}

}  // namespace

TEST(TextStream, ItemsAreWrittenAsTheirText) {
  const GUID lID = {0x8107C327, 0xDD99, 0x11D3, {0xB9, 0x81, 0x00, 0xC0, 0x4F, 0x22, 0x33, 0xEA}};
  struct Row {
    const char* mName;
    std::function<void(CQRVWriteTextStream&)> mWrite;
    std::wstring mText;
  } lRows[] = {
      {"nothing", [](auto&) {}, L"~"},
      {"empty block of type 2", [](auto& w) { w.WriteStartBlock(2); w.WriteEndBlock(); }, L"~00000000:#!"},
      {"block of type 1302", [](auto& w) { w.WriteStartBlock(1302); w.WriteEndBlock(); }, L"~00000000:75"},
      {"escaped string in a block", [](auto& w) { w.WriteStartBlock(1); w.WriteString(L"a b~"); w.WriteEndBlock(); },
       L"~0000000C:\"!4:a~Sb~T"},
      {"negative integer", [](auto& w) { w.WriteLong(-17); }, L"~-17:"},
      {"double 1.0", [](auto& w) { w.WriteDouble(1.0); }, L"~X000000003FF00000:"},
      {"64-bit integer", [](auto& w) { w.WriteLong64(-6000000000LL); }, L"~-6000000000!"},
      {"identifier", [&](auto& w) { w.WriteID(lID); }, L"~8107C327DD9911D3B98100C04F2233EA"},
      {"characters", [](auto& w) { w.WriteChar(L'z'); w.WriteChar(L' '); w.WriteChar(L'~'); }, L"~z~S~T"},
      {"nested blocks count escapes once",
       [](auto& w) {
         w.WriteStartBlock(1);
         w.WriteStartBlock(2);
         w.WriteChar(L' ');
         w.WriteEndBlock();
         w.WriteEndBlock();
       },
       L"~00000018:\"!00000002:#!~S"},
  };
  for (const Row& rRow : lRows) EXPECT_EQ(hWrite(rRow.mWrite), rRow.mText) << rRow.mName;
}

TEST(TextStream, ScalarsAfterAChildBlockAreRefused) {
  hWrite([](CQRVWriteTextStream& w) {
    w.WriteStartBlock(1);
    w.WriteStartBlock(2);
    w.WriteEndBlock();
    EXPECT_EQ(w.WriteLong(1), QRVCOM_E_INTERNAL_ERROR);
    EXPECT_EQ(w.WriteStartBlock(3), S_OK);
    EXPECT_EQ(w.WriteLong(1), S_OK);
    EXPECT_EQ(w.WriteChar(0), QRVCOM_E_INTERNAL_ERROR);
  });
  CQRVWriteTextStream lUnbound;
  EXPECT_EQ(lUnbound.WriteLong(1), QRVCOM_E_INTERNAL_ERROR);
  EXPECT_EQ(lUnbound.WriteStartBlock(1), QRVCOM_E_INTERNAL_ERROR);
}

TEST(TextStream, OnlyTheNextBlockCanBeFound) {
  const std::wstring lText = hWrite([](CQRVWriteTextStream& w) {
    w.WriteStartBlock(5);
    w.WriteLong(55);
    w.WriteEndBlock();
  });
  CQRVReadTextStream lReader(lText.data(), static_cast<int>(lText.size()));
  short lFound = 0;
  EXPECT_EQ(lReader.FindStartBlock(7, &lFound), S_FALSE);
  EXPECT_EQ(lReader.ReadStartBlock(7, &lFound), SER_E_BLOCK_NOT_FOUND);
  EXPECT_EQ(lReader.FindStartBlock(5, &lFound), S_OK);
  int lValue = 0;
  EXPECT_EQ(lReader.ReadLong(lValue), S_OK);
  EXPECT_EQ(lValue, 55);
  EXPECT_EQ(lReader.ReadEndBlock(), S_OK);
  EXPECT_EQ(lReader.FindStartBlock(0, &lFound), S_FALSE);
}

TEST(TextStream, HandWrittenItemsRead) {
  struct Row {
    const char* mName;
    std::wstring mText;
    double mExpected;
  } lRows[] = {
      {"decimal double", L"~2.5:", 2.5},
      {"hexadecimal double", L"~X000000003FF00000:", 1.0},
      {"short hexadecimal groups keep their digits", L"~X0:", 0.0},
  };
  for (const Row& rRow : lRows) {
    CQRVReadTextStream lReader(rRow.mText.data(), static_cast<int>(rRow.mText.size()));
    double lValue = -1;
    EXPECT_EQ(lReader.ReadDouble(lValue), S_OK) << rRow.mName;
    EXPECT_EQ(lValue, rRow.mExpected) << rRow.mName;
  }
}

TEST(TextStream, IntegersBeyond32BitsSaturate) {
  struct Row {
    const char* mName;
    std::wstring mText;
    int mExpected;
  } lRows[] = {
      {"negative", L"~-17:", -17},
      {"largest", L"~2147483647:", INT_MAX},
      {"above 32 bits", L"~4294967297:", INT_MAX},
      {"below 32 bits", L"~-99999999999:", INT_MIN},
  };
  for (const Row& rRow : lRows) {
    CQRVReadTextStream lReader(rRow.mText.data(), static_cast<int>(rRow.mText.size()));
    int lValue = 0;
    EXPECT_EQ(lReader.ReadLong(lValue), S_OK) << rRow.mName;
    EXPECT_EQ(lValue, rRow.mExpected) << rRow.mName;
  }
}

TEST(TextStream, EveryTruncationFailsWithUnexpectedEnd) {
  const std::wstring lText = hWrite([](CQRVWriteTextStream& w) {
    w.WriteStartBlock(4);
    w.WriteChar(L' ');
    w.WriteString(L"t x~t");
    w.WriteDouble(0.5);
    w.WriteLong64(-9);
    w.WriteID(GUID_NULL);
    w.WriteEndBlock();
  });
  auto lReadAll = [](CQRVReadTextStream& r) {
    short lFound = 0;
    wchar_t lChar;
    KBase::String lString;
    double lDouble;
    long long lLong64;
    GUID lID;
    HRESULT hr = r.ReadStartBlock(4, &lFound);
    if (hr == S_OK) hr = r.ReadChar(lChar);
    if (hr == S_OK) hr = r.ReadString(lString);
    if (hr == S_OK) hr = r.ReadDouble(lDouble);
    if (hr == S_OK) hr = r.ReadLong64(lLong64);
    if (hr == S_OK) hr = r.ReadID(lID);
    if (hr == S_OK) hr = r.ReadEndBlock();
    return hr;
  };
  {
    CQRVReadTextStream lReader(lText.data(), static_cast<int>(lText.size()));
    ASSERT_EQ(lReadAll(lReader), S_OK);
  }
  // A cut inside the header's length shortens the block and may end an item
  // early: then the text is corrupt rather than short.
  for (size_t lCut = 1; lCut < lText.size(); ++lCut) {
    const std::wstring lShort = lText.substr(0, lCut);
    CQRVReadTextStream lReader(lShort.data(), static_cast<int>(lShort.size()));
    const HRESULT hr = lReadAll(lReader);
    EXPECT_TRUE(hr == SER_E_UNEXPECTED_END || hr == SER_E_BLOCK_NOT_FOUND) << "cut at " << lCut << " " << std::hex << hr;
  }
}

TEST(TextStream, MalformedTextIsRefused) {
  auto lString = [](CQRVReadTextStream& r) {
    KBase::String lValue;
    return r.ReadString(lValue);
  };
  auto lLong = [](CQRVReadTextStream& r) {
    int lValue;
    return r.ReadLong(lValue);
  };
  auto lLong64 = [](CQRVReadTextStream& r) {
    long long lValue;
    return r.ReadLong64(lValue);
  };
  auto lID = [](CQRVReadTextStream& r) {
    GUID lValue;
    return r.ReadID(lValue);
  };
  auto lBlock = [](CQRVReadTextStream& r) {
    short lFound;
    return r.FindStartBlock(0, &lFound);
  };
  auto lSkip = [](CQRVReadTextStream& r) {
    short lFound;
    HRESULT hr = r.FindStartBlock(0, &lFound);
    return hr == S_OK ? r.ReadEndBlock() : hr;
  };
  struct Row {
    const char* mName;
    std::wstring mText;
    std::function<HRESULT(CQRVReadTextStream&)> mRead;
    HRESULT mExpected;
  } lRows[] = {
      {"negative string length", L"~-1:x", lString, SER_E_CORRUPT_TEXT_STREAM},
      {"string longer than the text", L"~2147483647:abc", lString, SER_E_UNEXPECTED_END},
      {"string ending in its escapes", L"~3:a~S~", lString, SER_E_UNEXPECTED_END},
      // Would wrap to 1 and read "a" if the length were truncated to 32 bits.
      {"string length beyond 32 bits", L"~4294967297:ab", lString, SER_E_UNEXPECTED_END},
      {"integer without terminator", std::wstring(L"~") + std::wstring(40, L'1') + L":", lLong,
       SER_E_CORRUPT_TEXT_STREAM},
      {"integer cut short", L"~12", lLong, SER_E_UNEXPECTED_END},
      {"64-bit integer that is not a number", L"~1x2!", lLong64, SER_E_READ_EXCEPTION_W_PARAM},
      {"identifier of other characters", L"~ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", lID, SER_E_CORRUPT_TEXT_STREAM},
      {"header without colon", L"~00000000;#!", lBlock, SER_E_CORRUPT_TEXT_STREAM},
      {"header with lower-case length", L"~0000000a:#!xxxxx", lBlock, SER_E_CORRUPT_TEXT_STREAM},
      {"header of odd length", L"~00000001:#!x", lBlock, SER_E_CORRUPT_TEXT_STREAM},
      {"block longer than the text", L"~FFFFFFFE:#!", lBlock, SER_E_UNEXPECTED_END},
      {"unread escapes run past the text", L"~00000004:#!~~", lSkip, SER_E_UNEXPECTED_END},
  };
  for (const Row& rRow : lRows) {
    CQRVReadTextStream lReader(rRow.mText.data(), static_cast<int>(rRow.mText.size()));
    EXPECT_EQ(rRow.mRead(lReader), rRow.mExpected) << rRow.mName;
  }
}
