#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "COM/ComBase.h"
#include "KLog/Initializer.h"
#include "KLog/LogRouter.h"
#include "KResource/ResourceBundle.h"
#include "QRVIncludes/ICQRVMessage.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "ZKTMessage/EntryFormat.h"
#include "ZKTMessage/Message.h"
#include "ZKTMessage/ZKTMessagePacker.h"
#include "ZKTMessage/ZKTMessageUnpacker.h"

namespace {

constexpr unsigned kID = 0x8004FF01;
constexpr unsigned kOtherID = 0x8004FF02;
constexpr LANGID kEnglish = 1033;
constexpr LANGID kGerman = 1031;
const GUID kGuid = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// Releases one COM reference on every path.
template <class T>
struct Ref {
  T* mp = nullptr;
  Ref() = default;
  Ref(const Ref&) = delete;
  ~Ref() {
    if (mp) mp->Release();
  }
  T* operator->() const { return mp; }
  T** operator&() { return &mp; }
};

class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KResource::ResourceBundle* bundle = KLogRouter::GetResourceBundle();
    ASSERT_NE(bundle, nullptr);
    bundle->Add(kID, kEnglish, "b=%1 i=%2 l=%3 u=%4 ul=%5 d=%6 w=%7 n=%8 g=%9 ll=%10 ull=%11 hex=%12");
    bundle->Add(kOtherID, kEnglish, "english %1");
    bundle->Add(kOtherID, kGerman, "deutsch %1");
    bundle->Release();
    ASSERT_EQ(KMessage::CQRVWriteMessage::Create(&mWrite.mp), S_OK);
  }

  // The bytes written so far, as a read message's block stream.
  void Stream(Ref<ICQRVReadBlockStream>& orStream) {
    Ref<ICQRVReadMessage> read;
    ASSERT_EQ(mWrite->ToReadMessage(&read), S_OK);
    ASSERT_EQ(read->QueryInterface(IID_ICQRVReadBlockStream, reinterpret_cast<void**>(&orStream)), S_OK);
  }

  std::vector<unsigned char> Bytes() {
    Ref<ICQRVReadBlockStream> stream;
    Stream(stream);
    std::vector<unsigned char> bytes(mWrite->GetSize());
    ULONG got = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
    return bytes;
  }

  static std::unique_ptr<ZKTMessageUnpacker> Unpack(const std::vector<unsigned char>& irBytes) {
    Ref<ICQRVReadMessage> read;
    EXPECT_EQ(KMessage::CreateReadMessage(irBytes.data(), irBytes.size(), &read), S_OK);
    Ref<ICQRVReadBlockStream> stream;
    EXPECT_EQ(read->QueryInterface(IID_ICQRVReadBlockStream, reinterpret_cast<void**>(&stream)), S_OK);
    return ZKTMessageUnpacker::Create(stream.mp, kEnglish);
  }

  KLog::Initializer mLog;
  KLogRouter::Initializer mLogRouter;
  Ref<KMessage::CQRVWriteMessage> mWrite;
};

TEST_F(MessageTest, EveryArgumentKindSurvivesTheRoundTrip) {
  {
    ZKTMessagePacker packer(mWrite.mp, "MODULE", kID);
    packer << true << -5 << -6000000000L << 7u << 8000000000UL << 2.5 << L"w\u00e9" << "n\xC3\xA9" << kGuid << -9LL
           << 10ULL;
    packer.SetNumberFormat(16, 8);
    packer << 255;
  }
  Ref<ICQRVReadBlockStream> stream;
  Stream(stream);
  const auto unpacker = ZKTMessageUnpacker::Create(stream.mp, kEnglish);
  ASSERT_NE(unpacker, nullptr);
  EXPECT_FALSE(unpacker->IsMessageEmpty());
  EXPECT_TRUE(unpacker->IsLastMessage());
  EXPECT_EQ(unpacker->GetMessageID(), kID);
  EXPECT_EQ(unpacker->GetModule(), "MODULE");
  EXPECT_EQ(unpacker->Build(),
            "b=true i=-5 l=-6000000000 u=7 ul=8000000000 d=2.5 w=w\xC3\xA9 n=n\xC3\xA9 "
            "g=0123456789ABCDEF0123456789ABCDEF ll=-9 ull=10 hex=000000FF");
}

TEST_F(MessageTest, EntriesFollowEachOtherAndTheEndIsEmpty) {
  { ZKTMessagePacker(mWrite.mp, "A", kOtherID) << "one"; }
  { ZKTMessagePacker(mWrite.mp, "B", kID); }
  Ref<ICQRVReadBlockStream> stream;
  Stream(stream);

  const auto first = ZKTMessageUnpacker::Create(stream.mp, kGerman);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetMessageID(), kOtherID);
  EXPECT_FALSE(first->IsLastMessage());
  EXPECT_EQ(first->Build(), "deutsch one");

  const auto second = ZKTMessageUnpacker::Create(stream.mp, kGerman);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetModule(), "B");
  EXPECT_TRUE(second->IsLastMessage());

  const auto end = ZKTMessageUnpacker::Create(stream.mp, kGerman);
  ASSERT_NE(end, nullptr);
  EXPECT_TRUE(end->IsMessageEmpty());
}

