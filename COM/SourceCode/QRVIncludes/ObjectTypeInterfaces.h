// The interfaces that the first-class object classes answer beside the object-info
// ones, so that every class's interface map can name them now. They are empty on
// purpose: their operations come with the object family that owns each of them.
// Numbered versions of a public interface derive from one another, so that a single
// implementation of the newest version answers for every older one.
// Declared beside their users instead: ICQRVFormat (LeanHolders/FormatServices.h),
// ICQRVPropertyGroup (QRVProperty/PropertyGroupValue.h), ICQRVGovernor
// (QRVObject/QRVGovernor.h).
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/QRVIds.h"
#include "QRVIncludes/FolderInterfaces.h"

// Public dispatch interfaces.

class IQRVFormat : public IDispatch {};
QRV_DECLARE_IID(IQRVFormat, IID_IQRVFormat);

class IQRVPropertyGroup : public IDispatch {};
QRV_DECLARE_IID(IQRVPropertyGroup, IID_IQRVPropertyGroup);
class IQRVPropertyGroup2 : public IQRVPropertyGroup {};
QRV_DECLARE_IID(IQRVPropertyGroup2, IID_IQRVPropertyGroup2);

class IQRVAggMetric : public IDispatch {};
QRV_DECLARE_IID(IQRVAggMetric, IID_IQRVAggMetric);

class IQRVAttribute : public IDispatch {};
QRV_DECLARE_IID(IQRVAttribute, IID_IQRVAttribute);
class IQRVAttribute2 : public IQRVAttribute {};
QRV_DECLARE_IID(IQRVAttribute2, IID_IQRVAttribute2);
class IQRVAttribute3 : public IQRVAttribute2 {};
QRV_DECLARE_IID(IQRVAttribute3, IID_IQRVAttribute3);
class IQRVAttribute4 : public IQRVAttribute3 {};
QRV_DECLARE_IID(IQRVAttribute4, IID_IQRVAttribute4);
class IQRVAttribute5 : public IQRVAttribute4 {};
QRV_DECLARE_IID(IQRVAttribute5, IID_IQRVAttribute5);

class IQRVAttributeDefn : public IDispatch {};
QRV_DECLARE_IID(IQRVAttributeDefn, IID_IQRVAttributeDefn);
class IQRVAttributeDefn2 : public IQRVAttributeDefn {};
QRV_DECLARE_IID(IQRVAttributeDefn2, IID_IQRVAttributeDefn2);
class IQRVAttributeDefn3 : public IQRVAttributeDefn2 {};
QRV_DECLARE_IID(IQRVAttributeDefn3, IID_IQRVAttributeDefn3);

class IQRVAttributeForm : public IDispatch {};
QRV_DECLARE_IID(IQRVAttributeForm, IID_IQRVAttributeForm);
class IQRVAttributeForm2 : public IQRVAttributeForm {};
QRV_DECLARE_IID(IQRVAttributeForm2, IID_IQRVAttributeForm2);
class IQRVAttributeForm3 : public IQRVAttributeForm2 {};
QRV_DECLARE_IID(IQRVAttributeForm3, IID_IQRVAttributeForm3);
class IQRVAttributeForm4 : public IQRVAttributeForm3 {};
QRV_DECLARE_IID(IQRVAttributeForm4, IID_IQRVAttributeForm4);

class IQRVAttributeForms : public IDispatch {};
QRV_DECLARE_IID(IQRVAttributeForms, IID_IQRVAttributeForms);

class IQRVAttributeInfos : public IDispatch {};
QRV_DECLARE_IID(IQRVAttributeInfos, IID_IQRVAttributeInfos);

class IQRVAxes : public IDispatch {};
QRV_DECLARE_IID(IQRVAxes, IID_IQRVAxes);

class IQRVBlob : public IDispatch {};
QRV_DECLARE_IID(IQRVBlob, IID_IQRVBlob);

class IQRVBookmark : public IDispatch {};
QRV_DECLARE_IID(IQRVBookmark, IID_IQRVBookmark);

class IQRVCacheAdmin : public IDispatch {};
QRV_DECLARE_IID(IQRVCacheAdmin, IID_IQRVCacheAdmin);

class IQRVCatalog : public IDispatch {};
QRV_DECLARE_IID(IQRVCatalog, IID_IQRVCatalog);
class IQRVCatalog2 : public IQRVCatalog {};
QRV_DECLARE_IID(IQRVCatalog2, IID_IQRVCatalog2);
class IQRVCatalog3 : public IQRVCatalog2 {};
QRV_DECLARE_IID(IQRVCatalog3, IID_IQRVCatalog3);

class IQRVCatalogDefn : public IDispatch {};
QRV_DECLARE_IID(IQRVCatalogDefn, IID_IQRVCatalogDefn);
class IQRVCatalogDefn2 : public IQRVCatalogDefn {};
QRV_DECLARE_IID(IQRVCatalogDefn2, IID_IQRVCatalogDefn2);
class IQRVCatalogDefn3 : public IQRVCatalogDefn2 {};
QRV_DECLARE_IID(IQRVCatalogDefn3, IID_IQRVCatalogDefn3);
class IQRVCatalogDefn4 : public IQRVCatalogDefn3 {};
QRV_DECLARE_IID(IQRVCatalogDefn4, IID_IQRVCatalogDefn4);
class IQRVCatalogDefn5 : public IQRVCatalogDefn4 {};
QRV_DECLARE_IID(IQRVCatalogDefn5, IID_IQRVCatalogDefn5);

