// The filter family's classes in the content server's class table.
#include <new>

#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVFilter/QRVAggMetric.h"
#include "QRVFilter/QRVConsolidation.h"
#include "QRVFilter/QRVConsolidationElement.h"
#include "QRVFilter/QRVFilter.h"
#include "QRVFilter/QRVMetric.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

// Filters are built here step by step and handed out only when FinalConstruct
// succeeded.
HRESULT hCreateFilter(CQRVObjectBase* ipBase, CQRVObjectInfo** oppObject) {
  KBase::Buffer* lpBuffer = ipBase->GetBuffer();
  CComObjectFirstClass<CQRVFilter>* lpObject = new (lpBuffer) CComObjectFirstClass<CQRVFilter>(ipBase);
  CComObjectRootBase* lpRoot = static_cast<CComObjectRootBase*>(lpObject);
  lpRoot->SetVoid(nullptr);
  lpRoot->InternalFinalConstructAddRef();
  const HRESULT hr = lpRoot->FinalConstruct();
  lpRoot->InternalFinalConstructRelease();
  if (SUCCEEDED(hr)) *oppObject = lpObject;
  return hr;
}

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeFilter, &hCreateFilter, true},
    {QrvTypeMetric, &CQRVShellTable::CreateShell<CQRVMetric>, true},
    {QrvTypeAggMetric, &CQRVShellTable::CreateShell<CQRVAggMetric>, true},
    {QrvTypeConsolidation, &CQRVShellTable::CreateShell<CQRVConsolidation>, false},
    {QrvTypeConsolidationElement, &CQRVShellTable::CreateShell<CQRVConsolidationElement>, false},
};

}  // namespace
