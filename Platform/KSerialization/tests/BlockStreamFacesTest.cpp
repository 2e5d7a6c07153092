#include "KSerialization/BlockStreamFaces.h"

#include <gtest/gtest.h>

#include "COM/OleAuto.h"
#include "QRVIncludes/ids/CoreIds.h"

namespace {

using KSerialization::CreateReadBlockStream;
using KSerialization::CreateWriteBlockStream;

constexpr GUID kGuid = {0xCAFEBABE, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

TEST(BlockStreamFaces, WrittenItemsReadBack) {
  ICQRVWriteBlockStream* lpWriter = nullptr;
  ASSERT_EQ(CreateWriteBlockStream(&lpWriter), S_OK);
  EXPECT_EQ(lpWriter->SetVersion(590368), S_OK);
  EXPECT_EQ(lpWriter->WriteBlockHeader(1211), S_OK);
  EXPECT_EQ(lpWriter->WriteLong(-5), S_OK);
  EXPECT_EQ(lpWriter->WriteDouble(0.25), S_OK);
  EXPECT_EQ(lpWriter->WriteGUID(&kGuid), S_OK);
  EXPECT_EQ(lpWriter->WriteWString(L"text"), S_OK);
  EXPECT_EQ(lpWriter->FinishWriteBlock(1211), S_OK);
  EXPECT_EQ(lpWriter->Write("xy", 2), S_OK);
  // The underlying stream is the same stream.
  KSerialization::WriteBlockStream* lpInner = nullptr;
  ASSERT_EQ(lpWriter->GetStream(&lpInner), S_OK);
  *lpInner << 9;
  ULONG lSize = 0;
  EXPECT_EQ(lpWriter->GetSize(&lSize), S_OK);
  EXPECT_EQ(lSize, lpInner->GetSize());

  ICQRVReadBlockStream* lpReader = nullptr;
  ASSERT_EQ(lpWriter->ToReadStream(&lpReader), S_OK);
  EXPECT_EQ(lpWriter->Release(), 0u);

  LONG lVersion = 0;
  EXPECT_EQ(lpReader->GetVersion(&lVersion), S_OK);
  EXPECT_EQ(lVersion, 590368);
  USHORT lHeader = 0;
  EXPECT_EQ(lpReader->PeekBlockHeader(&lHeader), S_OK);
  EXPECT_EQ(lHeader, 1211);
  EXPECT_EQ(lpReader->ReadBlockHeader(&lHeader), S_OK);
  EXPECT_EQ(lHeader, 1211);
  LONG lLong = 0;
  EXPECT_EQ(lpReader->ReadLong(&lLong), S_OK);
  EXPECT_EQ(lLong, -5);
  double lDouble = 0;
  EXPECT_EQ(lpReader->ReadDouble(&lDouble), S_OK);
  EXPECT_EQ(lDouble, 0.25);
  GUID lGuid{};
  EXPECT_EQ(lpReader->ReadGUID(&lGuid), S_OK);
  EXPECT_TRUE(InlineIsEqualGUID(lGuid, kGuid));
  VARIANT_BOOL lMore = VARIANT_FALSE;
  EXPECT_EQ(lpReader->MoreDataInBlock(&lMore), S_OK);
  EXPECT_EQ(lMore, VARIANT_TRUE);
  BSTR lText = nullptr;
  EXPECT_EQ(lpReader->ReadWString(&lText), S_OK);
  EXPECT_STREQ(lText, L"text");
  SysFreeString(lText);
  EXPECT_EQ(lpReader->ReadBlockHeader(&lHeader), S_FALSE);
  EXPECT_EQ(lHeader, 0);
  EXPECT_EQ(lpReader->FinishReadBlock(), S_OK);

  char lRaw[3] = {};
  ULONG lRead = 0;
  EXPECT_EQ(lpReader->Read(lRaw, 2, &lRead), S_OK);
  EXPECT_EQ(lRead, 2u);
  EXPECT_STREQ(lRaw, "xy");
  KSerialization::ReadBlockStream* lpInnerReader = nullptr;
  ASSERT_EQ(lpReader->GetStream(&lpInnerReader), S_OK);
  int lInt = 0;
  *lpInnerReader >> lInt;
  EXPECT_EQ(lInt, 9);
  VARIANT_BOOL lEnd = VARIANT_FALSE;
  EXPECT_EQ(lpReader->IsEnd(&lEnd), S_OK);
  EXPECT_EQ(lEnd, VARIANT_TRUE);
  EXPECT_EQ(lpReader->Read(lRaw, 1, &lRead), S_FALSE);
  EXPECT_EQ(lRead, 0u);
  EXPECT_EQ(lpReader->Release(), 0u);
}

// The stream's exceptions never cross the interface.
TEST(BlockStreamFaces, FailuresAnswerCodes) {
  ICQRVWriteBlockStream* lpWriter = nullptr;
  ASSERT_EQ(CreateWriteBlockStream(&lpWriter), S_OK);
  EXPECT_EQ(lpWriter->WriteBlockHeader(0), E_INVALIDARG);
  EXPECT_EQ(lpWriter->FinishWriteBlock(0), E_FAIL);
  EXPECT_EQ(lpWriter->WriteBlockHeader(3), S_OK);
  EXPECT_EQ(lpWriter->FinishWriteBlock(4), E_FAIL);
  ICQRVReadBlockStream* lpReader = nullptr;
  EXPECT_EQ(lpWriter->ToReadStream(&lpReader), E_UNEXPECTED);
  EXPECT_EQ(lpReader, nullptr);
  EXPECT_EQ(lpWriter->WriteGUID(nullptr), E_POINTER);
  lpWriter->Release();

  const uint8_t lBytes[] = {0x05, 1, 2};  // a cut 32-bit integer
  ASSERT_EQ(CreateReadBlockStream(lBytes, sizeof(lBytes), &lpReader), S_OK);
  LONG lLong = 7;
  EXPECT_EQ(lpReader->ReadLong(&lLong), E_FAIL);
  EXPECT_EQ(lLong, 7);
  double lDouble = 0;
  EXPECT_EQ(lpReader->ReadDouble(&lDouble), E_FAIL);
  BSTR lText = nullptr;
  EXPECT_EQ(lpReader->ReadWString(&lText), E_FAIL);
  EXPECT_EQ(lText, nullptr);
  EXPECT_EQ(lpReader->FinishReadBlock(), E_FAIL);
  EXPECT_EQ(lpReader->ReadLong(nullptr), E_POINTER);
  lpReader->Release();
  EXPECT_EQ(CreateReadBlockStream(nullptr, 1, &lpReader), E_POINTER);
}

TEST(BlockStreamFaces, IdentityAndReferences) {
  ICQRVReadBlockStream* lpReader = nullptr;
  ASSERT_EQ(CreateReadBlockStream(nullptr, 0, &lpReader), S_OK);
  EXPECT_EQ(lpReader->AddRef(), 2u);
  IUnknown* lpUnknown = nullptr;
  ASSERT_EQ(lpReader->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&lpUnknown)), S_OK);
  EXPECT_EQ(lpUnknown, static_cast<IUnknown*>(lpReader));
  EXPECT_EQ(lpUnknown->Release(), 2u);
  void* lpOther = &lpUnknown;
  EXPECT_EQ(lpReader->QueryInterface(IID_ICQRVWriteBlockStream, &lpOther), E_NOINTERFACE);
  EXPECT_EQ(lpOther, nullptr);
  EXPECT_EQ(lpReader->Release(), 1u);
  EXPECT_EQ(lpReader->Release(), 0u);

  ICQRVWriteBlockStream* lpWriter = nullptr;
  ASSERT_EQ(CreateWriteBlockStream(&lpWriter), S_OK);
  ICQRVWriteBlockStream* lpSame = nullptr;
  ASSERT_EQ(lpWriter->QueryInterface(IID_ICQRVWriteBlockStream, reinterpret_cast<void**>(&lpSame)), S_OK);
  EXPECT_EQ(lpSame, lpWriter);
  EXPECT_EQ(lpSame->Release(), 1u);
  EXPECT_EQ(lpWriter->QueryInterface(IID_ICQRVReadBlockStream, &lpOther), E_NOINTERFACE);
  EXPECT_EQ(lpWriter->Release(), 0u);
}

}  // namespace