class IQRVChangeJournalSearch : public IDispatch {};
QRV_DECLARE_IID(IQRVChangeJournalSearch, IID_IQRVChangeJournalSearch);

class IQRVColumn : public IDispatch {};
QRV_DECLARE_IID(IQRVColumn, IID_IQRVColumn);
class IQRVColumn2 : public IQRVColumn {};
QRV_DECLARE_IID(IQRVColumn2, IID_IQRVColumn2);
class IQRVColumn3 : public IQRVColumn2 {};
QRV_DECLARE_IID(IQRVColumn3, IID_IQRVColumn3);

class IQRVConfiguration : public IDispatch {};
QRV_DECLARE_IID(IQRVConfiguration, IID_IQRVConfiguration);
class IQRVConfiguration2 : public IQRVConfiguration {};
QRV_DECLARE_IID(IQRVConfiguration2, IID_IQRVConfiguration2);
class IQRVConfiguration3 : public IQRVConfiguration2 {};
QRV_DECLARE_IID(IQRVConfiguration3, IID_IQRVConfiguration3);

class IQRVConsolidation : public IDispatch {};
QRV_DECLARE_IID(IQRVConsolidation, IID_IQRVConsolidation);
class IQRVConsolidation2 : public IQRVConsolidation {};
QRV_DECLARE_IID(IQRVConsolidation2, IID_IQRVConsolidation2);

class IQRVConsolidationElement : public IDispatch {};
QRV_DECLARE_IID(IQRVConsolidationElement, IID_IQRVConsolidationElement);
class IQRVConsolidationElement2 : public IQRVConsolidationElement {};
QRV_DECLARE_IID(IQRVConsolidationElement2, IID_IQRVConsolidationElement2);
class IQRVConsolidationElement3 : public IQRVConsolidationElement2 {};
QRV_DECLARE_IID(IQRVConsolidationElement3, IID_IQRVConsolidationElement3);
class IQRVConsolidationElement4 : public IQRVConsolidationElement3 {};
QRV_DECLARE_IID(IQRVConsolidationElement4, IID_IQRVConsolidationElement4);
class IQRVConsolidationElement5 : public IQRVConsolidationElement4 {};
QRV_DECLARE_IID(IQRVConsolidationElement5, IID_IQRVConsolidationElement5);

class IQRVCustomGroup : public IDispatch {};
QRV_DECLARE_IID(IQRVCustomGroup, IID_IQRVCustomGroup);
class IQRVCustomGroup2 : public IQRVCustomGroup {};
QRV_DECLARE_IID(IQRVCustomGroup2, IID_IQRVCustomGroup2);
class IQRVCustomGroup3 : public IQRVCustomGroup2 {};
QRV_DECLARE_IID(IQRVCustomGroup3, IID_IQRVCustomGroup3);

class IQRVDBConnection : public IDispatch {};
QRV_DECLARE_IID(IQRVDBConnection, IID_IQRVDBConnection);
class IQRVDBConnection2 : public IQRVDBConnection {};
QRV_DECLARE_IID(IQRVDBConnection2, IID_IQRVDBConnection2);
class IQRVDBConnection3 : public IQRVDBConnection2 {};
QRV_DECLARE_IID(IQRVDBConnection3, IID_IQRVDBConnection3);
class IQRVDBConnection4 : public IQRVDBConnection3 {};
QRV_DECLARE_IID(IQRVDBConnection4, IID_IQRVDBConnection4);

class IQRVDBLogin : public IDispatch {};
QRV_DECLARE_IID(IQRVDBLogin, IID_IQRVDBLogin);

class IQRVDBMS : public IDispatch {};
QRV_DECLARE_IID(IQRVDBMS, IID_IQRVDBMS);

class IQRVDBRole : public IDispatch {};
QRV_DECLARE_IID(IQRVDBRole, IID_IQRVDBRole);
class IQRVDBRole2 : public IQRVDBRole {};
QRV_DECLARE_IID(IQRVDBRole2, IID_IQRVDBRole2);
class IQRVDBRole3 : public IQRVDBRole2 {};
QRV_DECLARE_IID(IQRVDBRole3, IID_IQRVDBRole3);
class IQRVDBRole4 : public IQRVDBRole3 {};
QRV_DECLARE_IID(IQRVDBRole4, IID_IQRVDBRole4);

class IQRVDBTable : public IDispatch {};
QRV_DECLARE_IID(IQRVDBTable, IID_IQRVDBTable);
class IQRVDBTable2 : public IQRVDBTable {};
QRV_DECLARE_IID(IQRVDBTable2, IID_IQRVDBTable2);
class IQRVDBTable3 : public IQRVDBTable2 {};
QRV_DECLARE_IID(IQRVDBTable3, IID_IQRVDBTable3);
class IQRVDBTable4 : public IQRVDBTable3 {};
QRV_DECLARE_IID(IQRVDBTable4, IID_IQRVDBTable4);
class IQRVDBTable5 : public IQRVDBTable4 {};
QRV_DECLARE_IID(IQRVDBTable5, IID_IQRVDBTable5);
class IQRVDBTable6 : public IQRVDBTable5 {};
QRV_DECLARE_IID(IQRVDBTable6, IID_IQRVDBTable6);
class IQRVDBTable7 : public IQRVDBTable6 {};
QRV_DECLARE_IID(IQRVDBTable7, IID_IQRVDBTable7);

