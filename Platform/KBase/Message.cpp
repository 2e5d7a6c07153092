#include "KBase/Message.h"

#include <string>

#include "KBase/Conversions.h"

namespace KBase {

struct hMessageData {
  std::wstring mText;
  std::string mUtf8;
  int32_t mId = 0;
};

Message::Message() noexcept = default;

Message::Message(const wchar_t* ipText, int32_t iId) { SetMessage(ipText, iId); }

Message::~Message() = default;

const char* Message::what() const noexcept { return mpData ? mpData->mUtf8.c_str() : ""; }

const wchar_t* Message::GetMessage() const noexcept { return mpData ? mpData->mText.c_str() : L""; }

int32_t Message::GetID() const noexcept { return mpData ? mpData->mId : 0; }

void Message::SetMessage(const wchar_t* ipText, int32_t iId) {
  auto lpData = std::make_shared<hMessageData>();
  if (ipText != nullptr) {
    lpData->mText = ipText;
    lpData->mUtf8 = WideCharToUTF8(ipText);
  }
  lpData->mId = iId;
  mpData = std::move(lpData);
}

}  // namespace KBase
