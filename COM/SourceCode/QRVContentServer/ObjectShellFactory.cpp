// The object factory by type: which class serves which object type code.
#include <iterator>

#include "COM/AtlCom.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/QRVObjectBase.h"
#include "QRVAdmin/QRVDevice.h"
#include "QRVAdmin/QRVMonitor.h"
#include "QRVAdmin/QRVRequest.h"
#include "QRVAdmin/QRVScheduleEvent.h"
#include "QRVAdmin/QRVScheduleObject.h"
#include "QRVAdmin/QRVScheduleTrigger.h"
#include "QRVAdmin/QRVTransmitter.h"
#include "QRVAttribute/QRVAttribute.h"
#include "QRVAttribute/QRVAttributeForm.h"
#include "QRVCatalog/QRVCatalog.h"
#include "QRVCatalog/QRVCatalogDefn.h"
#include "QRVCatalog/QRVColumn.h"
#include "QRVCatalog/QRVDbTable.h"
#include "QRVCatalog/QRVTableSource.h"
#include "QRVChangeJournal/QRVChangeJournal.h"
#include "QRVChangeJournal/QRVChangeJournalSearch.h"
#include "QRVDBRole/QRVDBConnection.h"
#include "QRVDBRole/QRVDBLogin.h"
#include "QRVDBRole/QRVDBMS.h"
#include "QRVDBRole/QRVDBRole.h"
#include "QRVDBRole/QRVDatamart.h"
#include "QRVDBRole/QRVDatamartReport.h"
#include "QRVDashboardTemplate/QRVDashboardTemplate.h"
#include "QRVDimension/QRVDimension.h"
#include "QRVDocumentDefinition/QRVDocumentDefinition.h"
#include "QRVDrill/QRVDrillMap.h"
#include "QRVFilter/QRVAggMetric.h"
#include "QRVFilter/QRVConsolidation.h"
#include "QRVFilter/QRVConsolidationElement.h"
#include "QRVFilter/QRVFilter.h"
#include "QRVFilter/QRVMetric.h"
#include "QRVFolder/QRVBlob.h"
#include "QRVFolder/QRVExternalShortcut.h"
#include "QRVFolder/QRVExternalShortcutTarget.h"
#include "QRVFolder/QRVFlag.h"
#include "QRVFolder/QRVFolder.h"
#include "QRVFolder/QRVSearch.h"
#include "QRVFunction/QRVFunction.h"
#include "QRVFunction/QRVFunctionPackageDefinition.h"
#include "QRVGraphStyle/QRVFormat.h"
#include "QRVGraphStyle/QRVGraphStyle.h"
#include "QRVGraphStyle/QRVPalette.h"
#include "QRVLink/QRVLayer.h"
#include "QRVLink/QRVLink.h"
#include "QRVLink/QRVLinkItemDummy.h"
#include "QRVProject/QRVFeatureFlag.h"
#include "QRVProject/QRVProject.h"
#include "QRVPrompt/QRVPrompt.h"
#include "QRVPrompt/QRVPromptAnswer.h"
#include "QRVPrompt/QRVPromptAnswers.h"
#include "QRVPrompt/QRVResolution.h"
#include "QRVProperty/QRVPropertyGroup.h"
#include "QRVProperty/QRVPropertySet.h"
#include "QRVReconciliation/QRVReconciliation.h"
#include "QRVReport/QRVReportDefinition.h"
#include "QRVSchema/QRVRole.h"
#include "QRVSchema/QRVSchema.h"
#include "QRVServerDef/QRVConfiguration.h"
#include "QRVServerDef/QRVLocale.h"
#include "QRVServerDef/QRVServerDef.h"
#include "QRVShortcut/QRVBookmark.h"
#include "QRVShortcut/QRVPersonalView.h"
#include "QRVShortcut/QRVShortcutObject.h"
#include "QRVTable/QRVFact.h"
#include "QRVTable/QRVFactGroup.h"
#include "QRVTable/QRVTable.h"
#include "QRVTemplate/QRVStyle.h"
#include "QRVTemplate/QRVTemplate.h"
#include "QRVThresholds/QRVThresholdsObject.h"
#include "QRVUser/QRVMDSecurityFilter.h"
#include "QRVUser/QRVSecurityRole.h"
#include "QRVUser/QRVUser.h"

