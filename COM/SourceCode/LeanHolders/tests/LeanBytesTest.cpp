#include <gtest/gtest.h>

#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanBytes.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/tests/Fakes.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLFixture.h"

namespace {

// A governor over a real buffer, so that buffer-mode arrays are exercised.
class BufferGovernor : public Fakes::FakeGovernor {
 public:
  BufferGovernor() : Fakes::FakeGovernor(nullptr, KBase::CreateBuffer(1, 1, 0, false)) {}
  ~BufferGovernor() override { mpBuffer->Delete(); }
};

std::vector<unsigned char> Content(const LeanBytes& irBytes) {
  return std::vector<unsigned char>(irBytes.GetBytes(), irBytes.GetBytes() + irBytes.Length());
}

const unsigned char kEight[8] = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(LeanBytes, ShorterContentReusesTheArrayAndLongerReallocates) {
  LeanBytes lBytes;
  lBytes.AssignBytes(8, kEight, nullptr);
  const unsigned char* lpFirst = lBytes.GetBytes();
  const unsigned char lThree[3] = {9, 9, 9};
  lBytes.AssignBytes(3, lThree, nullptr);
  EXPECT_EQ(lBytes.GetBytes(), lpFirst);
  EXPECT_EQ(Content(lBytes), (std::vector<unsigned char>{9, 9, 9}));
  // The recorded length is now the capacity: eight bytes need a new array.
  lBytes.AssignBytes(8, kEight, nullptr);
  EXPECT_EQ(Content(lBytes), std::vector<unsigned char>(kEight, kEight + 8));
  lBytes.AssignBytes(0, kEight, nullptr);
  EXPECT_EQ(lBytes.Length(), 0u);
  EXPECT_EQ(lBytes.GetBytes(), nullptr);
}

TEST(LeanBytes, ClearWithoutBufferLeavesNoArray) {
  BufferGovernor lBuffered;
  LeanBytes lBytes;
  lBytes.AssignBytes(4, kEight, lBuffered.GetBuffer());
  ASSERT_NE(lBytes.GetBytes(), nullptr);
  lBytes.Clear(nullptr);
  EXPECT_EQ(lBytes.Length(), 0u);
  EXPECT_EQ(lBytes.GetBytes(), nullptr);
}

TEST(LeanBytes, LengthChangesAndCopies) {
  LeanBytes lBytes;
  lBytes.AssignBytes(2, kEight, nullptr);
  lBytes.SetLength(5, nullptr);
  EXPECT_EQ(Content(lBytes), (std::vector<unsigned char>{1, 2, 0, 0, 0}));
  lBytes.SetLength(1, nullptr);
  EXPECT_EQ(Content(lBytes), (std::vector<unsigned char>{1}));

  LeanBytes lFour(4, nullptr);
  lFour.SetZero();
  lFour.CopyInBytes(8, kEight);
  EXPECT_EQ(Content(lFour), (std::vector<unsigned char>{1, 2, 3, 4}));
  lFour.CopyInBytes(1, kEight + 7);
  EXPECT_EQ(Content(lFour), (std::vector<unsigned char>{8, 0, 0, 0}));

  unsigned char lOut[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  lFour.CopyOutBytes(6, lOut);
  EXPECT_EQ(std::vector<unsigned char>(lOut, lOut + 6), (std::vector<unsigned char>{8, 0, 0, 0, 0, 0}));
}

TEST(LeanBytes, BitsCountFromTheTopOfByteZero) {
  LeanBytes lBytes(2, nullptr);
  lBytes.SetZero();
  ASSERT_EQ(lBytes.SetBit(9, true), S_OK);
  ASSERT_EQ(lBytes.SetBit(0, true), S_OK);
  EXPECT_EQ(Content(lBytes), (std::vector<unsigned char>{0x80, 0x40}));
  EXPECT_EQ(lBytes.GetBitCount(), 2);
  bool lValue = false;
  ASSERT_EQ(lBytes.GetBit(9, &lValue), S_OK);
  EXPECT_TRUE(lValue);
  ASSERT_EQ(lBytes.GetBit(8, &lValue), S_OK);
  EXPECT_FALSE(lValue);
  ASSERT_EQ(lBytes.SetBit(0, false), S_OK);
  EXPECT_EQ(lBytes.GetBitCount(), 1);
}

TEST(LeanBytes, BitsOutsideTheArrayAreRefused) {
  struct Case {
    unsigned mLength;
    int mBit;
  } lCases[] = {{2, 16}, {2, -1}, {2, 1000}, {0, 0}, {1, 8}};
  for (const Case& c : lCases) {
    LeanBytes lBytes(static_cast<int>(c.mLength), nullptr);
    lBytes.SetZero();
    bool lValue = true;
    EXPECT_EQ(lBytes.GetBit(c.mBit, &lValue), E_INVALIDARG) << c.mBit;
    EXPECT_FALSE(lValue);
    EXPECT_EQ(lBytes.SetBit(c.mBit, true), E_INVALIDARG) << c.mBit;
    EXPECT_EQ(lBytes.GetBitCount(), 0);
  }
  LeanBytes lBytes(1, nullptr);
  EXPECT_EQ(lBytes.GetBit(0, nullptr), E_POINTER);
}

TEST(LeanBytes, SafeArrayRoundTripAndEmptyArrayClears) {
  LeanBytes lBytes;
  lBytes.AssignBytes(5, kEight, nullptr);
  SAFEARRAY* lpArray = nullptr;
  ASSERT_EQ(lBytes.CopyToSafeArray(&lpArray), S_OK);
  LeanBytes lCopy;
  EXPECT_EQ(lCopy.SetFromSafeArray(lpArray, nullptr), S_OK);
  EXPECT_EQ(Content(lCopy), Content(lBytes));
  SafeArrayDestroy(lpArray);

  SAFEARRAY* lpEmpty = SafeArrayCreateVector(VT_UI1, 0, 0);
  ASSERT_NE(lpEmpty, nullptr);
  EXPECT_EQ(lCopy.SetFromSafeArray(lpEmpty, nullptr), S_OK);
  EXPECT_EQ(lCopy.Length(), 0u);
  SafeArrayDestroy(lpEmpty);
}

TEST(LeanBytes, BlockStreamRoundTripInHeapAndBufferMode) {
  BufferGovernor lBuffered;
  for (CQRVGovernor* lpGovernor : {static_cast<CQRVGovernor*>(nullptr), static_cast<CQRVGovernor*>(&lBuffered)}) {
    LeanBytes lWritten, lEmpty;
    lWritten.AssignBytes(8, kEight, nullptr);
    KSerialization::WriteBlockStream lOut;
    lOut.WriteBlockHeader(12161);
    lWritten.Write(lOut, 0);
    lEmpty.Write(lOut, 0);
    lOut.FinishWriteBlock(12161);

    LeanBytes lRead, lCleared;
    lCleared.AssignBytes(3, kEight, nullptr);
    KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
    ASSERT_EQ(lIn.ReadBlockHeader(), 12161);
    lRead.Read(lpGovernor, lIn, 0);
    lCleared.Read(lpGovernor, lIn, 0);
    lIn.FinishReadBlock();
    EXPECT_EQ(Content(lRead), Content(lWritten));
    EXPECT_EQ(lCleared.Length(), 0u);
    // Buffer-mode arrays go with the buffer, never with the holder.
    EXPECT_EQ(lRead.mHeap, lpGovernor == nullptr);

    StreamSize lSize;
    lWritten.Size(lSize, 0);
    EXPECT_EQ(lSize.mIntegerCount, 1);
    EXPECT_EQ(lSize.mByteCount, 8);
  }
}

TEST(LeanBytes, StoredLengthBeyondTheStreamIsRefused) {
  KSerialization::WriteBlockStream lOut;
  lOut << 0x7FFFFFF0u;
  lOut.WriteRaw(kEight, 4);
  KSerialization::ReadBlockStream lIn(lOut.TakeBytes());
  LeanBytes lBytes;
  EXPECT_THROW(lBytes.Read(nullptr, lIn, 0), KSerialization::ReadStreamException);
}

TEST(LeanBytes, Base64Forms) {
  struct Case {
    std::vector<unsigned char> mBytes;
    const wchar_t* mText;
  } lCases[] = {{{}, L""},
                {{'f'}, L"Zg=="},
                {{'f', 'o'}, L"Zm8="},
                {{'f', 'o', 'o'}, L"Zm9v"},
                {{0xFF, 0xFE, 0x00, 0x3E}, L"//4APg=="}};
  for (const Case& c : lCases) {
    KBase::String lText;
    LeanHolders::BytesToBase64(c.mBytes.data(), static_cast<unsigned>(c.mBytes.size()), lText);
    EXPECT_EQ(std::wstring(lText.c_str()), c.mText);
    std::vector<unsigned char> lBack;
    EXPECT_TRUE(LeanHolders::BytesFromBase64(c.mText, lBack));
    EXPECT_EQ(lBack, c.mBytes);
  }
  // Wrapped lines and spaces between groups read as the unwrapped text.
  for (const wchar_t* lpWrapped : {L"Zm9v\r\nZm8=", L" Zm9v Zm8= ", L"Zm\n9vZm\t8="}) {
    std::vector<unsigned char> lBack;
    EXPECT_TRUE(LeanHolders::BytesFromBase64(lpWrapped, lBack));
    EXPECT_EQ(lBack, (std::vector<unsigned char>{'f', 'o', 'o', 'f', 'o'}));
  }
  for (const wchar_t* lpBad : {L"Zg=", L"Z===", L"Zg==Zg==", L"Zm9*", L"=Zm9", L"Zm 9*"}) {
    std::vector<unsigned char> lBack;
    EXPECT_FALSE(LeanHolders::BytesFromBase64(lpBad, lBack)) << lpBad;
  }
}

TEST(LeanBytes, JSONMember) {
  LeanBytes lBytes;
  const unsigned char lFoo[3] = {'f', 'o', 'o'};
  lBytes.AssignBytes(3, lFoo, nullptr);
  KBase::String lOut;
  lBytes.WriteJSON(lOut, L"b", false);
  EXPECT_EQ(std::wstring(lOut.c_str()), L",\"b\":\"Zm9v\"");
}

class LeanBytesXML : public XMLContextTest {};

TEST_F(LeanBytesXML, RoundTripAbsentAndMalformed) {
  LeanBytes lWritten;
  lWritten.AssignBytes(8, kEight, nullptr);
  ASSERT_EQ(lWritten.WriteXML(mContext, mNode, L"pr"), S_OK);

  LeanBytes lRead;
  ASSERT_EQ(lRead.ReadXML(nullptr, mContext, mNode, L"pr"), S_OK);
  EXPECT_EQ(Content(lRead), Content(lWritten));
  // No element: the bytes stay.
  ASSERT_EQ(lRead.ReadXML(nullptr, mContext, mNode, L"absent"), S_OK);
  EXPECT_EQ(Content(lRead), Content(lWritten));

  CComPtr<IDispatch> lBad;
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"bad", &lBad), S_OK);
  ASSERT_EQ(mContext->SetAttribute(lBad, L"v", CComVariant(L"not base64!")), S_OK);
  EXPECT_EQ(lRead.ReadXML(nullptr, mContext, mNode, L"bad"), E_ZKT_XML_SYNTAX_ERROR);
  EXPECT_EQ(Content(lRead), Content(lWritten));

  EXPECT_EQ(lRead.ReadXML(nullptr, mContext, nullptr, L"pr"), E_NOINTERFACE);
  EXPECT_EQ(lRead.ReadXML(nullptr, mContext, mContext, L"pr"), E_NOINTERFACE);
}

}  // namespace
