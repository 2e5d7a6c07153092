// Message templates: UTF-8 texts with numbered placeholders "%1".."%99";
// "%%" stands for one literal percent sign.
#pragma once

#include <string>

namespace KResource {

class MessageTemplate {
 public:
  MessageTemplate() = default;
  // A null text makes an empty template.
  explicit MessageTemplate(const char* ipText);

  const char* GetText() const { return mText.c_str(); }
  bool IsEmpty() const { return mText.empty(); }

 private:
  std::string mText;
};

// The template of a ready UTF-8 text (null = empty).
MessageTemplate GetMessageTemplate(const char* ipText);

}  // namespace KResource