class IQRVDashboardTemplate : public IDispatch {};
QRV_DECLARE_IID(IQRVDashboardTemplate, IID_IQRVDashboardTemplate);

class IQRVDatamart : public IDispatch {};
QRV_DECLARE_IID(IQRVDatamart, IID_IQRVDatamart);

class IQRVDatamartReport : public IDispatch {};
QRV_DECLARE_IID(IQRVDatamartReport, IID_IQRVDatamartReport);

class IQRVDevice : public IDispatch {};
QRV_DECLARE_IID(IQRVDevice, IID_IQRVDevice);

class IQRVDimension : public IDispatch {};
QRV_DECLARE_IID(IQRVDimension, IID_IQRVDimension);
class IQRVDimension2 : public IQRVDimension {};
QRV_DECLARE_IID(IQRVDimension2, IID_IQRVDimension2);
class IQRVDimension3 : public IQRVDimension2 {};
QRV_DECLARE_IID(IQRVDimension3, IID_IQRVDimension3);
class IQRVDimension4 : public IQRVDimension3 {};
QRV_DECLARE_IID(IQRVDimension4, IID_IQRVDimension4);
class IQRVDimension5 : public IQRVDimension4 {};
QRV_DECLARE_IID(IQRVDimension5, IID_IQRVDimension5);

class IQRVDocumentDefinition : public IDispatch {};
QRV_DECLARE_IID(IQRVDocumentDefinition, IID_IQRVDocumentDefinition);
class IQRVDocumentDefinition2 : public IQRVDocumentDefinition {};
QRV_DECLARE_IID(IQRVDocumentDefinition2, IID_IQRVDocumentDefinition2);
class IQRVDocumentDefinition3 : public IQRVDocumentDefinition2 {};
QRV_DECLARE_IID(IQRVDocumentDefinition3, IID_IQRVDocumentDefinition3);
class IQRVDocumentDefinition4 : public IQRVDocumentDefinition3 {};
QRV_DECLARE_IID(IQRVDocumentDefinition4, IID_IQRVDocumentDefinition4);
class IQRVDocumentDefinition5 : public IQRVDocumentDefinition4 {};
QRV_DECLARE_IID(IQRVDocumentDefinition5, IID_IQRVDocumentDefinition5);
class IQRVDocumentDefinition6 : public IQRVDocumentDefinition5 {};
QRV_DECLARE_IID(IQRVDocumentDefinition6, IID_IQRVDocumentDefinition6);
class IQRVDocumentDefinition7 : public IQRVDocumentDefinition6 {};
QRV_DECLARE_IID(IQRVDocumentDefinition7, IID_IQRVDocumentDefinition7);

class IQRVDrillMap : public IDispatch {};
QRV_DECLARE_IID(IQRVDrillMap, IID_IQRVDrillMap);

class IQRVExpression : public IDispatch {};
QRV_DECLARE_IID(IQRVExpression, IID_IQRVExpression);
class IQRVExpression2 : public IQRVExpression {};
QRV_DECLARE_IID(IQRVExpression2, IID_IQRVExpression2);

class IQRVExternalShortcut : public IDispatch {};
QRV_DECLARE_IID(IQRVExternalShortcut, IID_IQRVExternalShortcut);

class IQRVExternalShortcutTarget : public IDispatch {};
QRV_DECLARE_IID(IQRVExternalShortcutTarget, IID_IQRVExternalShortcutTarget);

class IQRVFact : public IDispatch {};
QRV_DECLARE_IID(IQRVFact, IID_IQRVFact);

class IQRVFactGroup : public IDispatch {};
QRV_DECLARE_IID(IQRVFactGroup, IID_IQRVFactGroup);

class IQRVFeatureFlag : public IDispatch {};
QRV_DECLARE_IID(IQRVFeatureFlag, IID_IQRVFeatureFlag);
class IQRVFeatureFlag2 : public IQRVFeatureFlag {};
QRV_DECLARE_IID(IQRVFeatureFlag2, IID_IQRVFeatureFlag2);

class IQRVFilter : public IDispatch {};
QRV_DECLARE_IID(IQRVFilter, IID_IQRVFilter);

class IQRVFlag : public IDispatch {};
QRV_DECLARE_IID(IQRVFlag, IID_IQRVFlag);

// IQRVFolder, IQRVFolder2: QRVIncludes/FolderInterfaces.h.

class IQRVFunction : public IDispatch {};
QRV_DECLARE_IID(IQRVFunction, IID_IQRVFunction);
class IQRVFunction2 : public IQRVFunction {};
QRV_DECLARE_IID(IQRVFunction2, IID_IQRVFunction2);
class IQRVFunction3 : public IQRVFunction2 {};
QRV_DECLARE_IID(IQRVFunction3, IID_IQRVFunction3);
class IQRVFunction4 : public IQRVFunction3 {};
QRV_DECLARE_IID(IQRVFunction4, IID_IQRVFunction4);

