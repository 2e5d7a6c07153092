#include <functional>
#include <string>
#include <vector>

#include "CollectionFixture.h"
#include "QRVCollectionUtil/QRVIdSet.h"
#include "QRVCollectionUtil/QRVStringSet.h"
#include "QRVCollectionUtil/QRVStrings.h"
#include "QRVCollectionUtil/ValueCollection.h"

namespace collectionutil_test {
namespace {

using Bytes_t = std::vector<uint8_t>;

TEST(ValueCollection, SupportsErrorInfoForItsTwoFaces) {
  const IID lPublic = {1, 0, 0, {0}};
  const IID lInternal = {2, 0, 0, {0}};
  const IID lOther = {3, 0, 0, {0}};
  EXPECT_EQ(QRVValueCollection::SupportsErrorInfo(lPublic, lPublic, lInternal), S_OK);
  EXPECT_EQ(QRVValueCollection::SupportsErrorInfo(lInternal, lPublic, lInternal), S_OK);
  EXPECT_EQ(QRVValueCollection::SupportsErrorInfo(lOther, lPublic, lInternal), S_FALSE);
}

// Each collection read from stored bytes, on the heap and in the buffer:
// its members as texts after the read, or the read's exception.
class StoredBytesTest : public CollectionTest {
 protected:
  struct Reader {
    const char* mName;
    std::function<std::vector<std::wstring>(const Bytes_t&, bool iOnHeap)> mRead;
  };
  template <class C>
  std::vector<std::wstring> Read(const Bytes_t& irBytes, bool iOnHeap) {
    C* lpCollection = iOnHeap ? MakeOnHeap<C>() : Make<C>();
    KSerialization::ReadBlockStream lStream(irBytes.data(), irBytes.size());
    lpCollection->Read(lStream, EnumQRVSourceFlags{});
    return Texts(lpCollection);
  }
  std::vector<Reader> Readers() {
    return {{"strings", [&](const Bytes_t& irBytes, bool iOnHeap) { return Read<CQRVStrings>(irBytes, iOnHeap); }},
            {"string set", [&](const Bytes_t& irBytes, bool iOnHeap) { return Read<CQRVStringSet>(irBytes, iOnHeap); }},
            {"id set", [&](const Bytes_t& irBytes, bool iOnHeap) {
               CQRVIdSet* lpSet = iOnHeap ? MakeOnHeap<CQRVIdSet>() : Make<CQRVIdSet>();
               KSerialization::ReadBlockStream lStream(irBytes.data(), irBytes.size());
               lpSet->Read(lStream, EnumQRVSourceFlags{});
               std::vector<std::wstring> lTexts;
               int lCount = 0;
               lpSet->CountNS(&lCount);
               for (int i = 1; i <= lCount; ++i) {
                 GUID lID{};
                 lpSet->ItemNS(i, &lID);
                 lTexts.push_back(std::to_wstring(lID.Data1));
               }
               return lTexts;
             }}};
  }
  // One valid stored form per reader: two members "1" and "2" (ids 1 and 2).
  static Bytes_t Valid(const char* ipName, uint16_t iHeader = 12161, bool iExtraBlock = false) {
    return Bytes([&](KSerialization::WriteBlockStream& irStream) {
      irStream.WriteBlockHeader(iHeader);
      if (iExtraBlock) {
        irStream.WriteBlockHeader(5);
        irStream << 42 << L"ignored";
        irStream.FinishWriteBlock(5);
      }
      irStream << 2;
      if (std::string(ipName) == "id set") {
        irStream << GUID{1, 0, 0, {0}} << GUID{2, 0, 0, {0}};
      } else {
        irStream << L"1" << L"2";
      }
      irStream.FinishWriteBlock(iHeader);
    });
  }
};

TEST_F(StoredBytesTest, ValidFormsAndExtraBlocksOfLaterLayouts) {
  for (const Reader& lReader : Readers()) {
    SCOPED_TRACE(lReader.mName);
    for (bool lOnHeap : {true, false}) {
      EXPECT_EQ(lReader.mRead(Valid(lReader.mName), lOnHeap), (std::vector<std::wstring>{L"1", L"2"}));
      // A header with bit 15 and low bits announces blocks ahead of the count.
      EXPECT_EQ(lReader.mRead(Valid(lReader.mName, 0x8001, true), lOnHeap), (std::vector<std::wstring>{L"1", L"2"}));
    }
  }
}

TEST_F(StoredBytesTest, TruncatedOrCorruptInputThrowsWithoutLeaks) {
  for (const Reader& lReader : Readers()) {
    SCOPED_TRACE(lReader.mName);
    const Bytes_t lValid = Valid(lReader.mName);
    std::vector<std::pair<std::string, Bytes_t>> lCases;
    for (std::size_t lLength = 0; lLength < lValid.size(); ++lLength)
      lCases.emplace_back("cut at " + std::to_string(lLength), Bytes_t(lValid.begin(), lValid.begin() + lLength));
    // Counts the bytes left cannot hold are refused before anything is made.
    for (int lCount : {3, 1000, 0x7FFFFFFF}) {
      lCases.emplace_back("count " + std::to_string(lCount), Bytes([&](KSerialization::WriteBlockStream& irStream) {
                            irStream.WriteBlockHeader(12161);
                            irStream << lCount << L"1" << L"2";
                            irStream.FinishWriteBlock(12161);
                          }));
    }
    // An item of the wrong kind.
    lCases.emplace_back("wrong item", Bytes([](KSerialization::WriteBlockStream& irStream) {
                          irStream.WriteBlockHeader(12161);
                          irStream << 2 << 7 << 8 << 9 << 10 << 11 << 12 << 13 << 14;
                          irStream.FinishWriteBlock(12161);
                        }));
    for (const auto& lrCase : lCases) {
      SCOPED_TRACE(lrCase.first);
      for (bool lOnHeap : {true, false}) EXPECT_ANY_THROW(lReader.mRead(lrCase.second, lOnHeap));
    }
    // A negative count reads as no member.
    const Bytes_t lNegative = Bytes([](KSerialization::WriteBlockStream& irStream) {
      irStream.WriteBlockHeader(12161);
      irStream << -4;
      irStream.FinishWriteBlock(12161);
    });
    EXPECT_EQ(lReader.mRead(lNegative, true), std::vector<std::wstring>{});
  }
}

}  // namespace
}  // namespace collectionutil_test
