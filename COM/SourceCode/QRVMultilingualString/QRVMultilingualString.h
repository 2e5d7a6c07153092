// The COM object through which clients read and change one translated string
// of a first-class object. It owns no text: every call goes to the holder's
// guarded accessors, so checks, validation and dirty marking are the holder's.
#pragma once

#include "COM/Atl.h"
#include "LeanHolders/ObjectModel.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVMultilingualString/IQRVMultilingualString.h"

class LeanMultilingualString;
namespace KHolder {
class Context;
}

class CQRVMultilingualString
    : public CComObjectRootEx_NoLock<CComMultiThreadModel>,
      public IDispatchImpl<IQRVMultilingualString, &IID_IQRVMultilingualString, &LIBID_QRVCOMMasterLib>,
      public ICQRVMultilingualString {
 public:
  BEGIN_COM_MAP(CQRVMultilingualString)
  COM_INTERFACE_ENTRY(IQRVMultilingualString)
  COM_INTERFACE_ENTRY(ICQRVMultilingualString)
  END_COM_MAP()

  // Binds the object once: ipObjectInfo is kept counted, so the holder and the
  // context it owns outlive this object. The context is passed apart because a
  // holder inside a part answers to the part's context, not the object's.
  HRESULT Init(ICQRVObjectInfo* ipObjectInfo, KHolder::Context* ipContext, LeanMultilingualString* ipString);

  HRESULT InterfaceSupportsErrorInfo(REFIID riid);

  // IDispatch: calls by dispatch id are not served.
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

  // IQRVMultilingualString
  HRESULT get_PrimaryTranslation(BSTR* opTranslation) override;
  HRESULT put_PrimaryTranslation(BSTR iTranslation) override;
  HRESULT get_EffectiveTranslation(BSTR* opTranslation) override;
  HRESULT put_EffectiveTranslation(BSTR iTranslation) override;
  HRESULT get_Translation(int iLocale, BSTR* opTranslation) override;
  HRESULT put_Translation(int iLocale, BSTR iTranslation) override;
  HRESULT get_HasTranslation(int iLocale, VARIANT_BOOL* opHasTranslation) override;
  HRESULT put_HasTranslation(int iLocale, VARIANT_BOOL iHasTranslation) override;
  HRESULT get_TranslationCount(int* opCount) override;
  HRESULT get_TranslationLocale(int iIndex, int* opLocale) override;
  HRESULT get_TranslationString(int iIndex, BSTR* opString) override;
  HRESULT Populate(IQRVMultilingualString* ipMultilingualString) override;
  HRESULT Clear() override;
  HRESULT get_PrimaryLocale(int* opLocale) override;
  HRESULT get_EffectiveLocale(int* opLocale) override;
  HRESULT get_Key(BSTR* opKey) override;
  HRESULT get_SemanticTagKey(BSTR* opKey) override;
  HRESULT get_HumanReadableKey(int iLocale, BSTR* opKey) override;
  HRESULT get_Info(IQRVObjectInfo** oppInfo) override;
  HRESULT get_ExcludeFromIteration(VARIANT_BOOL* opExcludeFromIteration) override;

  // ICQRVMultilingualString
  HRESULT get_TranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime, BSTR* opTranslation) override;
  HRESULT put_TranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime, BSTR iTranslation,
                            VARIANT_BOOL iSubstituteInvalidCharacters) override;
  HRESULT get_TranslationNV(int iLocale, BSTR* opTranslation) override;
  HRESULT put_TranslationNV(int iLocale, BSTR iTranslation) override;
  HRESULT get_HasTranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime, VARIANT_BOOL* opHasTranslation) override;
  HRESULT put_HasTranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime, VARIANT_BOOL iHasTranslation) override;
  HRESULT get_HasTranslationNV(int iLocale, VARIANT_BOOL* opHasTranslation) override;
  HRESULT put_HasTranslationNV(int iLocale, VARIANT_BOOL iHasTranslation) override;
  HRESULT NextTranslation(int* iopLocale, VARIANT_BOOL iValidateLocale, BSTR* opString) override;
  HRESULT Populate(ICQRVMultilingualString* ipMultilingualString) override;
  HRESULT ClearNS() override;
  HRESULT get_Info(ICQRVObjectInfo** oppInfo) override;
  HRESULT get_ExcludeFromIterationNS(VARIANT_BOOL* opExcludeFromIteration) override;
  HRESULT set_ExcludeFromIterationNS(VARIANT_BOOL iExcludeFromIteration) override;
  HRESULT get_AspectsNS(int* opAspects) override;

 private:
  LeanMultilingualString* mpMultilingualString = nullptr;
  KHolder::Context* mpContext = nullptr;
  CComPtr<ICQRVObjectInfo> mObjectInfoPtr;
};