class IQRVFunctionPackageDefinition : public IDispatch {};
QRV_DECLARE_IID(IQRVFunctionPackageDefinition, IID_IQRVFunctionPackageDefinition);

class IQRVFunctionParameters : public IDispatch {};
QRV_DECLARE_IID(IQRVFunctionParameters, IID_IQRVFunctionParameters);

class IQRVFunctions : public IDispatch {};
QRV_DECLARE_IID(IQRVFunctions, IID_IQRVFunctions);

class IQRVGraphStyle : public IDispatch {};
QRV_DECLARE_IID(IQRVGraphStyle, IID_IQRVGraphStyle);
class IQRVGraphStyle2 : public IQRVGraphStyle {};
QRV_DECLARE_IID(IQRVGraphStyle2, IID_IQRVGraphStyle2);
class IQRVGraphStyle3 : public IQRVGraphStyle2 {};
QRV_DECLARE_IID(IQRVGraphStyle3, IID_IQRVGraphStyle3);
class IQRVGraphStyle4 : public IQRVGraphStyle3 {};
QRV_DECLARE_IID(IQRVGraphStyle4, IID_IQRVGraphStyle4);
class IQRVGraphStyle5 : public IQRVGraphStyle4 {};
QRV_DECLARE_IID(IQRVGraphStyle5, IID_IQRVGraphStyle5);
class IQRVGraphStyle6 : public IQRVGraphStyle5 {};
QRV_DECLARE_IID(IQRVGraphStyle6, IID_IQRVGraphStyle6);
class IQRVGraphStyle7 : public IQRVGraphStyle6 {};
QRV_DECLARE_IID(IQRVGraphStyle7, IID_IQRVGraphStyle7);

class IQRVLayer : public IDispatch {};
QRV_DECLARE_IID(IQRVLayer, IID_IQRVLayer);

class IQRVLink : public IDispatch {};
QRV_DECLARE_IID(IQRVLink, IID_IQRVLink);
class IQRVLink2 : public IQRVLink {};
QRV_DECLARE_IID(IQRVLink2, IID_IQRVLink2);

class IQRVLocale : public IDispatch {};
QRV_DECLARE_IID(IQRVLocale, IID_IQRVLocale);

class IQRVMDSecurityFilter : public IDispatch {};
QRV_DECLARE_IID(IQRVMDSecurityFilter, IID_IQRVMDSecurityFilter);

class IQRVMetric : public IDispatch {};
QRV_DECLARE_IID(IQRVMetric, IID_IQRVMetric);
class IQRVMetric2 : public IQRVMetric {};
QRV_DECLARE_IID(IQRVMetric2, IID_IQRVMetric2);
class IQRVMetric3 : public IQRVMetric2 {};
QRV_DECLARE_IID(IQRVMetric3, IID_IQRVMetric3);
class IQRVMetric4 : public IQRVMetric3 {};
QRV_DECLARE_IID(IQRVMetric4, IID_IQRVMetric4);
class IQRVMetric5 : public IQRVMetric4 {};
QRV_DECLARE_IID(IQRVMetric5, IID_IQRVMetric5);
class IQRVMetric6 : public IQRVMetric5 {};
QRV_DECLARE_IID(IQRVMetric6, IID_IQRVMetric6);

class IQRVMonitor : public IDispatch {};
QRV_DECLARE_IID(IQRVMonitor, IID_IQRVMonitor);

class IQRVPalette : public IDispatch {};
QRV_DECLARE_IID(IQRVPalette, IID_IQRVPalette);

class IQRVPersonalView : public IDispatch {};
QRV_DECLARE_IID(IQRVPersonalView, IID_IQRVPersonalView);

class IQRVProject : public IDispatch {};
QRV_DECLARE_IID(IQRVProject, IID_IQRVProject);
class IQRVProject2 : public IQRVProject {};
QRV_DECLARE_IID(IQRVProject2, IID_IQRVProject2);
class IQRVProject3 : public IQRVProject2 {};
QRV_DECLARE_IID(IQRVProject3, IID_IQRVProject3);
class IQRVProject4 : public IQRVProject3 {};
QRV_DECLARE_IID(IQRVProject4, IID_IQRVProject4);
class IQRVProject5 : public IQRVProject4 {};
QRV_DECLARE_IID(IQRVProject5, IID_IQRVProject5);
class IQRVProject6 : public IQRVProject5 {};
QRV_DECLARE_IID(IQRVProject6, IID_IQRVProject6);
class IQRVProject7 : public IQRVProject6 {};
QRV_DECLARE_IID(IQRVProject7, IID_IQRVProject7);
class IQRVProject8 : public IQRVProject7 {};
QRV_DECLARE_IID(IQRVProject8, IID_IQRVProject8);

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

class IQRVPropertySet : public IDispatch {};
QRV_DECLARE_IID(IQRVPropertySet, IID_IQRVPropertySet);

class IQRVReconciliation : public IDispatch {};
QRV_DECLARE_IID(IQRVReconciliation, IID_IQRVReconciliation);

