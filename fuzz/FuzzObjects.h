// The object the object-model fuzz targets read into, and their seeds are
// written from: a stand-alone report definition on the test state double,
// every part loaded, able to hold embedded members.
#pragma once

#include "KBase/Buffer.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVObject/tests/StateObjectDouble.h"

namespace FuzzObjects {
typedef CComObjectFirstClass<QRVObjectTesting::TestObject> Object;

// One reference for the caller.
inline Object* MakeContainer(QRVObjectTesting::LocalObjectServer* ipServer) {
  KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
  auto* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, ipServer);
  Object* lpObject = nullptr;
  Object::CreateInstance(&lpObject, lpState);
  lpObject->SetType(QrvTypeReportDefinition);
  lpObject->LeanObjectInit();
  lpObject->AddRef();
  lpObject->SetState(lpObject->GetState() | QrvStateTotalObjectLoaded);
  return lpObject;
}
}  // namespace FuzzObjects
