// A catalog of message texts by 32-bit message id (an HRESULT or a plain
// resource number) and language id.
#pragma once

#include <cstdint>
#include <string>

#include "KResource/Language.h"
#include "KResource/MessageTemplate.h"

namespace KResource {

// Reference-counted and thread-safe.
class ResourceBundle {
 public:
  // A new bundle with one reference for the caller; with the built-in
  // catalog (English, and German for some messages) or empty.
  static ResourceBundle* Create(bool iWithBuiltInMessages);

  unsigned long AddRef();
  unsigned long Release();

  // The template of the message in iLanguage, else in the default language
  // 1033, else the fallback text (null = empty).
  MessageTemplate GetMessageTemplate(uint32_t iMessageID, LANGID iLanguage, const char* ipFallback) const;
  // Looks the text up the same way; true when a text was found or a fallback
  // given (oText then holds it), false with oText unchanged otherwise.
  bool GetMessage(uint32_t iMessageID, LANGID iLanguage, const char* ipFallback, std::string& oText) const;
  // Adds or replaces a text; a null text is ignored.
  void Add(uint32_t iMessageID, LANGID iLanguage, const char* ipText);

  ResourceBundle(const ResourceBundle&) = delete;
  ResourceBundle& operator=(const ResourceBundle&) = delete;

 private:
  ResourceBundle();
  ~ResourceBundle();
  const std::string* hFind(uint32_t iMessageID, LANGID iLanguage) const;

  struct State;
  State* mpState;
};

}  // namespace KResource