class IQRVReportDefinition : public IDispatch {};
QRV_DECLARE_IID(IQRVReportDefinition, IID_IQRVReportDefinition);
class IQRVReportDefinition2 : public IQRVReportDefinition {};
QRV_DECLARE_IID(IQRVReportDefinition2, IID_IQRVReportDefinition2);
class IQRVReportDefinition3 : public IQRVReportDefinition2 {};
QRV_DECLARE_IID(IQRVReportDefinition3, IID_IQRVReportDefinition3);
class IQRVReportDefinition4 : public IQRVReportDefinition3 {};
QRV_DECLARE_IID(IQRVReportDefinition4, IID_IQRVReportDefinition4);
class IQRVReportDefinition5 : public IQRVReportDefinition4 {};
QRV_DECLARE_IID(IQRVReportDefinition5, IID_IQRVReportDefinition5);
class IQRVReportDefinition6 : public IQRVReportDefinition5 {};
QRV_DECLARE_IID(IQRVReportDefinition6, IID_IQRVReportDefinition6);
class IQRVReportDefinition7 : public IQRVReportDefinition6 {};
QRV_DECLARE_IID(IQRVReportDefinition7, IID_IQRVReportDefinition7);
class IQRVReportDefinition8 : public IQRVReportDefinition7 {};
QRV_DECLARE_IID(IQRVReportDefinition8, IID_IQRVReportDefinition8);
class IQRVReportDefinition9 : public IQRVReportDefinition8 {};
QRV_DECLARE_IID(IQRVReportDefinition9, IID_IQRVReportDefinition9);
class IQRVReportDefinition10 : public IQRVReportDefinition9 {};
QRV_DECLARE_IID(IQRVReportDefinition10, IID_IQRVReportDefinition10);

class IQRVRequest : public IDispatch {};
QRV_DECLARE_IID(IQRVRequest, IID_IQRVRequest);
class IQRVRequest2 : public IQRVRequest {};
QRV_DECLARE_IID(IQRVRequest2, IID_IQRVRequest2);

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

class IQRVRole : public IDispatch {};
QRV_DECLARE_IID(IQRVRole, IID_IQRVRole);

class IQRVScheduleEvent : public IDispatch {};
QRV_DECLARE_IID(IQRVScheduleEvent, IID_IQRVScheduleEvent);

class IQRVScheduleObject : public IDispatch {};
QRV_DECLARE_IID(IQRVScheduleObject, IID_IQRVScheduleObject);

class IQRVScheduleTrigger : public IDispatch {};
QRV_DECLARE_IID(IQRVScheduleTrigger, IID_IQRVScheduleTrigger);

class IQRVSchema : public IDispatch {};
QRV_DECLARE_IID(IQRVSchema, IID_IQRVSchema);
class IQRVSchema2 : public IQRVSchema {};
QRV_DECLARE_IID(IQRVSchema2, IID_IQRVSchema2);
class IQRVSchema3 : public IQRVSchema2 {};
QRV_DECLARE_IID(IQRVSchema3, IID_IQRVSchema3);
class IQRVSchema4 : public IQRVSchema3 {};
QRV_DECLARE_IID(IQRVSchema4, IID_IQRVSchema4);
class IQRVSchema5 : public IQRVSchema4 {};
QRV_DECLARE_IID(IQRVSchema5, IID_IQRVSchema5);

class IQRVSearch : public IDispatch {};
QRV_DECLARE_IID(IQRVSearch, IID_IQRVSearch);
class IQRVSearch2 : public IQRVSearch {};
QRV_DECLARE_IID(IQRVSearch2, IID_IQRVSearch2);
class IQRVSearch3 : public IQRVSearch2 {};
QRV_DECLARE_IID(IQRVSearch3, IID_IQRVSearch3);
class IQRVSearch4 : public IQRVSearch3 {};
QRV_DECLARE_IID(IQRVSearch4, IID_IQRVSearch4);
class IQRVSearch5 : public IQRVSearch4 {};
QRV_DECLARE_IID(IQRVSearch5, IID_IQRVSearch5);

class IQRVSecurityRole : public IDispatch {};
QRV_DECLARE_IID(IQRVSecurityRole, IID_IQRVSecurityRole);

class IQRVServerDef : public IDispatch {};
QRV_DECLARE_IID(IQRVServerDef, IID_IQRVServerDef);
class IQRVServerDef2 : public IQRVServerDef {};
QRV_DECLARE_IID(IQRVServerDef2, IID_IQRVServerDef2);
class IQRVServerDef3 : public IQRVServerDef2 {};
QRV_DECLARE_IID(IQRVServerDef3, IID_IQRVServerDef3);
class IQRVServerDef4 : public IQRVServerDef3 {};
QRV_DECLARE_IID(IQRVServerDef4, IID_IQRVServerDef4);

class IQRVShortcutObject : public IDispatch {};
QRV_DECLARE_IID(IQRVShortcutObject, IID_IQRVShortcutObject);
class IQRVShortcutObject2 : public IQRVShortcutObject {};
QRV_DECLARE_IID(IQRVShortcutObject2, IID_IQRVShortcutObject2);

class IQRVStyle : public IDispatch {};
QRV_DECLARE_IID(IQRVStyle, IID_IQRVStyle);

