#include "KBase/Message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Message, CarriesTextIdAndUtf8Copy) {
  try {
    throw KBase::Message(L"Datei \u00FCberschrieben \u20AC", 0x80041001);
  } catch (const std::exception& irError) {
    EXPECT_STREQ(irError.what(), "Datei \xC3\xBC" "berschrieben \xE2\x82\xAC");
    const KBase::Message* lpMessage = dynamic_cast<const KBase::Message*>(&irError);
    ASSERT_NE(lpMessage, nullptr);
    EXPECT_STREQ(lpMessage->GetMessage(), L"Datei \u00FCberschrieben \u20AC");
    EXPECT_EQ(lpMessage->GetID(), static_cast<int32_t>(0x80041001));
  }
}

TEST(Message, EmptyAndNullTexts) {
  const KBase::Message lDefault;
  EXPECT_STREQ(lDefault.GetMessage(), L"");
  EXPECT_STREQ(lDefault.what(), "");
  EXPECT_EQ(lDefault.GetID(), 0);
  const KBase::Message lNull(nullptr, 5);
  EXPECT_STREQ(lNull.GetMessage(), L"");
  EXPECT_EQ(lNull.GetID(), 5);
}

TEST(Message, CopiesShareTheText) {
  KBase::Message lOriginal(L"first", 1);
  KBase::Message lCopy(lOriginal);
  EXPECT_STREQ(lCopy.GetMessage(), L"first");
  lOriginal = KBase::Message(L"second", 2);
  EXPECT_STREQ(lCopy.GetMessage(), L"first");
  EXPECT_STREQ(lOriginal.GetMessage(), L"second");
  EXPECT_STREQ(lOriginal.what(), "second");
}

// A kind given as a plain tag, and one that is itself a message.
struct DisconnectedTag {};
class StreamError : public KBase::Message {
 public:
  StreamError() = default;
  const wchar_t* GetMessage() const noexcept override { return L""; }
};

TEST(ExceptionImpl, CatchableByKindAndAsMessage) {
  bool lCaughtByKind = false;
  try {
    throw KBase::ExceptionImpl<DisconnectedTag>(L"disconnected", 3);
  } catch (const DisconnectedTag&) {
    lCaughtByKind = true;
  }
  EXPECT_TRUE(lCaughtByKind);
  try {
    throw KBase::ExceptionImpl<DisconnectedTag>(L"disconnected");
  } catch (const KBase::Message& irMessage) {
    EXPECT_STREQ(irMessage.what(), "disconnected");
    EXPECT_STREQ(irMessage.GetMessage(), L"disconnected");
    EXPECT_EQ(irMessage.GetID(), 0);
  }
  try {
    throw KBase::ExceptionImpl<StreamError>(L"ignored by the kind");
  } catch (const StreamError& irError) {
    // The kind's own answer wins; what() keeps the text given.
    EXPECT_STREQ(irError.GetMessage(), L"");
    EXPECT_STREQ(irError.what(), "ignored by the kind");
  }
}

}  // namespace
