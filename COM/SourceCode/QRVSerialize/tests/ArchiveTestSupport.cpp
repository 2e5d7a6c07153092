#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "COM/OleAuto.h"
#include "COM/Stream.h"
#include "COM/Unknwn.h"
#include "KSerialization/BlockStreamFaces.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVSerialize/QRVBlockArchive.h"
#include "QRVSerialize/QRVTextStream.h"

namespace {

// Reported errors go through the object server's error router.
class ModuleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ObjectServer::gModuleMainPtr.Attach(); }
  void TearDown() override { ObjectServer::gModuleMainPtr.Detach(); }
};
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

}  // namespace

namespace ArchiveTest {

IStream* NewMemoryStream() {
  IStream* lpStream = nullptr;
  EXPECT_EQ(CreateStreamOnMemory(&lpStream), S_OK);
  return lpStream;
}

std::vector<uint8_t> StreamBytes(IStream* ipStream) {
  STATSTG lStat;
  ipStream->Stat(&lStat, STATFLAG_NONAME);
  std::vector<uint8_t> lBytes(lStat.cbSize.QuadPart);
  LARGE_INTEGER lZero;
  lZero.QuadPart = 0;
  ULARGE_INTEGER lWhere;
  ipStream->Seek(lZero, STREAM_SEEK_CUR, &lWhere);
  ipStream->Seek(lZero, STREAM_SEEK_SET, nullptr);
  ULONG lRead = 0;
  if (!lBytes.empty()) ipStream->Read(lBytes.data(), static_cast<ULONG>(lBytes.size()), &lRead);
  LARGE_INTEGER lBack;
  lBack.QuadPart = static_cast<long long>(lWhere.QuadPart);
  ipStream->Seek(lBack, STREAM_SEEK_SET, nullptr);
  return lBytes;
}

IStream* StreamOver(const std::vector<uint8_t>& irBytes) {
  IStream* lpStream = NewMemoryStream();
  if (!irBytes.empty()) lpStream->Write(irBytes.data(), static_cast<ULONG>(irBytes.size()), nullptr);
  LARGE_INTEGER lZero;
  lZero.QuadPart = 0;
  lpStream->Seek(lZero, STREAM_SEEK_SET, nullptr);
  return lpStream;
}

std::wstring StreamText(IStream* ipStream) {
  const std::vector<uint8_t> lBytes = StreamBytes(ipStream);
  std::wstring lText(lBytes.size() / sizeof(wchar_t), L'\0');
  if (!lText.empty()) std::memcpy(lText.data(), lBytes.data(), lText.size() * sizeof(wchar_t));
  return lText;
}

bool VariantEqual(const VARIANT& irLeft, const VARIANT& irRight) {
  if (irLeft.vt != irRight.vt) return false;
  switch (irLeft.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_I2:
      return irLeft.iVal == irRight.iVal;
    case VT_I4:
      return irLeft.lVal == irRight.lVal;
    case VT_ERROR:
      return irLeft.scode == irRight.scode;
    case VT_BOOL:
      return irLeft.boolVal == irRight.boolVal;
    case VT_UI1:
      return irLeft.bVal == irRight.bVal;
    case VT_R4:
      return irLeft.fltVal == irRight.fltVal;
    case VT_R8:
      return irLeft.dblVal == irRight.dblVal;
    case VT_DATE:
      return irLeft.date == irRight.date;
    case VT_I8:
      return irLeft.llVal == irRight.llVal;
    case VT_BSTR: {
      const std::wstring lLeft = irLeft.bstrVal ? std::wstring(irLeft.bstrVal, SysStringLen(irLeft.bstrVal)) : L"";
      const std::wstring lRight = irRight.bstrVal ? std::wstring(irRight.bstrVal, SysStringLen(irRight.bstrVal)) : L"";
      return lLeft == lRight;
    }
    case VT_ARRAY | VT_UI1:
    case VT_ARRAY | VT_VARIANT: {
      SAFEARRAY* lpLeft = irLeft.parray;
      SAFEARRAY* lpRight = irRight.parray;
      if (SafeArrayGetDim(lpLeft) != SafeArrayGetDim(lpRight)) return false;
      unsigned long long lCount = 1;
      for (UINT d = 1; d <= SafeArrayGetDim(lpLeft); ++d) {
        LONG lL1, lU1, lL2, lU2;
        SafeArrayGetLBound(lpLeft, d, &lL1);
        SafeArrayGetUBound(lpLeft, d, &lU1);
        SafeArrayGetLBound(lpRight, d, &lL2);
        SafeArrayGetUBound(lpRight, d, &lU2);
        if (lL1 != lL2 || lU1 != lU2) return false;
        lCount *= static_cast<unsigned long long>(lU1 - lL1 + 1);
      }
      void* lpDataLeft = nullptr;
      void* lpDataRight = nullptr;
      SafeArrayAccessData(lpLeft, &lpDataLeft);
      SafeArrayAccessData(lpRight, &lpDataRight);
      bool lEqual = true;
      for (unsigned long long i = 0; i < lCount && lEqual; ++i) {
        if (irLeft.vt == (VT_ARRAY | VT_UI1))
          lEqual = static_cast<BYTE*>(lpDataLeft)[i] == static_cast<BYTE*>(lpDataRight)[i];
        else
          lEqual = VariantEqual(static_cast<VARIANT*>(lpDataLeft)[i], static_cast<VARIANT*>(lpDataRight)[i]);
      }
      SafeArrayUnaccessData(lpLeft);
      SafeArrayUnaccessData(lpRight);
      return lEqual;
    }
    default:
      return false;
  }
}

namespace {

class BinaryForm : public Form {
 public:
  BinaryForm() : mpStream(NewMemoryStream()) { mWriter.NewStream(mpStream); }
  ~BinaryForm() override { mpStream->Release(); }
  CQRVWriteArchive& Writer() override { return mWriter; }
  void Finish() override {
    mWriter.NewStream(nullptr);
    LARGE_INTEGER lZero;
    lZero.QuadPart = 0;
    mpStream->Seek(lZero, STREAM_SEEK_SET, nullptr);
    mReader.NewStream(mpStream);
  }
  CQRVReadArchive& Reader() override { return mReader; }