TEST_F(MessageTest, LanguageOfBuild) {
  { ZKTMessagePacker(mWrite.mp, "MODULE", kOtherID) << 1; }
  { ZKTMessagePacker(mWrite.mp, "MODULE", 0x8004FFFF) << 1; }  // no text in the bundle
  const struct {
    unsigned mLanguage;
    const char* mFirst;
  } cases[] = {{kGerman, "deutsch 1"}, {kEnglish, "english 1"}, {0xFFFFFFFF, "english 1"}, {0x12345, "english 1"}};
  for (const auto& c : cases) {
    Ref<ICQRVReadBlockStream> stream;
    Stream(stream);
    EXPECT_EQ(ZKTMessageUnpacker::Create(stream.mp, c.mLanguage)->Build(), c.mFirst) << c.mLanguage;
    EXPECT_EQ(ZKTMessageUnpacker::Create(stream.mp, c.mLanguage)->Build(), "-?- ") << c.mLanguage;
  }
}

TEST_F(MessageTest, PackerLimits) {
  const std::string longText = std::string(ZKTEntry::kMaxTextBytes - 1, 'x') + "\xE2\x82\xAC";
  {
    ZKTMessagePacker packer(mWrite.mp, "MODULE", kOtherID);
    // Past the text limit, then past the body limit, then past the record limit.
    for (int i = 0; i < 20; ++i) packer << longText.c_str();
    for (int i = 0; i < 2000; ++i) packer << i;
  }
  // Cut on a whole character; the entry stays whole when arguments overflow it.
  const auto unpacker = Unpack(Bytes());
  ASSERT_NE(unpacker, nullptr);
  EXPECT_EQ(unpacker->Build(), "english " + longText.substr(0, ZKTEntry::kMaxTextBytes - 1));

  ZKTMessagePacker nothing(nullptr, "MODULE", kID);
  nothing << 1 << "x";
}

// Rewrites the little-endian number at an offset of an entry.
void Poke(std::vector<unsigned char>& iorBytes, std::size_t iOffset, uint64_t iValue, std::size_t iSize) {
  for (std::size_t i = 0; i < iSize; ++i) iorBytes[iOffset + i] = static_cast<unsigned char>(iValue >> (8 * i));
}

TEST_F(MessageTest, HostileBytesAreRefused) {
  { ZKTMessagePacker(mWrite.mp, "MOD", kID) << true << "ab" << L"c"; }
  const std::vector<unsigned char> good = Bytes();
  ASSERT_NE(Unpack(good), nullptr);
  // Layout: header 8, version 2, id 4, module length 2 + "MOD", count 2, then
  // bool (tag + 1), text (tag + 4 + 2), wide text (tag + 4 + 4).
  const std::size_t records = 8 + 2 + 4 + 2 + 3 + 2;
  const std::size_t text = records + 2;
  const std::size_t wide = text + 7;
  ASSERT_EQ(good.size(), wide + 9);

  for (std::size_t size = 1; size < good.size(); ++size)
    EXPECT_FALSE(Unpack(std::vector<unsigned char>(good.begin(), good.begin() + size))) << size;

  const struct {
    const char* mName;
    std::function<void(std::vector<unsigned char>&)> mDamage;
  } cases[] = {
      {"magic", [](auto& b) { b[0] ^= 1; }},
      {"body longer than the stream", [&](auto& b) { Poke(b, 4, good.size() - 7, 4); }},
      {"body over the limit", [](auto& b) { Poke(b, 4, (1u << 20) + 1, 4); }},
      {"body shorter than its records", [&](auto& b) { Poke(b, 4, good.size() - 9, 4); }},
      {"version", [](auto& b) { Poke(b, 8, 2, 2); }},
      {"module past the body", [](auto& b) { Poke(b, 14, 0xFFFF, 2); }},
      {"record count too large", [&](auto& b) { Poke(b, records - 2, 1025, 2); }},
      {"more records than bytes", [&](auto& b) { Poke(b, records - 2, 4, 2); }},
      {"fewer records than bytes", [&](auto& b) { Poke(b, records - 2, 2, 2); }},
      {"unknown tag", [&](auto& b) { b[records] = 0; }},
      {"bool out of range", [&](auto& b) { b[records + 1] = 2; }},
      {"text past the body", [&](auto& b) { Poke(b, text + 1, 100, 4); }},
      {"text with a zero", [&](auto& b) { b[text + 5] = 0; }},
      {"wide text past the body", [&](auto& b) { Poke(b, wide + 1, 100, 4); }},
      {"wide text with a zero", [&](auto& b) { Poke(b, wide + 5, 0, 4); }},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> bytes = good;
    c.mDamage(bytes);
    EXPECT_FALSE(Unpack(bytes)) << c.mName;
  }

  // Bytes after a good entry that do not make a whole one fail the next read.
  std::vector<unsigned char> tail = good;
  tail.push_back(0x5A);
  Ref<ICQRVReadMessage> read;
  ASSERT_EQ(KMessage::CreateReadMessage(tail.data(), tail.size(), &read), S_OK);
  Ref<ICQRVReadBlockStream> stream;
  ASSERT_EQ(read->QueryInterface(IID_ICQRVReadBlockStream, reinterpret_cast<void**>(&stream)), S_OK);
  const auto first = ZKTMessageUnpacker::Create(stream.mp, kEnglish);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsLastMessage());
  EXPECT_FALSE(ZKTMessageUnpacker::Create(stream.mp, kEnglish));
}

