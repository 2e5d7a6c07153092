// The bodies of the first-class object's test doubles that anchor their
// virtual tables, so that the tests sharing them compile them once.
#include "QRVObject/tests/StateObjectDouble.h"

namespace QRVObjectTesting {

const GUID& StateSlotsDouble::GetProjectID() { return mProjectID; }

CQRVObjectServer* StateObjectDouble::GetSource() { return mpServer; }

HRESULT LocalObjectServer::QueryInterface(REFIID irIID, void** oppObject) {
  return _InternalQueryInterface(irIID, oppObject);
}

const IID& TestObject::HolderContextGetIID() { return IID_IQRVObjectInfo; }

StandAloneObject MakeStandAlone(CQRVObjectServer* ipServer, EnumQRVObjectType iType) {
  StandAloneObject lResult;
  lResult.mpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  lResult.mpState = new (lResult.mpBuffer) StateObjectDouble(lResult.mpBuffer, ipServer);
  CComObjectFirstClass<TestObject>::CreateInstance(&lResult.mpObject, lResult.mpState);
  lResult.mpObject->SetType(iType);
  lResult.mpObject->LeanObjectInit();
  lResult.mpObject->AddRef();
  return lResult;
}

}  // namespace QRVObjectTesting