namespace {

using ShellCreator = HRESULT (*)(CQRVObjectBase* ipBase, CQRVObjectInfo** oppObject);

// The wrapper's creation: the object is handed out also when FinalConstruct
// failed.
template <class T>
HRESULT hCreate(CQRVObjectBase* ipBase, CQRVObjectInfo** oppObject) {
  CComObjectFirstClass<T>* lpObject = nullptr;
  const HRESULT hr = CComObjectFirstClass<T>::CreateInstance(&lpObject, ipBase);
  *oppObject = lpObject;
  return hr;
}

// Filters are built here step by step and handed out only when
// FinalConstruct succeeded.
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

struct ShellClass {
  ShellCreator mCreate;
  // Whether a failed FinalConstruct fails the creation.
  bool mCheckFinalConstruct;
};

// By type code; an empty slot gets the generic class.
constexpr ShellClass kShellClasses[] = {
    {nullptr, false},                                       // QrvTypeReserved
    {&hCreateFilter, true},                                 // QrvTypeFilter
    {&hCreate<CQRVTemplate>, true},                         // QrvTypeTemplate
    {&hCreate<CQRVReportDefinition>, true},                 // QrvTypeReportDefinition
    {&hCreate<CQRVMetric>, true},                           // QrvTypeMetric
    {&hCreate<CQRVLinkItemDummy>, false},                   // QrvTypeGeneric
    {&hCreate<CQRVStyle>, false},                           // QrvTypeStyle
    {&hCreate<CQRVAggMetric>, true},                        // QrvTypeAggMetric
    {&hCreate<CQRVFolder>, false},                          // QrvTypeFolder
    {&hCreate<CQRVDevice>, false},                          // QrvTypeDevice
    {&hCreate<CQRVPrompt>, false},                          // QrvTypePrompt
    {&hCreate<CQRVFunction>, true},                         // QrvTypeFunction
    {&hCreate<CQRVAttribute>, false},                       // QrvTypeAttribute
    {&hCreate<CQRVFact>, false},                            // QrvTypeFact
    {&hCreate<CQRVDimension>, false},                       // QrvTypeDimension
    {&hCreate<CQRVTable>, false},                           // QrvTypeTable
    {&hCreate<CQRVDatamartReport>, false},                  // QrvTypeDatamartReport
    {&hCreate<CQRVFactGroup>, false},                       // QrvTypeFactGroup
    {&hCreate<CQRVShortcutObject>, false},                  // QrvTypeShortcut
    {&hCreate<CQRVResolution>, false},                      // QrvTypeResolution
    {&hCreate<CQRVMonitor>, false},                         // QrvTypeMonitor
    {&hCreate<CQRVAttributeForm>, false},                   // QrvTypeAttributeForm
    {&hCreate<CQRVSchema>, false},                          // QrvTypeSchema
    {&hCreate<CQRVFormat>, false},                          // QrvTypeFormat
    {&hCreate<CQRVCatalog>, false},                         // QrvTypeCatalog
    {&hCreate<CQRVCatalogDefn>, false},                     // QrvTypeCatalogDefn
    {&hCreate<CQRVColumn>, false},                          // QrvTypeColumn
    {&hCreate<CQRVPropertyGroup>, false},                   // QrvTypePropertyGroup
    {&hCreate<CQRVPropertySet>, false},                     // QrvTypePropertySet
    {&hCreate<CQRVDBRole>, false},                          // QrvTypeDBRole
    {&hCreate<CQRVDBLogin>, false},                         // QrvTypeDBLogin
    {&hCreate<CQRVDBConnection>, false},                    // QrvTypeDBConnection
    {&hCreate<CQRVProject>, false},                         // QrvTypeProject
    {&hCreate<CQRVServerDef>, false},                       // QrvTypeServerDef
    {&hCreate<CQRVUser>, false},                            // QrvTypeUser
    {&hCreate<CQRVTransmitter>, false},                     // QrvTypeTransmitter
    {&hCreate<CQRVConfiguration>, false},                   // QrvTypeConfiguration
    {&hCreate<CQRVRequest>, false},                         // QrvTypeRequest
    {nullptr, false},                                       // QrvTypeScript
    {&hCreate<CQRVSearch>, false},                          // QrvTypeSearch
    {&hCreate<CQRVFolder>, false},                          // QrvTypeSearchFolder
    {&hCreate<CQRVDatamart>, false},                        // QrvTypeDatamart
    {&hCreate<CQRVFunctionPackageDefinition>, false},       // QrvTypeFunctionPackageDefinition
    {&hCreate<CQRVRole>, false},                            // QrvTypeRole
    {&hCreate<CQRVSecurityRole>, false},                    // QrvTypeSecurityRole
    {&hCreate<CQRVLocale>, false},                          // QrvTypeLocale
    {nullptr, false},                                       // QrvTypeFormatBAD
    {&hCreate<CQRVConsolidation>, false},                   // QrvTypeConsolidation
    {&hCreate<CQRVConsolidationElement>, false},            // QrvTypeConsolidationElement
    {&hCreate<CQRVScheduleEvent>, false},                   // QrvTypeScheduleEvent
    {&hCreate<CQRVScheduleObject>, false},                  // QrvTypeScheduleObject
    {&hCreate<CQRVScheduleTrigger>, false},                 // QrvTypeScheduleTrigger
    {&hCreate<CQRVLink>, false},                            // QrvTypeLink
    {&hCreate<CQRVDbTable>, false},                         // QrvTypeDbTable
    {&hCreate<CQRVTableSource>, false},                     // QrvTypeTableSource
    {&hCreate<CQRVDocumentDefinition>, false},              // QrvTypeDocumentDefinition
    {&hCreate<CQRVDrillMap>, false},                        // QrvTypeDrillMap
    {&hCreate<CQRVDBMS>, false},                            // QrvTypeDBMS
    {&hCreate<CQRVMDSecurityFilter>, false},                // QrvTypeMDSecurityFilter
    {&hCreate<CQRVPromptAnswer>, false},                    // QrvTypePromptAnswer
    {&hCreate<CQRVPromptAnswers>, false},                   // QrvTypePromptAnswers
    {&hCreate<CQRVGraphStyle>, false},                      // QrvTypeGraphStyle
    {&hCreate<CQRVChangeJournalSearch>, false},             // QrvTypeChangeJournalSearch
    {&hCreate<CQRVBlob>, false},                            // QrvTypeBlob
    {&hCreate<CQRVDashboardTemplate>, false},               // QrvTypeDashboardTemplate
    {&hCreate<CQRVFlag>, false},                            // QrvTypeFlag
    {&hCreate<CQRVChangeJournal>, false},                   // QrvTypeChangeJournal
    {&hCreate<CQRVExternalShortcut>, false},                // QrvTypeExternalShortcut
    {&hCreate<CQRVExternalShortcutTarget>, false},          // QrvTypeExternalShortcutTarget
    {&hCreate<CQRVReconciliation>, false},                  // QrvTypeReconciliation
    {&hCreate<CQRVLayer>, false},                           // QrvTypeLayer
    {&hCreate<CQRVPalette>, false},                         // QrvTypePalette
    {&hCreate<CQRVThresholdsObject>, false},                // QrvTypeThresholds
    {&hCreate<CQRVPersonalView>, false},                    // QrvTypePersonalView
    {&hCreate<CQRVFeatureFlag>, false},                     // QrvTypeFeatureFlag
    {&hCreate<CQRVBookmark>, false},                        // QrvTypeBookmark
};
static_assert(std::size(kShellClasses) == QrvTypeBookmark + 1, "one slot for every type code up to the last class");

}  // namespace

HRESULT CQRVContentServer::hCreateObjectShell(EnumQRVObjectType iType, int, CQRVObjectBase* ipBase,
                                              CQRVObjectInfo** oppObject) {
  if (oppObject == nullptr) return E_POINTER;
  *oppObject = nullptr;
  if (iType <= 0 || ipBase == nullptr) return E_INVALIDARG;

  const bool lHasClass =
      static_cast<size_t>(iType) < std::size(kShellClasses) && kShellClasses[iType].mCreate != nullptr;
  CQRVObjectInfo* lpObject = nullptr;
  if (lHasClass) {
    const HRESULT hr = kShellClasses[iType].mCreate(ipBase, &lpObject);
    if (FAILED(hr) && kShellClasses[iType].mCheckFinalConstruct) return hr;
  } else {
    hCreate<CQRVLinkItemDummy>(ipBase, &lpObject);
  }
  if (lpObject == nullptr) return E_OUTOFMEMORY;
  // Search folders are folders, and the types without a class of their own
  // keep their code on the generic class.
  if (iType == QrvTypeSearchFolder || !lHasClass) lpObject->SetType(iType);
  *oppObject = lpObject;
  return S_OK;
}