class IQRVTable : public IDispatch {};
QRV_DECLARE_IID(IQRVTable, IID_IQRVTable);
class IQRVTable2 : public IQRVTable {};
QRV_DECLARE_IID(IQRVTable2, IID_IQRVTable2);
class IQRVTable3 : public IQRVTable2 {};
QRV_DECLARE_IID(IQRVTable3, IID_IQRVTable3);
class IQRVTable4 : public IQRVTable3 {};
QRV_DECLARE_IID(IQRVTable4, IID_IQRVTable4);
class IQRVTable5 : public IQRVTable4 {};
QRV_DECLARE_IID(IQRVTable5, IID_IQRVTable5);
class IQRVTable6 : public IQRVTable5 {};
QRV_DECLARE_IID(IQRVTable6, IID_IQRVTable6);
class IQRVTable7 : public IQRVTable6 {};
QRV_DECLARE_IID(IQRVTable7, IID_IQRVTable7);
class IQRVTable8 : public IQRVTable7 {};
QRV_DECLARE_IID(IQRVTable8, IID_IQRVTable8);

class IQRVTableSource : public IDispatch {};
QRV_DECLARE_IID(IQRVTableSource, IID_IQRVTableSource);

class IQRVTables : public IDispatch {};
QRV_DECLARE_IID(IQRVTables, IID_IQRVTables);

class IQRVTemplate : public IDispatch {};
QRV_DECLARE_IID(IQRVTemplate, IID_IQRVTemplate);
class IQRVTemplate2 : public IQRVTemplate {};
QRV_DECLARE_IID(IQRVTemplate2, IID_IQRVTemplate2);
class IQRVTemplate3 : public IQRVTemplate2 {};
QRV_DECLARE_IID(IQRVTemplate3, IID_IQRVTemplate3);
class IQRVTemplate4 : public IQRVTemplate3 {};
QRV_DECLARE_IID(IQRVTemplate4, IID_IQRVTemplate4);
class IQRVTemplate5 : public IQRVTemplate4 {};
QRV_DECLARE_IID(IQRVTemplate5, IID_IQRVTemplate5);
class IQRVTemplate6 : public IQRVTemplate5 {};
QRV_DECLARE_IID(IQRVTemplate6, IID_IQRVTemplate6);

class IQRVThresholds : public IDispatch {};
QRV_DECLARE_IID(IQRVThresholds, IID_IQRVThresholds);

class IQRVTransmitter : public IDispatch {};
QRV_DECLARE_IID(IQRVTransmitter, IID_IQRVTransmitter);

class IQRVUser : public IDispatch {};
QRV_DECLARE_IID(IQRVUser, IID_IQRVUser);

class IQRVUserAccount : public IDispatch {};
QRV_DECLARE_IID(IQRVUserAccount, IID_IQRVUserAccount);
class IQRVUserAccount2 : public IQRVUserAccount {};
QRV_DECLARE_IID(IQRVUserAccount2, IID_IQRVUserAccount2);
class IQRVUserAccount3 : public IQRVUserAccount2 {};
QRV_DECLARE_IID(IQRVUserAccount3, IID_IQRVUserAccount3);
class IQRVUserAccount4 : public IQRVUserAccount3 {};
QRV_DECLARE_IID(IQRVUserAccount4, IID_IQRVUserAccount4);
class IQRVUserAccount5 : public IQRVUserAccount4 {};
QRV_DECLARE_IID(IQRVUserAccount5, IID_IQRVUserAccount5);

// Internal interfaces.

class ICQRVAggMetric : public IUnknown {};
QRV_DECLARE_IID(ICQRVAggMetric, IID_ICQRVAggMetric);

class ICQRVAttribute : public IUnknown {};
QRV_DECLARE_IID(ICQRVAttribute, IID_ICQRVAttribute);

class ICQRVAttributeDefn : public IUnknown {};
QRV_DECLARE_IID(ICQRVAttributeDefn, IID_ICQRVAttributeDefn);

class ICQRVAttributeForm : public IUnknown {};
QRV_DECLARE_IID(ICQRVAttributeForm, IID_ICQRVAttributeForm);

class ICQRVAttributeForms : public IUnknown {};
QRV_DECLARE_IID(ICQRVAttributeForms, IID_ICQRVAttributeForms);

class ICQRVAttributeInfos : public IUnknown {};
QRV_DECLARE_IID(ICQRVAttributeInfos, IID_ICQRVAttributeInfos);

class ICQRVAxes : public IUnknown {};
QRV_DECLARE_IID(ICQRVAxes, IID_ICQRVAxes);

class ICQRVBlob : public IUnknown {};
QRV_DECLARE_IID(ICQRVBlob, IID_ICQRVBlob);

class ICQRVBookmark : public IUnknown {};
QRV_DECLARE_IID(ICQRVBookmark, IID_ICQRVBookmark);

class ICQRVCacheAdmin : public IUnknown {};
QRV_DECLARE_IID(ICQRVCacheAdmin, IID_ICQRVCacheAdmin);

class ICQRVCatalog : public IUnknown {};
QRV_DECLARE_IID(ICQRVCatalog, IID_ICQRVCatalog);

