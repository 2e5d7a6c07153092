// The platform exception: a wide text and a numeric id.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>

namespace KBase {

struct hMessageData;

class Message : public std::exception {
 public:
  // An empty text and id 0.
  Message() noexcept;
  // A null text is taken as empty.
  explicit Message(const wchar_t* ipText, int32_t iId = 0);
  Message(const Message&) noexcept = default;
  Message& operator=(const Message&) noexcept = default;
  ~Message() override;

  // The UTF-8 form of the text.
  const char* what() const noexcept override;
  // The text; never null. Kinds of message may answer their own.
  virtual const wchar_t* GetMessage() const noexcept;
  int32_t GetID() const noexcept;

 protected:
  void SetMessage(const wchar_t* ipText, int32_t iId = 0);

 private:
  // Shared and immutable, so that copying an exception cannot throw.
  std::shared_ptr<const hMessageData> mpData;
};

namespace hDetail {
template <class Kind>
struct hMessageWithKind : Message, Kind {};
template <class Kind>
using hExceptionBase = std::conditional_t<std::is_base_of_v<Message, Kind>, Kind, hMessageWithKind<Kind>>;
}  // namespace hDetail

// A message of a particular kind, so that handlers can catch that kind:
// `throw KBase::ExceptionImpl<DisconnectedException>(L"...")`. Kind is either
// a class derived from Message or a plain (default-constructible) tag class;
// either way the exception is also a Message.
template <class Kind>
class ExceptionImpl : public hDetail::hExceptionBase<Kind> {
 public:
  explicit ExceptionImpl(const wchar_t* ipText, int32_t iId = 0) { this->SetMessage(ipText, iId); }
};

}  // namespace KBase
