#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "COM/AtlBase.h"
#include "COM/Stream.h"

namespace {

LARGE_INTEGER hMove(long long iOffset) {
  LARGE_INTEGER n;
  n.QuadPart = iOffset;
  return n;
}

ULONGLONG hSeek(IStream* ipStream, long long iOffset, DWORD iOrigin) {
  ULARGE_INTEGER nPosition;
  nPosition.QuadPart = ~0ull;
  EXPECT_EQ(ipStream->Seek(hMove(iOffset), iOrigin, &nPosition), S_OK);
  return nPosition.QuadPart;
}

std::string hReadAll(IStream* ipStream) {
  std::string s;
  char aBuffer[4];
  ULONG nRead = 0;
  do {
    EXPECT_EQ(ipStream->Read(aBuffer, sizeof(aBuffer), &nRead), S_OK);
    s.append(aBuffer, nRead);
  } while (nRead == sizeof(aBuffer));
  return s;
}

class MemoryStream : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreateStreamOnMemory(&mpStream), S_OK);
    ULONG nWritten = 0;
    ASSERT_EQ(mpStream->Write("hello world", 11, &nWritten), S_OK);
    ASSERT_EQ(nWritten, 11u);
  }

  CComPtr<IStream> mpStream;
};

TEST_F(MemoryStream, ReadWriteSeek) {
  EXPECT_EQ(hSeek(mpStream, 6, STREAM_SEEK_SET), 6u);
  EXPECT_EQ(hReadAll(mpStream), "world");
  char c = 'x';
  ULONG nRead = 9;
  EXPECT_EQ(mpStream->Read(&c, 1, &nRead), S_OK);  // at the end: nothing, no error
  EXPECT_EQ(nRead, 0u);
  EXPECT_EQ(hSeek(mpStream, -5, STREAM_SEEK_END), 6u);
  EXPECT_EQ(hSeek(mpStream, -6, STREAM_SEEK_CUR), 0u);
  ASSERT_EQ(mpStream->Write("J", 1, nullptr), S_OK);
  EXPECT_EQ(hSeek(mpStream, 0, STREAM_SEEK_SET), 0u);
  EXPECT_EQ(hReadAll(mpStream), "Jello world");

  // Before the start is refused and the position stays.
  ULARGE_INTEGER nPosition;
  EXPECT_EQ(mpStream->Seek(hMove(-1), STREAM_SEEK_SET, &nPosition), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(mpStream->Seek(hMove(-12), STREAM_SEEK_END, nullptr), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(mpStream->Seek(hMove(0), 7, nullptr), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(mpStream->Seek(hMove(0x7FFFFFFFFFFFFFFFll), STREAM_SEEK_END, nullptr), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(hSeek(mpStream, 0, STREAM_SEEK_CUR), 11u);
}

TEST_F(MemoryStream, WritingPastTheEndFillsTheGap) {
  EXPECT_EQ(hSeek(mpStream, 13, STREAM_SEEK_SET), 13u);
  ASSERT_EQ(mpStream->Write("!", 1, nullptr), S_OK);
  STATSTG stat;
  ASSERT_EQ(mpStream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
  EXPECT_EQ(stat.cbSize.QuadPart, 14u);
  hSeek(mpStream, 0, STREAM_SEEK_SET);
  EXPECT_EQ(hReadAll(mpStream), std::string("hello world\0\0!", 14));

  ULARGE_INTEGER nSize;
  nSize.QuadPart = 5;
  ASSERT_EQ(mpStream->SetSize(nSize), S_OK);
  hSeek(mpStream, 0, STREAM_SEEK_SET);
  EXPECT_EQ(hReadAll(mpStream), "hello");
  nSize.QuadPart = 1ull << 62;
  EXPECT_EQ(mpStream->SetSize(nSize), STG_E_MEDIUMFULL);
  EXPECT_EQ(mpStream->Write(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(MemoryStream, ClonesShareDataNotPosition) {
  hSeek(mpStream, 6, STREAM_SEEK_SET);
  CComPtr<IStream> pClone;
  ASSERT_EQ(mpStream->Clone(&pClone), S_OK);
  EXPECT_EQ(hSeek(pClone, 0, STREAM_SEEK_CUR), 6u);
  ASSERT_EQ(pClone->Write("W", 1, nullptr), S_OK);
  EXPECT_EQ(hSeek(mpStream, 0, STREAM_SEEK_CUR), 6u);
  EXPECT_EQ(hReadAll(mpStream), "World");

  CComPtr<IStream> pTarget;
  ASSERT_EQ(CreateStreamOnMemory(&pTarget), S_OK);
  hSeek(mpStream, 0, STREAM_SEEK_SET);
  ULARGE_INTEGER nCount, nRead, nWritten;
  nCount.QuadPart = 5;
  ASSERT_EQ(mpStream->CopyTo(pTarget, nCount, &nRead, &nWritten), S_OK);
  EXPECT_EQ(nRead.QuadPart, 5u);
  EXPECT_EQ(nWritten.QuadPart, 5u);
  hSeek(pTarget, 0, STREAM_SEEK_SET);
  EXPECT_EQ(hReadAll(pTarget), "hello");

  ULARGE_INTEGER nAny;
  nAny.QuadPart = 0;
  EXPECT_EQ(mpStream->LockRegion(nAny, nAny, 0), STG_E_INVALIDFUNCTION);
  CComQIPtr<ISequentialStream> pSequential(mpStream.p);
  EXPECT_TRUE(pSequential);
}

}  // namespace
