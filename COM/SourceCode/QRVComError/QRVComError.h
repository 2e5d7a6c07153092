// The one error reporter of every library: a failure is reported with the
// reporting class, the interface, the code and a formatter holding the
// message arguments; the message is logged in the process language, set as
// the thread's error information in the thread's language, and packed into
// the error message of the request's process context.
#pragma once

#include <memory>

#include "COM/ComBase.h"
#include "KBase/String.h"
#include "KResource/MessageFormatter.h"

class ICQRVProcessContext;
class ICQRVReadMessage;
class ICreateErrorInfo;
class ZKTMessagePacker;
namespace KLog {
class Router;
}

// libreportexec exports the reporter (its build defines QRV_COMERROR_EXPORTS);
// every other library keeps its own copy to itself.
#if defined(QRV_COMERROR_EXPORTS)
#define QRV_COMERROR_API QRV_EXPORT
#else
#define QRV_COMERROR_API
#endif

namespace QRVComError {

// Collects the arguments of one message for the platform formatter and, when
// a process context is found, packs the code and the same arguments into the
// context's error message. A local object of one report.
class QRV_COMERROR_API MessageFormatter : public KResource::MessageFormatter {
 public:
  // Code 0 and no packer: it only formats.
  MessageFormatter();
  // ipProcessContext null means the thread's current context; iClearMsg
  // empties the context's error message first. Passes on an exception of the
  // packer's creation.
  MessageFormatter(int iHR, ICQRVProcessContext* ipProcessContext, bool iClearMsg);
  ~MessageFormatter() override;

  // Replaces the packer by one for this message id in the context's error
  // message (none when no context is found).
  void CreateMessagePacker(unsigned int inMessageID, ICQRVProcessContext* ipProcessContext, bool iClearMsg);

  char* Format(const KResource::MessageTemplate& irMessageTemplate) override;
  void SetNumberFormat(unsigned short iBase, unsigned short iWidth) override;
  void Clear() override;

  MessageFormatter& operator<<(bool iValue) override;
  MessageFormatter& operator<<(int iValue) override;
  MessageFormatter& operator<<(long iValue) override;
  MessageFormatter& operator<<(unsigned int iValue) override;
  MessageFormatter& operator<<(unsigned long iValue) override;
  MessageFormatter& operator<<(double iValue) override;
  MessageFormatter& operator<<(void* ipValue) override;
  MessageFormatter& operator<<(const wchar_t* ipText) override;
  MessageFormatter& operator<<(const char* ipText) override;
  MessageFormatter& operator<<(const GUID& irGuid) override;
  MessageFormatter& operator<<(Manipulator ipManipulator) override;
  MessageFormatter& operator<<(long long iValue) override;
  MessageFormatter& operator<<(unsigned long long iValue) override;

 private:
  const HRESULT mHR;
  KResource::MessageFormatter& mrMessageFormatter;
  std::unique_ptr<ZKTMessagePacker> mMsgPackerPtr;
};

// Logs the code's message in the process language, sets the thread's error
// information in the thread's language, and answers hr unchanged.
QRV_COMERROR_API HRESULT Report(const GUID& clsid, const GUID& iid, HRESULT hr,
                                KResource::MessageFormatter& irMessageFormatter, const char* ipDefaultMessage,
                                KLog::Router& irRouter);
// Sets the ready UTF-8 text as error information and logs it; a null text
// does nothing. Answers hr unchanged.
QRV_COMERROR_API HRESULT Report(const GUID& clsid, const GUID& iid, HRESULT hr, const char* ipMessageText,
                                KLog::Router& irRouter);

// The message in the thread's language; Generate also logs it in the
// process language. Neither touches the thread's error information.
QRV_COMERROR_API KBase::String Generate(HRESULT hr, KResource::MessageFormatter& irMessageFormatter,
                                        const char* ipDefaultMessage, KLog::Router& irRouter);
QRV_COMERROR_API KBase::String GenerateStringWithoutLog(HRESULT hr, KResource::MessageFormatter& irMessageFormatter,
                                                        const char* ipDefaultMessage, KLog::Router& irRouter);

// Empties the error message of the context (null: the thread's current one).
QRV_COMERROR_API HRESULT RestartError(ICQRVProcessContext* ipProcessContext);

// Turns the error entries packed in a reply into error information: into
// pCEI when given (not installed), else the thread's. Answers the first
// entry's code (0 when there is none), S_FALSE for a null reply.
QRV_COMERROR_API HRESULT SetCOMStatus(ICQRVReadMessage* pReplyMsg, const GUID& iClsid, const GUID& iIID,
                                      ICreateErrorInfo* pCEI, int* pErrCode);

}  // namespace QRVComError