class ICQRVCatalogDefn : public IUnknown {};
QRV_DECLARE_IID(ICQRVCatalogDefn, IID_ICQRVCatalogDefn);

class ICQRVChangeJournal : public IUnknown {};
QRV_DECLARE_IID(ICQRVChangeJournal, IID_ICQRVChangeJournal);

class ICQRVObjectCollection;
enum EnumQRVChangeJournalSearchFlags : int {
  // Only entries of the objects in the search's collection are found.
  QrvChangeJournalSearchUseObjectFiltering = 4,
};
class ICQRVChangeJournalSearch : public IUnknown {
 public:
  // The objects whose entries are searched, with one reference.
  virtual HRESULT get_Objects(ICQRVObjectCollection** oppObjects) = 0;
  virtual HRESULT put_FlagsNS(int iFlags) = 0;
};
QRV_DECLARE_IID(ICQRVChangeJournalSearch, IID_ICQRVChangeJournalSearch);

class ICQRVColumn : public IUnknown {};
QRV_DECLARE_IID(ICQRVColumn, IID_ICQRVColumn);

class ICQRVConfiguration : public IUnknown {};
QRV_DECLARE_IID(ICQRVConfiguration, IID_ICQRVConfiguration);

class ICQRVConsolidation : public IUnknown {};
QRV_DECLARE_IID(ICQRVConsolidation, IID_ICQRVConsolidation);

class ICQRVConsolidationElement : public IUnknown {};
QRV_DECLARE_IID(ICQRVConsolidationElement, IID_ICQRVConsolidationElement);

class ICQRVCustomGroup : public IUnknown {};
QRV_DECLARE_IID(ICQRVCustomGroup, IID_ICQRVCustomGroup);

class ICQRVDBConnection : public IUnknown {};
QRV_DECLARE_IID(ICQRVDBConnection, IID_ICQRVDBConnection);

class ICQRVDBLogin : public IUnknown {};
QRV_DECLARE_IID(ICQRVDBLogin, IID_ICQRVDBLogin);

class ICQRVDBMS : public IUnknown {};
QRV_DECLARE_IID(ICQRVDBMS, IID_ICQRVDBMS);

class ICQRVDBRole : public IUnknown {};
QRV_DECLARE_IID(ICQRVDBRole, IID_ICQRVDBRole);

class ICQRVDashboardTemplate : public IUnknown {};
QRV_DECLARE_IID(ICQRVDashboardTemplate, IID_ICQRVDashboardTemplate);

class ICQRVDatamart : public IUnknown {};
QRV_DECLARE_IID(ICQRVDatamart, IID_ICQRVDatamart);

class ICQRVDatamartReport : public IUnknown {};
QRV_DECLARE_IID(ICQRVDatamartReport, IID_ICQRVDatamartReport);

class ICQRVDbTable : public IUnknown {};
QRV_DECLARE_IID(ICQRVDbTable, IID_ICQRVDbTable);

class ICQRVDevice : public IUnknown {};
QRV_DECLARE_IID(ICQRVDevice, IID_ICQRVDevice);

class ICQRVDimension : public IUnknown {};
QRV_DECLARE_IID(ICQRVDimension, IID_ICQRVDimension);

class ICQRVDocumentDefinition : public IUnknown {};
QRV_DECLARE_IID(ICQRVDocumentDefinition, IID_ICQRVDocumentDefinition);

class ICQRVDrillMap : public IUnknown {};
QRV_DECLARE_IID(ICQRVDrillMap, IID_ICQRVDrillMap);

class ICQRVExpression : public IUnknown {};
QRV_DECLARE_IID(ICQRVExpression, IID_ICQRVExpression);

class ICQRVExternalShortcutTarget : public IUnknown {};
QRV_DECLARE_IID(ICQRVExternalShortcutTarget, IID_ICQRVExternalShortcutTarget);

class ICQRVFact : public IUnknown {};
QRV_DECLARE_IID(ICQRVFact, IID_ICQRVFact);

class ICQRVFactGroup : public IUnknown {};
QRV_DECLARE_IID(ICQRVFactGroup, IID_ICQRVFactGroup);

class ICQRVFeatureFlag : public IUnknown {};
QRV_DECLARE_IID(ICQRVFeatureFlag, IID_ICQRVFeatureFlag);

class ICQRVFilter : public IUnknown {};
QRV_DECLARE_IID(ICQRVFilter, IID_ICQRVFilter);

class ICQRVFlag : public IUnknown {};
QRV_DECLARE_IID(ICQRVFlag, IID_ICQRVFlag);

// ICQRVFolder: QRVIncludes/FolderInterfaces.h.

class ICQRVFunction : public IUnknown {};
QRV_DECLARE_IID(ICQRVFunction, IID_ICQRVFunction);

class ICQRVFunctions : public IUnknown {};
QRV_DECLARE_IID(ICQRVFunctions, IID_ICQRVFunctions);

class ICQRVGraphStyle : public IUnknown {};
QRV_DECLARE_IID(ICQRVGraphStyle, IID_ICQRVGraphStyle);

class ICQRVLayer : public IUnknown {};
QRV_DECLARE_IID(ICQRVLayer, IID_ICQRVLayer);

class ICQRVLink : public IUnknown {};
QRV_DECLARE_IID(ICQRVLink, IID_ICQRVLink);

