// Message formatters: collect the arguments of one message and substitute
// them into message templates.
#pragma once

struct GUID;

namespace KResource {

class MessageTemplate;

// The virtual operations keep this slot order; derived formatters that wrap
// the platform one override every slot.
class MessageFormatter {
 public:
  // A manipulator changes the formatter's state (number format) without
  // adding an argument, e.g. KLog::Format::WideHex.
  typedef void (*Manipulator)(MessageFormatter&);

  virtual ~MessageFormatter();

  // The template with its placeholders substituted: a newly allocated UTF-8
  // string that the caller frees with FreeString. The arguments stay, so the
  // same arguments can be formatted again (e.g. in another language).
  virtual char* Format(const MessageTemplate& irTemplate) = 0;
  // Integers streamed from now on are written in base iBase (2..36, anything
  // else means 10) with at least iWidth digits, zero-padded.
  virtual void SetNumberFormat(unsigned short iBase, unsigned short iWidth) = 0;
  // Drops every argument and restores the decimal number format.
  virtual void Clear() = 0;

  virtual MessageFormatter& operator<<(bool iValue) = 0;
  virtual MessageFormatter& operator<<(int iValue) = 0;
  virtual MessageFormatter& operator<<(long iValue) = 0;
  virtual MessageFormatter& operator<<(unsigned int iValue) = 0;
  virtual MessageFormatter& operator<<(unsigned long iValue) = 0;
  virtual MessageFormatter& operator<<(double iValue) = 0;
  virtual MessageFormatter& operator<<(void* ipValue) = 0;
  virtual MessageFormatter& operator<<(const wchar_t* ipText) = 0;
  virtual MessageFormatter& operator<<(const char* ipText) = 0;
  virtual MessageFormatter& operator<<(const GUID& irGuid) = 0;
  virtual MessageFormatter& operator<<(Manipulator ipManipulator) = 0;
  virtual MessageFormatter& operator<<(long long iValue) = 0;
  virtual MessageFormatter& operator<<(unsigned long long iValue) = 0;

  MessageFormatter(const MessageFormatter&) = delete;
  MessageFormatter& operator=(const MessageFormatter&) = delete;

 protected:
  MessageFormatter() = default;
};

// A fresh, empty platform formatter owned by the calling thread. It stays
// valid until ReleaseMessageFormatter on this thread or the thread's end.
// Formatters handed out one after another never share arguments.
MessageFormatter& GetMessageFormatter();
// Frees a formatter answered by GetMessageFormatter on this thread; anything
// else is left alone.
void ReleaseMessageFormatter(MessageFormatter& irFormatter);

// Frees a string answered by Format (null is allowed).
void FreeString(char* ipText);

}  // namespace KResource
