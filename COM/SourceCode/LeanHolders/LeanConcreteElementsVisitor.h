// Searches object definitions for concrete attribute elements that match a
// caller's list and, in replace mode, rewrites base forms of the matching
// elements in place. Objects are visited one after the other; each visit
// starts by naming the object, which then offers each of its concrete
// elements to VisitConcreteElement.
#pragma once

#include <map>
#include <string>

#include "COM/AtlBase.h"
#include "LeanHolders/ConcreteElementServices.h"

class CQRVObjectInfo;
class IQRVUserRuntime;

// The element looked for: an empty value stands for every element of the attribute.
struct ConcreteElementKey {
  GUID mAttributeId = GUID_NULL;
  std::wstring mMatchedElementValue;
  // The id as four unsigned 32-bit words in memory order, then the value.
  bool operator<(const ConcreteElementKey& irOther) const noexcept;
};

// New values by base-form id (-1 the display form), applied in ascending id.
struct ConcreteElementChangedForms {
  std::map<int, std::wstring> mChangedForms;
};

class LeanConcreteElementsVisitor {
 public:
  LeanConcreteElementsVisitor();
  virtual ~LeanConcreteElementsVisitor();
  LeanConcreteElementsVisitor(const LeanConcreteElementsVisitor&) = delete;
  LeanConcreteElementsVisitor& operator=(const LeanConcreteElementsVisitor&) = delete;

  HRESULT Init(IQRVElementVisitor* ipElementVisitor, IQRVElementReplacementMap* ipReplacementMap,
               IQRVUserRuntime* ipUserRuntime, const GUID& irProjectID, EnumQRVElementOperationOptions iOptions);
  // The current object is set and the matched flag cleared.
  virtual void StartVisitObject(CQRVObjectInfo* ipObject);
  CQRVObjectInfo* GetCurrentObject() const noexcept { return mpCurrentObject; }
  bool MatchedForCurrentObject() const noexcept { return mMatchedForCurrentObject; }
  HRESULT VisitConcreteElement(CQRVConcreteElementProxy* ipElement);

  // Entries of the map (keys, not distinct attributes).
  int GetAttributesCountNS() const noexcept { return static_cast<int>(mElementsMap.size()); }
  // iIndex counts from 1 in map order.
  HRESULT ItemAttributeID(int iIndex, GUID* opAttributeID) const;

 protected:
  HRESULT hAddElementInfo(const wchar_t* ipAttributeID, const wchar_t* ipElementKeys, int iBaseFormID,
                          const wchar_t* ipBaseFormValue);
  HRESULT hKeyFormsText(CQRVConcreteElementProxy& irElement, bool iWithAttributePrefix, std::wstring& orText) const;
  HRESULT hDisplayText(CQRVConcreteElementProxy& irElement, std::wstring& orText) const;
  HRESULT Exists(CQRVConcreteElementProxy& irElement, bool& orFound) const;
  HRESULT Replace(CQRVConcreteElementProxy& irElement, bool& orReplaced);

  EnumQRVElementOperationOptions mOptions = EnumQRVElementOperationDefault;
  int mLocale = 0;
  CComPtr<IQRVElementVisitor> mElementVisitorPtr;
  std::map<ConcreteElementKey, ConcreteElementChangedForms> mElementsMap;
  CQRVObjectInfo* mpCurrentObject = nullptr;
  bool mMatchedForCurrentObject = false;
};