// A stream whose reads fail.
class FailingStream final : public ICQRVReadBlockStream {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Read(void*, ULONG, ULONG* opRead) override {
    if (opRead) *opRead = 0;
    return E_FAIL;
  }
  HRESULT GetPosition(ULONG*) override { return E_FAIL; }
  HRESULT IsEnd(VARIANT_BOOL*) override { return E_FAIL; }
  HRESULT ReadBlockHeader(USHORT*) override { return E_FAIL; }
  HRESULT PeekBlockHeader(USHORT*) override { return E_FAIL; }
  HRESULT FinishReadBlock() override { return E_FAIL; }
  HRESULT MoreDataInBlock(VARIANT_BOOL*) override { return E_FAIL; }
  HRESULT ReadLong(LONG*) override { return E_FAIL; }
  HRESULT ReadDouble(double*) override { return E_FAIL; }
  HRESULT ReadGUID(GUID*) override { return E_FAIL; }
  HRESULT ReadWString(BSTR*) override { return E_FAIL; }
  HRESULT GetVersion(LONG*) override { return E_FAIL; }
  HRESULT SetVersion(LONG) override { return E_FAIL; }
  HRESULT GetStream(KSerialization::ReadBlockStream**) override { return E_NOTIMPL; }
};

TEST_F(MessageTest, UnreadableStreamGivesNoUnpacker) {
  FailingStream failing;
  EXPECT_FALSE(ZKTMessageUnpacker::Create(&failing, kEnglish));
  EXPECT_FALSE(ZKTMessageUnpacker::Create(nullptr, kEnglish));
}

TEST_F(MessageTest, WriteAndReadMessages) {
  { ZKTMessagePacker(mWrite.mp, "MODULE", kID); }
  EXPECT_GT(mWrite->GetSize(), 0u);
  EXPECT_EQ(mWrite->Clear(), S_OK);
  EXPECT_EQ(mWrite->GetSize(), 0u);
  EXPECT_EQ(mWrite->Append(nullptr, 1), E_POINTER);
  EXPECT_EQ(mWrite->Append("abc", 3), S_OK);

  Ref<ICQRVReadBlockStream> notAStream;
  EXPECT_EQ(mWrite->QueryInterface(IID_ICQRVReadBlockStream, reinterpret_cast<void**>(&notAStream)), E_NOINTERFACE);

  Ref<ICQRVReadBlockStream> stream;
  Stream(stream);
  mWrite->Append("d", 1);  // the read message is a snapshot
  char buffer[8] = {};
  ULONG got = 0;
  EXPECT_EQ(stream->Read(buffer, 2, &got), S_OK);
  EXPECT_EQ(got, 2u);
  ULONG position = 0;
  EXPECT_EQ(stream->GetPosition(&position), S_OK);
  EXPECT_EQ(position, 2u);
  EXPECT_EQ(stream->Read(buffer + 2, 5, &got), S_FALSE);
  EXPECT_EQ(got, 1u);
  EXPECT_STREQ(buffer, "abc");
  VARIANT_BOOL end = VARIANT_FALSE;
  EXPECT_EQ(stream->IsEnd(&end), S_OK);
  EXPECT_EQ(end, VARIANT_TRUE);
}

// Threads append to one message while others read its size and snapshot it:
// every append lands whole and the size only grows.
TEST_F(MessageTest, ThreadsShareOneMessage) {
  constexpr int kThreads = 4;
  constexpr int kAppends = 300;
  const unsigned char kChunk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::size_t last = 0;
      for (int i = 0; i < kAppends; ++i) {
        if (mWrite->Append(kChunk, sizeof(kChunk)) != S_OK) ++wrong[static_cast<size_t>(t)];
        const std::size_t size = mWrite->GetSize();
        if (size < last || size % sizeof(kChunk) != 0) ++wrong[static_cast<size_t>(t)];
        last = size;
        if (i % 50 == 0) {
          Ref<ICQRVReadMessage> read;
          if (mWrite->ToReadMessage(&read) != S_OK) ++wrong[static_cast<size_t>(t)];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[static_cast<size_t>(t)], 0) << t;
  EXPECT_EQ(mWrite->GetSize(), static_cast<std::size_t>(kThreads * kAppends) * sizeof(kChunk));
}

}  // namespace
