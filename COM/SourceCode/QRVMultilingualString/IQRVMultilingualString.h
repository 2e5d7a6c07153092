// The two faces of a translated string handed to clients: the public dispatch
// face and the internal face that other parts of the server call.
#pragma once

#include "COM/ComTypes.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"

class ICQRVObjectInfo;
class IQRVObjectInfo;
class CQRVUserRuntime;

// Locales travel as plain ints: the sentinels 127, 1024, 2048 and 3072 share
// the range with real locale ids.
class IQRVMultilingualString : public IDispatch {
 public:
  virtual HRESULT get_PrimaryTranslation(BSTR* opTranslation) = 0;
  virtual HRESULT put_PrimaryTranslation(BSTR iTranslation) = 0;
  virtual HRESULT get_EffectiveTranslation(BSTR* opTranslation) = 0;
  virtual HRESULT put_EffectiveTranslation(BSTR iTranslation) = 0;
  virtual HRESULT get_Translation(int iLocale, BSTR* opTranslation) = 0;
  virtual HRESULT put_Translation(int iLocale, BSTR iTranslation) = 0;
  virtual HRESULT get_HasTranslation(int iLocale, VARIANT_BOOL* opHasTranslation) = 0;
  virtual HRESULT put_HasTranslation(int iLocale, VARIANT_BOOL iHasTranslation) = 0;
  virtual HRESULT get_TranslationCount(int* opCount) = 0;
  virtual HRESULT get_TranslationLocale(int iIndex, int* opLocale) = 0;
  virtual HRESULT get_TranslationString(int iIndex, BSTR* opString) = 0;
  virtual HRESULT Populate(IQRVMultilingualString* ipMultilingualString) = 0;
  virtual HRESULT Clear() = 0;
  virtual HRESULT get_PrimaryLocale(int* opLocale) = 0;
  virtual HRESULT get_EffectiveLocale(int* opLocale) = 0;
  virtual HRESULT get_Key(BSTR* opKey) = 0;
  virtual HRESULT get_SemanticTagKey(BSTR* opKey) = 0;
  virtual HRESULT get_HumanReadableKey(int iLocale, BSTR* opKey) = 0;
  virtual HRESULT get_Info(IQRVObjectInfo** oppInfo) = 0;
  virtual HRESULT get_ExcludeFromIteration(VARIANT_BOOL* opExcludeFromIteration) = 0;
};

class ICQRVMultilingualString : public IUnknown {
 public:
  virtual HRESULT get_TranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime, BSTR* opTranslation) = 0;
  virtual HRESULT put_TranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime, BSTR iTranslation,
                                    VARIANT_BOOL iSubstituteInvalidCharacters) = 0;
  virtual HRESULT get_TranslationNV(int iLocale, BSTR* opTranslation) = 0;
  virtual HRESULT put_TranslationNV(int iLocale, BSTR iTranslation) = 0;
  virtual HRESULT get_HasTranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime,
                                       VARIANT_BOOL* opHasTranslation) = 0;
  virtual HRESULT put_HasTranslationNS(int iLocale, CQRVUserRuntime* ipUserRuntime,
                                       VARIANT_BOOL iHasTranslation) = 0;
  virtual HRESULT get_HasTranslationNV(int iLocale, VARIANT_BOOL* opHasTranslation) = 0;
  virtual HRESULT put_HasTranslationNV(int iLocale, VARIANT_BOOL iHasTranslation) = 0;
  virtual HRESULT get_TranslationCount(int* opCount) = 0;
  virtual HRESULT NextTranslation(int* iopLocale, VARIANT_BOOL iValidateLocale, BSTR* opString) = 0;
  virtual HRESULT Populate(ICQRVMultilingualString* ipMultilingualString) = 0;
  virtual HRESULT ClearNS() = 0;
  virtual HRESULT get_PrimaryLocale(int* opLocale) = 0;
  virtual HRESULT get_EffectiveLocale(int* opLocale) = 0;
  virtual HRESULT get_Info(ICQRVObjectInfo** oppInfo) = 0;
  virtual HRESULT get_Key(BSTR* opKey) = 0;
  virtual HRESULT get_SemanticTagKey(BSTR* opKey) = 0;
  virtual HRESULT get_HumanReadableKey(int iLocale, BSTR* opKey) = 0;
  virtual HRESULT get_ExcludeFromIterationNS(VARIANT_BOOL* opExcludeFromIteration) = 0;
  virtual HRESULT set_ExcludeFromIterationNS(VARIANT_BOOL iExcludeFromIteration) = 0;
  virtual HRESULT get_AspectsNS(int* opAspects) = 0;
};

QRV_DECLARE_IID(IQRVMultilingualString, IID_IQRVMultilingualString);
QRV_DECLARE_IID(ICQRVMultilingualString, IID_ICQRVMultilingualString);
