// What the concrete-elements visitor uses of the security runtime, of the
// element proxies and of the replacement maps: the operations it calls and
// nothing more, until those families bring their full classes.
#pragma once

#include "COM/ComBase.h"
#include "COM/ComTypes.h"
#include "COM/Unknwn.h"
#include "KBase/String.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ids/CoreIds.h"

class CQRVObjectInfo;
class ICQRVAttributeForms;

enum EnumQRVElementOperationOptions : int {
  EnumQRVElementOperationDefault = 0,
  EnumQRVElementOperationResultWithElements = 1,
  EnumQRVElementOperationModifiedInMemoryOnly = 0x100000,
  EnumQRVElementOperationMatchElementWithKeyForms = 0x1000000,
  EnumQRVElementOperationMatchElementWithDisplayName = 0x2000000,
  EnumQRVElementOperationSearch = 0x10000000,
  EnumQRVElementOperationReplace = 0x20000000,
};

// The internal face of a user's session runtime.
class ICQRVUserRuntime : public IUnknown {
 public:
  // The user's locale for the purpose (data, metadata, ...) in that project.
  virtual HRESULT get_Locale2(const GUID& irProjectID, EnumQRVLocaleFor iFor, int* opLocale) = 0;
};
QRV_DECLARE_IID(ICQRVUserRuntime, IID_ICQRVUserRuntime);

// The replacements a client asks for; positions count from 1.
class IQRVElementReplacementMap : public IDispatch {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  // Out texts are the caller's to free; any of them may come back null.
  virtual HRESULT ItemByIndex(int iIndex, BSTR* opAttributeID, BSTR* opElementKeys, int* opBaseFormID,
                              BSTR* opBaseFormValue) = 0;
};

class CQRVConcreteElementProxy;

// A caller's visitor, told about every element that matched.
class IQRVElementVisitor : public IUnknown {
 public:
  virtual HRESULT VisitElement(CQRVObjectInfo* ipObject, CQRVConcreteElementProxy* ipElement) = 0;
};

// A concrete element of an attribute, as held in metadata.
class CQRVConcreteElementProxy {
 public:
  virtual ~CQRVConcreteElementProxy() = default;
  // Form -1 stands for the display form throughout.
  virtual HRESULT SetBaseFormFromText(int iFormID, const wchar_t* ipText, ICQRVAttributeForms* ipAttributeForms,
                                      int iLocale, bool iFlag) = 0;
  virtual HRESULT get_Text(int iFormID, const wchar_t* ipSeparator, int iLocale, BSTR* opText) = 0;
  virtual HRESULT HasBaseForm(int iFormID, bool* opHasForm) = 0;
  virtual HRESULT get_Value(int iFormID, VARIANT* opValue) = 0;
  // The value of key form iPosition (0 to mArity - 1), for the terse-id generator.
  virtual HRESULT get_KeyValue(int iPosition, VARIANT* opValue) = 0;

  GUID mAttributeID = GUID_NULL;
  int mArity = 0;
  KBase::String mElementID;
};

namespace KCOMShared {

enum EnumQRVElementType : int { QrvElementConcrete = 1 };
enum EnumQRVTemplateUnitType : int { QrvTemplateAttribute = 1 };

// Makes the terse key text of an element: its key values, each escaped so
// that ';' and '\' inside a value cannot run into the next one, joined by
// ';'; with the attribute prefix the attribute id and ':' come first.
class TerseIDHelper {
 public:
  TerseIDHelper(EnumQRVElementType iElementType, EnumQRVTemplateUnitType iUnitType) noexcept;
  void SetKeySizeAssigned(bool iAssigned) noexcept { mKeySizeAssigned = iAssigned; }
  void put_KeySize(int iKeySize) noexcept { mKeySize = iKeySize; }
  // E_UNEXPECTED when the key size was not assigned or is below 1; a key
  // value that does not convert to text gives that conversion's failure.
  HRESULT GenerateKeysText(CQRVConcreteElementProxy& irElement, bool iWithAttributePrefix, KBase::String& orText);

 private:
  EnumQRVElementType mElementType;
  EnumQRVTemplateUnitType mUnitType;
  bool mKeySizeAssigned = false;
  int mKeySize = 0;
};

}  // namespace KCOMShared
