// The comments of a stand-alone object: its translated comments and the
// comments of its change journal, parts governed by the object. What the
// object model needs now: their faces and their life cycle; the texts come
// with the collection family.
#pragma once

#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVSecondClassObject.h"

class CQRVComments : public CQRVSecondClassObject,
                     public ICQRVComments,
                     public IDispatchImpl<IQRVComments, &IID_IQRVComments> {
 public:
  BEGIN_COM_MAP(CQRVComments)
    COM_INTERFACE_ENTRY(ICQRVComments)
    COM_INTERFACE_ENTRY(IQRVComments)
  END_COM_MAP()

  explicit CQRVComments(CQRVGovernor* ipGovernor) noexcept : CQRVSecondClassObject(ipGovernor) {}

  // No text is held yet: the collection is empty.
  HRESULT Count(int* opCount) override;
  HRESULT Item(int iIndex, BSTR* opText) override;
  void LeanDestruct() override;
};

class CQRVMultilingualComments : public CQRVSecondClassObject,
                                 public ICQRVComments,
                                 public IDispatchImpl<IQRVComments, &IID_IQRVComments> {
 public:
  BEGIN_COM_MAP(CQRVMultilingualComments)
    COM_INTERFACE_ENTRY(ICQRVComments)
    COM_INTERFACE_ENTRY(IQRVComments)
  END_COM_MAP()

  explicit CQRVMultilingualComments(CQRVGovernor* ipGovernor) noexcept : CQRVSecondClassObject(ipGovernor) {}

  // No text is held yet: the collection is empty.
  HRESULT Count(int* opCount) override;
  HRESULT Item(int iIndex, BSTR* opText) override;

  // Forgets the comments so that they are loaded again.
  void LeanReset();
  void LeanDestruct() override;
};
