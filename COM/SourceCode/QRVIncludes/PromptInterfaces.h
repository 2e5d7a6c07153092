// The interfaces of the prompt family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/PromptIds.h"

class IQRVPrompt : public IDispatch {};
QRV_DECLARE_IID(IQRVPrompt, IID_IQRVPrompt);
class IQRVPrompt2 : public IQRVPrompt {};
QRV_DECLARE_IID(IQRVPrompt2, IID_IQRVPrompt2);
class IQRVPrompt3 : public IQRVPrompt2 {};
QRV_DECLARE_IID(IQRVPrompt3, IID_IQRVPrompt3);
class IQRVPrompt4 : public IQRVPrompt3 {};
QRV_DECLARE_IID(IQRVPrompt4, IID_IQRVPrompt4);

class IQRVPromptAnswer : public IDispatch {};
QRV_DECLARE_IID(IQRVPromptAnswer, IID_IQRVPromptAnswer);

class IQRVPromptAnswers : public IDispatch {};
QRV_DECLARE_IID(IQRVPromptAnswers, IID_IQRVPromptAnswers);

class IQRVResolution : public IDispatch {};
QRV_DECLARE_IID(IQRVResolution, IID_IQRVResolution);
class IQRVResolution2 : public IQRVResolution {};
QRV_DECLARE_IID(IQRVResolution2, IID_IQRVResolution2);
class IQRVResolution3 : public IQRVResolution2 {};
QRV_DECLARE_IID(IQRVResolution3, IID_IQRVResolution3);
class IQRVResolution4 : public IQRVResolution3 {};
QRV_DECLARE_IID(IQRVResolution4, IID_IQRVResolution4);
class IQRVResolution5 : public IQRVResolution4 {};
QRV_DECLARE_IID(IQRVResolution5, IID_IQRVResolution5);

enum EnumQRVPromptObjectType : int;
enum EnumQRVPromptType : int;
class ICQRVObjectInfo;
// Answered by prompts, prompt instances and prompt questions alike.
class ICQRVPrompt : public IUnknown {
 public:
  // What the pointer stands for; a null out pointer is E_INVALIDARG.
  virtual HRESULT get_PromptObjectType(EnumQRVPromptObjectType* opType) = 0;
  // Plain accessors without access check. What a kind of prompt pointer does
  // not keep answers E_NOTIMPL, so the defaults stay until a family has them.
  virtual HRESULT get_PromptTypeNS(EnumQRVPromptType* /*opType*/) { return E_NOTIMPL; }
  virtual HRESULT get_IsDormantNS(VARIANT_BOOL* /*opDormant*/) { return E_NOTIMPL; }
  virtual HRESULT put_IsDormantNS(VARIANT_BOOL /*iDormant*/) { return E_NOTIMPL; }
  // The position in the owning collection, counted from 1.
  virtual HRESULT get_IndexNS(int* /*opIndex*/) { return E_NOTIMPL; }
  // The prompt object, with a reference added.
  virtual HRESULT get_Info(ICQRVObjectInfo** /*oppObject*/) { return E_NOTIMPL; }
  virtual HRESULT get_OriginNS(VARIANT* /*opOrigin*/) { return E_NOTIMPL; }
  // A question's answer; a positive code means answered.
  virtual HRESULT get_Answer(VARIANT* /*opAnswer*/) { return E_NOTIMPL; }
};
QRV_DECLARE_IID(ICQRVPrompt, IID_ICQRVPrompt);

class ICQRVPromptAnswer : public IUnknown {};
QRV_DECLARE_IID(ICQRVPromptAnswer, IID_ICQRVPromptAnswer);

class ICQRVPromptAnswers : public IUnknown {};
QRV_DECLARE_IID(ICQRVPromptAnswers, IID_ICQRVPromptAnswers);

class ICQRVResolution : public IUnknown {};
QRV_DECLARE_IID(ICQRVResolution, IID_ICQRVResolution);
