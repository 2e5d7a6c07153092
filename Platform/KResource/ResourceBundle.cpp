#include "KResource/ResourceBundle.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "Messages.h"

namespace KResource {

struct ResourceBundle::State {
  std::atomic<unsigned long> mReferences{1};
  mutable std::shared_mutex mLock;
  std::unordered_map<uint64_t, std::string> mTexts;
};

namespace {
uint64_t hKey(uint32_t iMessageID, LANGID iLanguage) { return (static_cast<uint64_t>(iMessageID) << 16) | iLanguage; }
}  // namespace

ResourceBundle::ResourceBundle() : mpState(new State()) {}

ResourceBundle::~ResourceBundle() { delete mpState; }

ResourceBundle* ResourceBundle::Create(bool iWithBuiltInMessages) {
  // Released (and so deleted) when filling it throws.
  auto lRelease = [](ResourceBundle* ipBundle) { ipBundle->Release(); };
  std::unique_ptr<ResourceBundle, decltype(lRelease)> lpBundle(new ResourceBundle(), lRelease);
  if (iWithBuiltInMessages) {
    for (size_t i = 0; i < kBuiltInMessageCount; ++i) {
      const BuiltInMessage& lrMessage = kBuiltInMessages[i];
      lpBundle->mpState->mTexts[hKey(lrMessage.mID, lrMessage.mLanguage)] = lrMessage.mpText;
    }
  }
  return lpBundle.release();
}

unsigned long ResourceBundle::AddRef() { return ++mpState->mReferences; }

unsigned long ResourceBundle::Release() {
  unsigned long lCount = --mpState->mReferences;
  if (lCount == 0) delete this;
  return lCount;
}

const std::string* ResourceBundle::hFind(uint32_t iMessageID, LANGID iLanguage) const {
  std::unordered_map<uint64_t, std::string>::const_iterator it = mpState->mTexts.find(hKey(iMessageID, iLanguage));
  if (it == mpState->mTexts.end() && iLanguage != kDefaultLanguageID)
    it = mpState->mTexts.find(hKey(iMessageID, kDefaultLanguageID));
  return it == mpState->mTexts.end() ? nullptr : &it->second;
}

MessageTemplate ResourceBundle::GetMessageTemplate(uint32_t iMessageID, LANGID iLanguage,
                                                   const char* ipFallback) const {
  std::shared_lock<std::shared_mutex> lGuard(mpState->mLock);
  const std::string* lpText = hFind(iMessageID, iLanguage);
  return MessageTemplate(lpText ? lpText->c_str() : ipFallback);
}

bool ResourceBundle::GetMessage(uint32_t iMessageID, LANGID iLanguage, const char* ipFallback,
                                std::string& oText) const {
  std::shared_lock<std::shared_mutex> lGuard(mpState->mLock);
  if (const std::string* lpText = hFind(iMessageID, iLanguage)) {
    oText = *lpText;
    return true;
  }
  if (!ipFallback) return false;
  oText = ipFallback;
  return true;
}

void ResourceBundle::Add(uint32_t iMessageID, LANGID iLanguage, const char* ipText) {
  if (!ipText) return;
  std::unique_lock<std::shared_mutex> lGuard(mpState->mLock);
  mpState->mTexts[hKey(iMessageID, iLanguage)] = ipText;
}

}  // namespace KResource