 private:
  IStream* mpStream;
  CQRVWriteBinaryStream mWriter;
  CQRVReadBinaryStream mReader;
};

class TextForm : public Form {
 public:
  TextForm() : mpStream(NewMemoryStream()) { mWriter.NewStream(mpStream); }
  ~TextForm() override { mpStream->Release(); }
  CQRVWriteArchive& Writer() override { return mWriter; }
  void Finish() override {
    mWriter.NewStream(nullptr);
    mText = StreamText(mpStream);
    mReader = std::make_unique<CQRVReadTextStream>(mText.data(), static_cast<int>(mText.size()));
  }
  CQRVReadArchive& Reader() override { return *mReader; }

 private:
  IStream* mpStream;
  CQRVWriteTextStream mWriter;
  std::wstring mText;
  std::unique_ptr<CQRVReadTextStream> mReader;
};

class BlockForm : public Form {
 public:
  BlockForm() {
    EXPECT_EQ(KSerialization::CreateWriteBlockStream(&mpWrite), S_OK);
    mWriter.SetStream(mpWrite);
  }
  ~BlockForm() override {
    mpWrite->Release();
    if (mpRead != nullptr) mpRead->Release();
  }
  CQRVWriteArchive& Writer() override { return mWriter; }
  void Finish() override {
    EXPECT_EQ(mpWrite->ToReadStream(&mpRead), S_OK);
    mReader.SetStream(mpRead);
  }
  CQRVReadArchive& Reader() override { return mReader; }

 private:
  ICQRVWriteBlockStream* mpWrite = nullptr;
  ICQRVReadBlockStream* mpRead = nullptr;
  CQRVWriteBlockArchive mWriter;
  CQRVReadBlockArchive mReader;
};

}  // namespace

std::unique_ptr<Form> MakeBinaryForm() { return std::make_unique<BinaryForm>(); }
std::unique_ptr<Form> MakeTextForm() { return std::make_unique<TextForm>(); }
std::unique_ptr<Form> MakeBlockForm() { return std::make_unique<BlockForm>(); }

}  // namespace ArchiveTest
