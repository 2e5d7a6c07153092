#include "QRVComError/QRVComError.h"

#include <cwchar>
#include <new>
#include <string>

#include "COM/OleAuto.h"
#include "COM/Registry.h"
#include "COM/Unknwn.h"
#include "KBase/Conversions.h"
#include "KLog/LogRouter.h"
#include "KLog/Router.h"
#include "KRegistry/KRegistry.h"
#include "KResource/Language.h"
#include "KResource/MessageTemplate.h"
#include "KResource/ResourceBundle.h"
#include "QRVIncludes/ICQRVMessage.h"
#include "QRVIncludes/ICQRVProcessContext.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "ZKTMessage/ZKTMessagePacker.h"
#include "ZKTMessage/ZKTMessageUnpacker.h"

namespace QRVComError {

namespace {

const char kUnknownMessage[] = "-?- ";
const char kModuleName[] = "MODULE";
const unsigned int kNoLanguage = 0xFFFFFFFF;

// Releases one COM reference on every path.
template <class T>
class hReleaser {
 public:
  explicit hReleaser(T* ipObject = nullptr) : mpObject(ipObject) {}
  ~hReleaser() {
    if (mpObject) mpObject->Release();
  }
  hReleaser(const hReleaser&) = delete;
  hReleaser& operator=(const hReleaser&) = delete;
  T* Get() const { return mpObject; }
  T** Out() { return &mpObject; }

 private:
  T* mpObject;
};

// The given context, or the thread's current one (then with a reference
// held for the caller's scope).
class hContext {
 public:
  explicit hContext(ICQRVProcessContext* ipContext)
      : mpContext(ipContext), mHeld(ipContext ? nullptr : KLogRouter::GetQRVProcessContext()) {
    if (!mpContext) mpContext = mHeld.Get();
  }
  ICQRVProcessContext* Get() const { return mpContext; }

 private:
  ICQRVProcessContext* mpContext;
  hReleaser<ICQRVProcessContext> mHeld;
};

// The program id of the class, freed with CoTaskMemFree; null when none.
class hProgID {
 public:
  explicit hProgID(const GUID& irClsid) {
    if (FAILED(ProgIDFromCLSID(irClsid, &mpProgID))) mpProgID = nullptr;
  }
  ~hProgID() {
    if (mpProgID) CoTaskMemFree(mpProgID);
  }
  LPOLESTR Get() const { return mpProgID; }