class ICQRVLocale : public IUnknown {};
QRV_DECLARE_IID(ICQRVLocale, IID_ICQRVLocale);

class ICQRVMDSecurityFilter : public IUnknown {};
QRV_DECLARE_IID(ICQRVMDSecurityFilter, IID_ICQRVMDSecurityFilter);

class ICQRVMetric : public IUnknown {};
QRV_DECLARE_IID(ICQRVMetric, IID_ICQRVMetric);

class ICQRVMonitor : public IUnknown {};
QRV_DECLARE_IID(ICQRVMonitor, IID_ICQRVMonitor);

class ICQRVPalette : public IUnknown {};
QRV_DECLARE_IID(ICQRVPalette, IID_ICQRVPalette);

class ICQRVPersonalView : public IUnknown {};
QRV_DECLARE_IID(ICQRVPersonalView, IID_ICQRVPersonalView);

class ICQRVProject : public IUnknown {};
QRV_DECLARE_IID(ICQRVProject, IID_ICQRVProject);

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

class ICQRVPropertySet : public IUnknown {};
QRV_DECLARE_IID(ICQRVPropertySet, IID_ICQRVPropertySet);

class ICQRVReconciliation : public IUnknown {};
QRV_DECLARE_IID(ICQRVReconciliation, IID_ICQRVReconciliation);

class ICQRVReportDefinition : public IUnknown {};
QRV_DECLARE_IID(ICQRVReportDefinition, IID_ICQRVReportDefinition);

class ICQRVRequest : public IUnknown {};
QRV_DECLARE_IID(ICQRVRequest, IID_ICQRVRequest);

class ICQRVResolution : public IUnknown {};
QRV_DECLARE_IID(ICQRVResolution, IID_ICQRVResolution);

class ICQRVRole : public IUnknown {};
QRV_DECLARE_IID(ICQRVRole, IID_ICQRVRole);

class ICQRVScheduleObject : public IUnknown {};
QRV_DECLARE_IID(ICQRVScheduleObject, IID_ICQRVScheduleObject);

class ICQRVScheduleTrigger : public IUnknown {};
QRV_DECLARE_IID(ICQRVScheduleTrigger, IID_ICQRVScheduleTrigger);

class ICQRVSchema : public IUnknown {};
QRV_DECLARE_IID(ICQRVSchema, IID_ICQRVSchema);

class ICQRVSearch : public IUnknown {};
QRV_DECLARE_IID(ICQRVSearch, IID_ICQRVSearch);

class ICQRVSecurityRole : public IUnknown {};
QRV_DECLARE_IID(ICQRVSecurityRole, IID_ICQRVSecurityRole);

class ICQRVSegment : public IUnknown {};
QRV_DECLARE_IID(ICQRVSegment, IID_ICQRVSegment);

class ICQRVServerDef : public IUnknown {};
QRV_DECLARE_IID(ICQRVServerDef, IID_ICQRVServerDef);

class ICQRVObjectInfo;
// The shortcut's internal face, in slot order as far as its operations are
// served.
class ICQRVShortcutObject : public IUnknown {
 public:
  // The target object, found; null when the shortcut has no target.
  virtual HRESULT get_Target(ICQRVObjectInfo** oppTarget) = 0;
  // Points the shortcut at the object (null: at nothing).
  virtual HRESULT put_Target(ICQRVObjectInfo* ipTarget) = 0;
  virtual HRESULT get_Info(ICQRVObjectInfo** oppInfo) = 0;
  // The target's id, type and name; each out may be null.
  virtual HRESULT GetTargetInfo(GUID* opID, EnumQRVObjectType* opType, wchar_t** opName) = 0;
  // Points the shortcut at the id and type, with the target's name.
  virtual HRESULT PutTargetInfo(GUID* ipID, EnumQRVObjectType iType, wchar_t* ipName) = 0;
};
QRV_DECLARE_IID(ICQRVShortcutObject, IID_ICQRVShortcutObject);

class ICQRVStyle : public IUnknown {};
QRV_DECLARE_IID(ICQRVStyle, IID_ICQRVStyle);

class ICQRVTable : public IUnknown {};
QRV_DECLARE_IID(ICQRVTable, IID_ICQRVTable);

class ICQRVTableSource : public IUnknown {};
QRV_DECLARE_IID(ICQRVTableSource, IID_ICQRVTableSource);

class ICQRVTables : public IUnknown {};
QRV_DECLARE_IID(ICQRVTables, IID_ICQRVTables);

class ICQRVTemplate : public IUnknown {};
QRV_DECLARE_IID(ICQRVTemplate, IID_ICQRVTemplate);

class ICQRVThresholds : public IUnknown {};
QRV_DECLARE_IID(ICQRVThresholds, IID_ICQRVThresholds);

class ICQRVTransmitter : public IUnknown {};
QRV_DECLARE_IID(ICQRVTransmitter, IID_ICQRVTransmitter);

class ICQRVUser : public IUnknown {};
QRV_DECLARE_IID(ICQRVUser, IID_ICQRVUser);

class ICQRVUserAccount : public IUnknown {};
QRV_DECLARE_IID(ICQRVUserAccount, IID_ICQRVUserAccount);