 private:
  LPOLESTR mpProgID = nullptr;
};

// Installs error information for the calling thread. Answers hr, or the
// dispatch-exception code for a success code.
HRESULT hSetErrorInfo(const GUID& irClsid, const GUID& irIID, const wchar_t* ipDescription, HRESULT iHR) {
  hReleaser<ICreateErrorInfo> createInfo;
  if (SUCCEEDED(CreateErrorInfo(createInfo.Out())) && createInfo.Get()) {
    createInfo.Get()->SetGUID(irIID);
    const hProgID progID(irClsid);
    if (progID.Get()) createInfo.Get()->SetSource(progID.Get());
    createInfo.Get()->SetDescription(const_cast<LPOLESTR>(ipDescription));
    hReleaser<IErrorInfo> errorInfo;
    if (SUCCEEDED(createInfo.Get()->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(errorInfo.Out()))) &&
        errorInfo.Get())
      SetErrorInfo(0, errorInfo.Get());
  }
  return iHR == S_OK ? DISP_E_EXCEPTION : iHR;
}

// The code's message in a language, formatted with the formatter's arguments.
std::string hFormat(HRESULT iHR, LANGID iLanguage, KResource::MessageFormatter& irFormatter,
                    const char* ipDefaultMessage, KLog::Router& irRouter) {
  KResource::MessageTemplate messageTemplate;
  {
    hReleaser<KResource::ResourceBundle> bundle(irRouter.GetResourceBundle());
    messageTemplate = bundle.Get()
                          ? bundle.Get()->GetMessageTemplate(static_cast<uint32_t>(iHR), iLanguage, ipDefaultMessage)
                          : KResource::GetMessageTemplate(kUnknownMessage);
  }
  char* formatted = irFormatter.Format(messageTemplate);
  std::string text;
  try {
    if (formatted) text = formatted;
  } catch (...) {
    KResource::FreeString(formatted);
    throw;
  }
  KResource::FreeString(formatted);
  return text;
}

// The message in the thread's language, reusing the process-language text
// when the two languages agree; logs the latter when asked.
KBase::String hGenerate(HRESULT iHR, KResource::MessageFormatter& irFormatter, const char* ipDefaultMessage,
                        KLog::Router& irRouter, bool iLog) {
  const LANGID processLanguage = KResource::GetProcessLanguageID();
  const std::string diagnostics = hFormat(iHR, processLanguage, irFormatter, ipDefaultMessage, irRouter);
  if (iLog) irRouter.Log(iHR, diagnostics.c_str());
  const LANGID threadLanguage = KResource::GetThreadLanguageID();
  if (threadLanguage == processLanguage) return KBase::UTF8ToWideChar(diagnostics.c_str());
  return KBase::UTF8ToWideChar(hFormat(iHR, threadLanguage, irFormatter, ipDefaultMessage, irRouter).c_str());
}

struct hKeyDeleter {
  void operator()(KRegistry::Key* ipKey) const { ipKey->Delete(); }
};
typedef std::unique_ptr<KRegistry::Key, hKeyDeleter> hKeyPtr;

// The language the user chose for unpacked messages, or kNoLanguage.
unsigned int hRegistryLanguage() {
  try {
    const hKeyPtr software(KRegistry::OpenKeyFromRoot(KRegistry::KEY_CURRENT_USER, L"SOFTWARE", false));
    if (!software->HasSubKey(L"Quorlandex\\Language")) return kNoLanguage;
    const hKeyPtr languageKey(
        KRegistry::OpenKeyFromRoot(KRegistry::KEY_CURRENT_USER, L"SOFTWARE\\Quorlandex\\Language", false));
    std::wstring value;
    if (!languageKey->GetStringValue(L"", value)) return kNoLanguage;
    return static_cast<unsigned int>(std::wcstol(value.c_str(), nullptr, 16));
  } catch (const KRegistry::KeyException&) {
    return kNoLanguage;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// MessageFormatter

MessageFormatter::MessageFormatter() : mHR(S_OK), mrMessageFormatter(KResource::GetMessageFormatter()) {}

MessageFormatter::MessageFormatter(int iHR, ICQRVProcessContext* ipProcessContext, bool iClearMsg)
    : mHR(iHR), mrMessageFormatter(KResource::GetMessageFormatter()) {
  try {
    CreateMessagePacker(static_cast<unsigned int>(iHR), ipProcessContext, iClearMsg);
  } catch (...) {
    // The destructor will not run: give the platform formatter back here.
    mMsgPackerPtr.reset();
    KResource::ReleaseMessageFormatter(mrMessageFormatter);
    throw;
  }
}

MessageFormatter::~MessageFormatter() {
  mMsgPackerPtr.reset();
  KResource::ReleaseMessageFormatter(mrMessageFormatter);
}

void MessageFormatter::CreateMessagePacker(unsigned int inMessageID, ICQRVProcessContext* ipProcessContext,
                                           bool iClearMsg) {
  const hContext context(ipProcessContext);
  if (!context.Get()) return;
  hReleaser<ICQRVWriteMessage> errorMessage;
  context.Get()->get_ErrorMessage(errorMessage.Out());
  if (iClearMsg && errorMessage.Get()) errorMessage.Get()->Clear();
  mMsgPackerPtr = std::make_unique<ZKTMessagePacker>(errorMessage.Get(), kModuleName, inMessageID);
}

char* MessageFormatter::Format(const KResource::MessageTemplate& irMessageTemplate) {
  try {
    return mrMessageFormatter.Format(irMessageTemplate);
  } catch (...) {
    return nullptr;
  }
}

void MessageFormatter::SetNumberFormat(unsigned short iBase, unsigned short iWidth) {
  try {
    mrMessageFormatter.SetNumberFormat(iBase, iWidth);
  } catch (...) {
  }
  if (mMsgPackerPtr) mMsgPackerPtr->SetNumberFormat(iBase, iWidth);
}

void MessageFormatter::Clear() {
  try {
    mrMessageFormatter.Clear();
  } catch (...) {
  }
}

namespace {

// Every argument goes to the platform formatter, then the packer (which
// never throws); a formatter that fails to take it only loses that argument.
template <class T>
MessageFormatter& hForward(MessageFormatter& irSelf, KResource::MessageFormatter& irPlatform,
                           ZKTMessagePacker* ipPacker, T iValue) {
  try {
    irPlatform << iValue;
  } catch (...) {
  }
  if (ipPacker) *ipPacker << iValue;
  return irSelf;
}

}  // namespace

MessageFormatter& MessageFormatter::operator<<(bool iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}
MessageFormatter& MessageFormatter::operator<<(int iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}
MessageFormatter& MessageFormatter::operator<<(long iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}
MessageFormatter& MessageFormatter::operator<<(unsigned int iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}
MessageFormatter& MessageFormatter::operator<<(unsigned long iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}
MessageFormatter& MessageFormatter::operator<<(double iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}
MessageFormatter& MessageFormatter::operator<<(void* iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}
MessageFormatter& MessageFormatter::operator<<(const wchar_t* iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}
MessageFormatter& MessageFormatter::operator<<(const char* iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}
MessageFormatter& MessageFormatter::operator<<(const GUID& iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}
MessageFormatter& MessageFormatter::operator<<(long long iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}
MessageFormatter& MessageFormatter::operator<<(unsigned long long iValue) {
  return hForward(*this, mrMessageFormatter, mMsgPackerPtr.get(), iValue);
}

// A manipulator acts on this formatter, so that a number format it sets
// reaches the packer as well.
MessageFormatter& MessageFormatter::operator<<(Manipulator ipManipulator) {
  try {
    if (ipManipulator) ipManipulator(*this);
  } catch (...) {
  }
  return *this;
}

// ---------------------------------------------------------------------------
// Reporting

HRESULT Report(const GUID& clsid, const GUID& iid, HRESULT hr, KResource::MessageFormatter& irMessageFormatter,
               const char* ipDefaultMessage, KLog::Router& irRouter) {
  try {
    const KBase::String text = hGenerate(hr, irMessageFormatter, ipDefaultMessage, irRouter, true);
    hSetErrorInfo(clsid, iid, text.c_str(), hr);
  } catch (...) {
    // A report that cannot be completed must not take its caller down.
  }
  return hr;
}

HRESULT Report(const GUID& clsid, const GUID& iid, HRESULT hr, const char* ipMessageText, KLog::Router& irRouter) {
  if (!ipMessageText) return hr;
  try {
    hSetErrorInfo(clsid, iid, KBase::UTF8ToWideChar(ipMessageText).c_str(), hr);
  } catch (...) {
  }
  try {
    irRouter.Log(hr, ipMessageText);
  } catch (...) {
  }
  return hr;
}

KBase::String Generate(HRESULT hr, KResource::MessageFormatter& irMessageFormatter, const char* ipDefaultMessage,
                       KLog::Router& irRouter) {
  try {
    return hGenerate(hr, irMessageFormatter, ipDefaultMessage, irRouter, true);
  } catch (...) {
    return KBase::String();
  }
}

KBase::String GenerateStringWithoutLog(HRESULT hr, KResource::MessageFormatter& irMessageFormatter,
                                       const char* ipDefaultMessage, KLog::Router& irRouter) {
  try {
    return hGenerate(hr, irMessageFormatter, ipDefaultMessage, irRouter, false);
  } catch (...) {
    return KBase::String();
  }
}

HRESULT RestartError(ICQRVProcessContext* ipProcessContext) {
  const hContext context(ipProcessContext);
  if (!context.Get()) return S_OK;
  hReleaser<ICQRVWriteMessage> errorMessage;
  const HRESULT hr = context.Get()->get_ErrorMessage(errorMessage.Out());
  if (hr != S_OK) return hr;
  if (errorMessage.Get()) {
    const HRESULT cleared = errorMessage.Get()->Clear();
    if (FAILED(cleared)) return cleared;
  }
  return S_OK;
}

HRESULT SetCOMStatus(ICQRVReadMessage* pReplyMsg, const GUID& iClsid, const GUID& iIID, ICreateErrorInfo* pCEI,
                     int* pErrCode) {
  if (!pReplyMsg) return S_FALSE;
  try {
    const unsigned int language = hRegistryLanguage();

    hReleaser<ICQRVReadBlockStream> stream;
    if (FAILED(pReplyMsg->QueryInterface(IID_ICQRVReadBlockStream, reinterpret_cast<void**>(stream.Out()))) ||
        !stream.Get())
      return hSetErrorInfo(
          iClsid, iIID,
          L"UNEXPECTED ERROR in SetCOMStatus:  cannot get ICQRVReadBlockStream interface on input message",
          E_UNEXPECTED);

    HRESULT result = S_OK;
    HRESULT lastID = S_OK;
    KBase::String text;
    for (int entry = 0;; ++entry) {
      const std::unique_ptr<ZKTMessageUnpacker> unpacker = ZKTMessageUnpacker::Create(stream.Get(), language);
      if (!unpacker)
        return hSetErrorInfo(iClsid, iIID, L"UNEXPECTED ERROR in SetCOMStatus:  ZKTMessageUnpacker::Create failed",
                             E_FAIL);
      if (unpacker->IsMessageEmpty()) break;
      lastID = static_cast<HRESULT>(unpacker->GetMessageID());
      if (entry == 0)
        result = lastID;
      else
        text += L'\n';
      text += KBase::UTF8ToWideChar(unpacker->Build().c_str());
      if (unpacker->IsLastMessage()) break;
    }

    if (pErrCode) *pErrCode = result;
    if (pCEI) {
      pCEI->SetGUID(iIID);
      pCEI->SetDescription(const_cast<LPOLESTR>(text.c_str()));
      const hProgID progID(iClsid);
      if (progID.Get()) pCEI->SetSource(progID.Get());
    } else {
      hSetErrorInfo(iClsid, iIID, text.c_str(), lastID);
    }
    return result;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace QRVComError
