// The object factory and the class table: every type code gets the class
// that serves it, every class answers exactly its interfaces in its map's
// order, and each object lives and ends in its own buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "COM/AtlCom.h"
#include "KBase/Buffer.h"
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
#include "QRVContentServer/ContentServer.h"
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
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/tests/StateObjectDouble.h"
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
#include "RefTracing/RefTracing.h"

namespace {

using QRVObjectTesting::StateObjectDouble;

template <class T>
bool IsA(CQRVObjectInfo* ipObject) {
  return dynamic_cast<T*>(ipObject) != nullptr;
}

struct MapEntry {
  const IID* mIID;
  // Entries of one family answer one pointer.
  const char* mFamily;
};

struct ClassRow {
  int mType;
  const char* mClass;
  bool (*mIsClass)(CQRVObjectInfo*);
  const _ATL_INTMAP_ENTRY* (*mEntries)();
  const IID* mHolderIID;
  // The row whose map the class's map chains to; 0: the base map.
  int mChainedType;
  std::vector<MapEntry> mOwnMap;
};

// Every class's own interface map, in map order.
const std::vector<ClassRow>& ClassTable() {
  static const std::vector<ClassRow> sRows = {
    {1, "CQRVFilter", &IsA<CQRVFilter>, &CQRVFilter::_GetEntries,
     &IID_ICQRVFilter, 0,
       {{&IID_IQRVFilter, "IQRVFilter"}, {&IID_ICQRVFilter, "ICQRVFilter"},
        {&IID_IQRVExpression, "IQRVExpression"}, {&IID_ICQRVExpression, "ICQRVExpression"},
        {&IID_IQRVExpression2, "IQRVExpression"}, {&IID_IQRVCustomGroup, "IQRVCustomGroup"},
        {&IID_ICQRVCustomGroup, "ICQRVCustomGroup"}, {&IID_IQRVCustomGroup2, "IQRVCustomGroup"},
        {&IID_IQRVCustomGroup3, "IQRVCustomGroup"}, {&IID_ICQRVSegment, "ICQRVSegment"}}},
    {2, "CQRVTemplate", &IsA<CQRVTemplate>, &CQRVTemplate::_GetEntries,
     &IID_ICQRVTemplate, 0,
       {{&IID_IQRVTemplate6, "IQRVTemplate"}, {&IID_IQRVTemplate5, "IQRVTemplate"},
        {&IID_IQRVTemplate4, "IQRVTemplate"}, {&IID_IQRVTemplate3, "IQRVTemplate"},
        {&IID_IQRVTemplate2, "IQRVTemplate"}, {&IID_IQRVTemplate, "IQRVTemplate"},
        {&IID_ICQRVTemplate, "ICQRVTemplate"}, {&IID_IQRVAxes, "IQRVAxes"}, {&IID_ICQRVAxes, "ICQRVAxes"}}},
    {3, "CQRVReportDefinition", &IsA<CQRVReportDefinition>, &CQRVReportDefinition::_GetEntries,
     &IID_ICQRVReportDefinition, 0,
       {{&IID_IQRVReportDefinition, "IQRVReportDefinition"},
        {&IID_IQRVReportDefinition2, "IQRVReportDefinition"},
        {&IID_IQRVReportDefinition3, "IQRVReportDefinition"},
        {&IID_IQRVReportDefinition4, "IQRVReportDefinition"},
        {&IID_IQRVReportDefinition5, "IQRVReportDefinition"},
        {&IID_IQRVReportDefinition6, "IQRVReportDefinition"},
        {&IID_IQRVReportDefinition7, "IQRVReportDefinition"},
        {&IID_IQRVReportDefinition8, "IQRVReportDefinition"},
        {&IID_IQRVReportDefinition9, "IQRVReportDefinition"},
        {&IID_IQRVReportDefinition10, "IQRVReportDefinition"},
        {&IID_ICQRVReportDefinition, "ICQRVReportDefinition"}}},
    {4, "CQRVMetric", &IsA<CQRVMetric>, &CQRVMetric::_GetEntries,
     &IID_ICQRVMetric, 0,
       {{&IID_IQRVMetric, "IQRVMetric"}, {&IID_ICQRVMetric, "ICQRVMetric"}, {&IID_IQRVMetric2, "IQRVMetric"},
        {&IID_IQRVMetric3, "IQRVMetric"}, {&IID_IQRVMetric4, "IQRVMetric"}, {&IID_IQRVMetric5, "IQRVMetric"},
        {&IID_IQRVMetric6, "IQRVMetric"}, {&IID_IQRVExpression, "IQRVExpression"},
        {&IID_ICQRVExpression, "ICQRVExpression"}, {&IID_IQRVExpression2, "IQRVExpression"}}},
    {5, "CQRVLinkItemDummy", &IsA<CQRVLinkItemDummy>, &CQRVLinkItemDummy::_GetEntries,
     &IID_ICQRVObjectInfo, 0,
       {}},
    {6, "CQRVStyle", &IsA<CQRVStyle>, &CQRVStyle::_GetEntries,
     &IID_ICQRVStyle, 2,
       {{&IID_IQRVStyle, "IQRVStyle"}, {&IID_ICQRVStyle, "ICQRVStyle"}}},
    {7, "CQRVAggMetric", &IsA<CQRVAggMetric>, &CQRVAggMetric::_GetEntries,
     &IID_ICQRVAggMetric, 0,
       {{&IID_IQRVAggMetric, "IQRVAggMetric"}, {&IID_ICQRVAggMetric, "ICQRVAggMetric"},
        {&IID_IQRVExpression, "IQRVExpression"}, {&IID_ICQRVExpression, "ICQRVExpression"},
        {&IID_IQRVExpression2, "IQRVExpression"}}},
    {8, "CQRVFolder", &IsA<CQRVFolder>, &CQRVFolder::_GetEntries,
     &IID_ICQRVFolder, 0,
       {{&IID_IQRVFolder, "IQRVFolder"}, {&IID_IQRVFolder2, "IQRVFolder"}, {&IID_ICQRVFolder, "ICQRVFolder"}}},
    {9, "CQRVDevice", &IsA<CQRVDevice>, &CQRVDevice::_GetEntries,
     &IID_ICQRVDevice, 0,
       {{&IID_IQRVDevice, "IQRVDevice"}, {&IID_ICQRVDevice, "ICQRVDevice"}}},
    {10, "CQRVPrompt", &IsA<CQRVPrompt>, &CQRVPrompt::_GetEntries,
     &IID_ICQRVPrompt, 0,
       {{&IID_IQRVPrompt, "IQRVPrompt"}, {&IID_ICQRVPrompt, "ICQRVPrompt"}, {&IID_IQRVPrompt2, "IQRVPrompt"},
        {&IID_IQRVPrompt3, "IQRVPrompt"}, {&IID_IQRVPrompt4, "IQRVPrompt"}}},
    {11, "CQRVFunction", &IsA<CQRVFunction>, &CQRVFunction::_GetEntries,
     &IID_ICQRVFunction, 0,
       {{&IID_IQRVFunction, "IQRVFunction"}, {&IID_ICQRVFunction, "ICQRVFunction"},
        {&IID_IQRVFunction2, "IQRVFunction"}, {&IID_IQRVFunction3, "IQRVFunction"},
        {&IID_IQRVFunction4, "IQRVFunction"}, {&IID_IQRVFunctionParameters, "IQRVFunctionParameters"}}},
    {12, "CQRVAttribute", &IsA<CQRVAttribute>, &CQRVAttribute::_GetEntries,
     &IID_ICQRVAttribute, 0,
       {{&IID_IQRVAttributeForms, "IQRVAttributeForms"}, {&IID_ICQRVAttributeForms, "ICQRVAttributeForms"},
        {&IID_IQRVAttribute, "IQRVAttribute"}, {&IID_IQRVAttribute2, "IQRVAttribute"},
        {&IID_IQRVAttribute3, "IQRVAttribute"}, {&IID_IQRVAttribute4, "IQRVAttribute"},
        {&IID_IQRVAttribute5, "IQRVAttribute"}, {&IID_ICQRVAttribute, "ICQRVAttribute"},
        {&IID_IQRVAttributeDefn, "IQRVAttributeDefn"}, {&IID_ICQRVAttributeDefn, "ICQRVAttributeDefn"},
        {&IID_IQRVAttributeDefn2, "IQRVAttributeDefn"}, {&IID_IQRVAttributeDefn3, "IQRVAttributeDefn"}}},
    {13, "CQRVFact", &IsA<CQRVFact>, &CQRVFact::_GetEntries,
     &IID_ICQRVFact, 0,
       {{&IID_IQRVFact, "IQRVFact"}, {&IID_ICQRVFact, "ICQRVFact"}, {&IID_IQRVTables, "IQRVTables"},
        {&IID_ICQRVTables, "ICQRVTables"}}},
    {14, "CQRVDimension", &IsA<CQRVDimension>, &CQRVDimension::_GetEntries,
     &IID_ICQRVDimension, 0,
       {{&IID_IQRVDimension, "IQRVDimension"}, {&IID_IQRVDimension2, "IQRVDimension"},
        {&IID_IQRVDimension3, "IQRVDimension"}, {&IID_IQRVDimension4, "IQRVDimension"},
        {&IID_IQRVDimension5, "IQRVDimension"}, {&IID_ICQRVDimension, "ICQRVDimension"}}},
    {15, "CQRVTable", &IsA<CQRVTable>, &CQRVTable::_GetEntries,
     &IID_ICQRVTable, 0,
       {{&IID_IQRVTable, "IQRVTable"}, {&IID_IQRVTable2, "IQRVTable"}, {&IID_IQRVTable3, "IQRVTable"},
        {&IID_IQRVTable4, "IQRVTable"}, {&IID_IQRVTable5, "IQRVTable"}, {&IID_IQRVTable6, "IQRVTable"},
        {&IID_IQRVTable7, "IQRVTable"}, {&IID_IQRVTable8, "IQRVTable"}, {&IID_ICQRVTable, "ICQRVTable"},
        {&IID_IQRVAttributeInfos, "IQRVAttributeInfos"}, {&IID_ICQRVAttributeInfos, "ICQRVAttributeInfos"}}},
    {16, "CQRVDatamartReport", &IsA<CQRVDatamartReport>, &CQRVDatamartReport::_GetEntries,
     &IID_ICQRVDatamartReport, 0,
       {{&IID_IQRVDatamartReport, "IQRVDatamartReport"}, {&IID_ICQRVDatamartReport, "ICQRVDatamartReport"}}},
    {17, "CQRVFactGroup", &IsA<CQRVFactGroup>, &CQRVFactGroup::_GetEntries,
     &IID_ICQRVFactGroup, 0,
       {{&IID_IQRVFactGroup, "IQRVFactGroup"}, {&IID_ICQRVFactGroup, "ICQRVFactGroup"}}},
    {18, "CQRVShortcutObject", &IsA<CQRVShortcutObject>, &CQRVShortcutObject::_GetEntries,
     &IID_ICQRVShortcutObject, 0,
       {{&IID_IQRVShortcutObject2, "IQRVShortcutObject"}, {&IID_IQRVShortcutObject, "IQRVShortcutObject"},
        {&IID_ICQRVShortcutObject, "ICQRVShortcutObject"}}},
    {19, "CQRVResolution", &IsA<CQRVResolution>, &CQRVResolution::_GetEntries,
     &IID_ICQRVResolution, 0,
       {{&IID_IQRVResolution, "IQRVResolution"}, {&IID_IQRVResolution2, "IQRVResolution"},
        {&IID_IQRVResolution3, "IQRVResolution"}, {&IID_IQRVResolution4, "IQRVResolution"},
        {&IID_IQRVResolution5, "IQRVResolution"}, {&IID_ICQRVResolution, "ICQRVResolution"}}},
    {20, "CQRVMonitor", &IsA<CQRVMonitor>, &CQRVMonitor::_GetEntries,
     &IID_ICQRVMonitor, 0,
       {{&IID_IQRVMonitor, "IQRVMonitor"}, {&IID_ICQRVMonitor, "ICQRVMonitor"}}},
    {21, "CQRVAttributeForm", &IsA<CQRVAttributeForm>, &CQRVAttributeForm::_GetEntries,
     &IID_ICQRVAttributeForm, 0,
       {{&IID_IQRVAttributeForm, "IQRVAttributeForm"}, {&IID_IQRVAttributeForm2, "IQRVAttributeForm"},
        {&IID_IQRVAttributeForm3, "IQRVAttributeForm"}, {&IID_IQRVAttributeForm4, "IQRVAttributeForm"},
        {&IID_ICQRVAttributeForm, "ICQRVAttributeForm"}}},
    {22, "CQRVSchema", &IsA<CQRVSchema>, &CQRVSchema::_GetEntries,
     &IID_ICQRVSchema, 0,
       {{&IID_IQRVSchema, "IQRVSchema"}, {&IID_IQRVSchema2, "IQRVSchema"}, {&IID_IQRVSchema3, "IQRVSchema"},
        {&IID_IQRVSchema4, "IQRVSchema"}, {&IID_IQRVSchema5, "IQRVSchema"}, {&IID_ICQRVSchema, "ICQRVSchema"},
        {&IID_IDispatch, "IQRVSchema"}, {&IID_ICQRVGovernor, "ICQRVGovernor"}}},
    {23, "CQRVFormat", &IsA<CQRVFormat>, &CQRVFormat::_GetEntries,
     &IID_ICQRVFormat, 0,
       {{&IID_IQRVFormat, "IQRVFormat"}, {&IID_ICQRVFormat, "ICQRVFormat"}}},
    {24, "CQRVCatalog", &IsA<CQRVCatalog>, &CQRVCatalog::_GetEntries,
     &IID_ICQRVCatalog, 0,
       {{&IID_IQRVCatalog, "IQRVCatalog"}, {&IID_IQRVCatalog2, "IQRVCatalog"},
        {&IID_IQRVCatalog3, "IQRVCatalog"}, {&IID_ICQRVCatalog, "ICQRVCatalog"}}},
    {25, "CQRVCatalogDefn", &IsA<CQRVCatalogDefn>, &CQRVCatalogDefn::_GetEntries,
     &IID_ICQRVCatalogDefn, 0,
       {{&IID_IQRVCatalogDefn, "IQRVCatalogDefn"}, {&IID_IQRVCatalogDefn2, "IQRVCatalogDefn"},
        {&IID_IQRVCatalogDefn3, "IQRVCatalogDefn"}, {&IID_IQRVCatalogDefn4, "IQRVCatalogDefn"},
        {&IID_IQRVCatalogDefn5, "IQRVCatalogDefn"}, {&IID_ICQRVCatalogDefn, "ICQRVCatalogDefn"}}},
    {26, "CQRVColumn", &IsA<CQRVColumn>, &CQRVColumn::_GetEntries,
     &IID_ICQRVColumn, 0,
       {{&IID_IQRVColumn, "IQRVColumn"}, {&IID_IQRVColumn2, "IQRVColumn"}, {&IID_IQRVColumn3, "IQRVColumn"},
        {&IID_ICQRVColumn, "ICQRVColumn"}}},
    {27, "CQRVPropertyGroup", &IsA<CQRVPropertyGroup>, &CQRVPropertyGroup::_GetEntries,
     &IID_ICQRVPropertyGroup, 0,
       {{&IID_IQRVPropertyGroup, "IQRVPropertyGroup"}, {&IID_IQRVPropertyGroup2, "IQRVPropertyGroup"},
        {&IID_ICQRVPropertyGroup, "ICQRVPropertyGroup"}}},
    {28, "CQRVPropertySet", &IsA<CQRVPropertySet>, &CQRVPropertySet::_GetEntries,
     &IID_ICQRVPropertySet, 0,
       {{&IID_IQRVPropertySet, "IQRVPropertySet"}, {&IID_ICQRVPropertySet, "ICQRVPropertySet"}}},
    {29, "CQRVDBRole", &IsA<CQRVDBRole>, &CQRVDBRole::_GetEntries,
     &IID_ICQRVDBRole, 0,
       {{&IID_IQRVDBRole, "IQRVDBRole"}, {&IID_IQRVDBRole2, "IQRVDBRole"}, {&IID_IQRVDBRole3, "IQRVDBRole"},
        {&IID_IQRVDBRole4, "IQRVDBRole"}, {&IID_ICQRVDBRole, "ICQRVDBRole"}}},
    {30, "CQRVDBLogin", &IsA<CQRVDBLogin>, &CQRVDBLogin::_GetEntries,
     &IID_ICQRVDBLogin, 0,
       {{&IID_IQRVDBLogin, "IQRVDBLogin"}, {&IID_ICQRVDBLogin, "ICQRVDBLogin"}}},
    {31, "CQRVDBConnection", &IsA<CQRVDBConnection>, &CQRVDBConnection::_GetEntries,
     &IID_ICQRVDBConnection, 0,
       {{&IID_IQRVDBConnection, "IQRVDBConnection"}, {&IID_IQRVDBConnection2, "IQRVDBConnection"},
        {&IID_IQRVDBConnection3, "IQRVDBConnection"}, {&IID_IQRVDBConnection4, "IQRVDBConnection"},
        {&IID_ICQRVDBConnection, "ICQRVDBConnection"}}},
    {32, "CQRVProject", &IsA<CQRVProject>, &CQRVProject::_GetEntries,
     &IID_ICQRVProject, 0,
       {{&IID_IQRVProject, "IQRVProject"}, {&IID_IQRVProject2, "IQRVProject"},
        {&IID_IQRVProject3, "IQRVProject"}, {&IID_IQRVProject4, "IQRVProject"},
        {&IID_IQRVProject5, "IQRVProject"}, {&IID_IQRVProject6, "IQRVProject"},
        {&IID_IQRVProject7, "IQRVProject"}, {&IID_IQRVProject8, "IQRVProject"},
        {&IID_ICQRVProject, "ICQRVProject"}}},
    {33, "CQRVServerDef", &IsA<CQRVServerDef>, &CQRVServerDef::_GetEntries,
     &IID_ICQRVServerDef, 0,
       {{&IID_IQRVServerDef, "IQRVServerDef"}, {&IID_ICQRVServerDef, "ICQRVServerDef"},
        {&IID_IQRVServerDef2, "IQRVServerDef"}, {&IID_IQRVServerDef3, "IQRVServerDef"},
        {&IID_IQRVServerDef4, "IQRVServerDef"}}},
    {34, "CQRVUser", &IsA<CQRVUser>, &CQRVUser::_GetEntries,
     &IID_ICQRVUser, 0,
       {{&IID_IQRVUser, "IQRVUser"}, {&IID_ICQRVUser, "ICQRVUser"}, {&IID_IQRVUserAccount, "IQRVUserAccount"},
        {&IID_IQRVUserAccount2, "IQRVUserAccount"}, {&IID_IQRVUserAccount3, "IQRVUserAccount"},
        {&IID_IQRVUserAccount4, "IQRVUserAccount"}, {&IID_IQRVUserAccount5, "IQRVUserAccount"},
        {&IID_ICQRVUserAccount, "ICQRVUserAccount"}}},
    {35, "CQRVTransmitter", &IsA<CQRVTransmitter>, &CQRVTransmitter::_GetEntries,
     &IID_ICQRVTransmitter, 0,
       {{&IID_IQRVTransmitter, "IQRVTransmitter"}, {&IID_ICQRVTransmitter, "ICQRVTransmitter"}}},
    {36, "CQRVConfiguration", &IsA<CQRVConfiguration>, &CQRVConfiguration::_GetEntries,
     &IID_ICQRVConfiguration, 0,
       {{&IID_IQRVConfiguration, "IQRVConfiguration"}, {&IID_IQRVConfiguration2, "IQRVConfiguration"},
        {&IID_IQRVConfiguration3, "IQRVConfiguration"}, {&IID_ICQRVConfiguration, "ICQRVConfiguration"}}},
    {37, "CQRVRequest", &IsA<CQRVRequest>, &CQRVRequest::_GetEntries,
     &IID_ICQRVRequest, 0,
       {{&IID_IQRVRequest, "IQRVRequest"}, {&IID_IQRVRequest2, "IQRVRequest"},
        {&IID_ICQRVRequest, "ICQRVRequest"}}},
    {39, "CQRVSearch", &IsA<CQRVSearch>, &CQRVSearch::_GetEntries,
     &IID_ICQRVSearch, 0,
       {{&IID_IQRVSearch, "IQRVSearch"}, {&IID_IQRVSearch2, "IQRVSearch"}, {&IID_IQRVSearch3, "IQRVSearch"},
        {&IID_IQRVSearch4, "IQRVSearch"}, {&IID_IQRVSearch5, "IQRVSearch"}, {&IID_ICQRVSearch, "ICQRVSearch"}}},
    {41, "CQRVDatamart", &IsA<CQRVDatamart>, &CQRVDatamart::_GetEntries,
     &IID_ICQRVDatamart, 0,
       {{&IID_IQRVDatamart, "IQRVDatamart"}, {&IID_ICQRVDatamart, "ICQRVDatamart"}}},
    {42, "CQRVFunctionPackageDefinition", &IsA<CQRVFunctionPackageDefinition>,
     &CQRVFunctionPackageDefinition::_GetEntries, &IID_ICQRVFunctions, 0,
       {{&IID_IQRVFunctionPackageDefinition, "IQRVFunctionPackageDefinition"},
        {&IID_IQRVFunctions, "IQRVFunctions"}, {&IID_ICQRVFunctions, "ICQRVFunctions"}}},
    {43, "CQRVRole", &IsA<CQRVRole>, &CQRVRole::_GetEntries,
     &IID_ICQRVRole, 0,
       {{&IID_IQRVRole, "IQRVRole"}, {&IID_ICQRVRole, "ICQRVRole"}}},
    {44, "CQRVSecurityRole", &IsA<CQRVSecurityRole>, &CQRVSecurityRole::_GetEntries,
     &IID_ICQRVSecurityRole, 0,
       {{&IID_IQRVSecurityRole, "IQRVSecurityRole"}, {&IID_ICQRVSecurityRole, "ICQRVSecurityRole"}}},
    {45, "CQRVLocale", &IsA<CQRVLocale>, &CQRVLocale::_GetEntries,
     &IID_ICQRVLocale, 0,
       {{&IID_IQRVLocale, "IQRVLocale"}, {&IID_ICQRVLocale, "ICQRVLocale"}}},
    {47, "CQRVConsolidation", &IsA<CQRVConsolidation>, &CQRVConsolidation::_GetEntries,
     &IID_ICQRVConsolidation, 0,
       {{&IID_IQRVConsolidation, "IQRVConsolidation"}, {&IID_ICQRVConsolidation, "ICQRVConsolidation"},
        {&IID_IQRVConsolidation2, "IQRVConsolidation"}}},
    {48, "CQRVConsolidationElement", &IsA<CQRVConsolidationElement>, &CQRVConsolidationElement::_GetEntries,
     &IID_ICQRVConsolidationElement, 0,
       {{&IID_IQRVExpression, "IQRVExpression"}, {&IID_ICQRVExpression, "ICQRVExpression"},
        {&IID_IQRVExpression2, "IQRVExpression"}, {&IID_IQRVConsolidationElement, "IQRVConsolidationElement"},
        {&IID_ICQRVConsolidationElement, "ICQRVConsolidationElement"},
        {&IID_IQRVConsolidationElement2, "IQRVConsolidationElement"},
        {&IID_IQRVConsolidationElement3, "IQRVConsolidationElement"},
        {&IID_IQRVConsolidationElement4, "IQRVConsolidationElement"},
        {&IID_IQRVConsolidationElement5, "IQRVConsolidationElement"}}},
    {49, "CQRVScheduleEvent", &IsA<CQRVScheduleEvent>, &CQRVScheduleEvent::_GetEntries,
     &IID_ICQRVObjectInfo, 0,
       {{&IID_IQRVScheduleEvent, "IQRVScheduleEvent"}}},
    {50, "CQRVScheduleObject", &IsA<CQRVScheduleObject>, &CQRVScheduleObject::_GetEntries,
     &IID_ICQRVScheduleObject, 0,
       {{&IID_IQRVScheduleObject, "IQRVScheduleObject"}, {&IID_ICQRVScheduleObject, "ICQRVScheduleObject"}}},
    {51, "CQRVScheduleTrigger", &IsA<CQRVScheduleTrigger>, &CQRVScheduleTrigger::_GetEntries,
     &IID_ICQRVScheduleTrigger, 0,
       {{&IID_IQRVScheduleTrigger, "IQRVScheduleTrigger"}, {&IID_ICQRVScheduleTrigger, "ICQRVScheduleTrigger"}}},
    {52, "CQRVLink", &IsA<CQRVLink>, &CQRVLink::_GetEntries,
     &IID_ICQRVLink, 0,
       {{&IID_IQRVLink, "IQRVLink"}, {&IID_ICQRVLink, "ICQRVLink"}, {&IID_IQRVLink2, "IQRVLink"},
        {&IID_IQRVPropertyGroup, "IQRVPropertyGroup"}, {&IID_IQRVPropertyGroup2, "IQRVPropertyGroup"},
        {&IID_ICQRVPropertyGroup, "ICQRVPropertyGroup"}, {&IID_IQRVCacheAdmin, "IQRVCacheAdmin"},
        {&IID_ICQRVCacheAdmin, "ICQRVCacheAdmin"}}},
    {53, "CQRVDbTable", &IsA<CQRVDbTable>, &CQRVDbTable::_GetEntries,
     &IID_ICQRVDbTable, 0,
       {{&IID_IQRVDBTable, "IQRVDBTable"}, {&IID_IQRVDBTable2, "IQRVDBTable"},
        {&IID_IQRVDBTable3, "IQRVDBTable"}, {&IID_IQRVDBTable4, "IQRVDBTable"},
        {&IID_IQRVDBTable5, "IQRVDBTable"}, {&IID_IQRVDBTable6, "IQRVDBTable"},
        {&IID_IQRVDBTable7, "IQRVDBTable"}, {&IID_ICQRVDbTable, "ICQRVDbTable"}}},
    {54, "CQRVTableSource", &IsA<CQRVTableSource>, &CQRVTableSource::_GetEntries,
     &IID_ICQRVTableSource, 0,
       {{&IID_IQRVTableSource, "IQRVTableSource"}, {&IID_ICQRVTableSource, "ICQRVTableSource"}}},
    {55, "CQRVDocumentDefinition", &IsA<CQRVDocumentDefinition>, &CQRVDocumentDefinition::_GetEntries,
     &IID_ICQRVDocumentDefinition, 0,
       {{&IID_IQRVDocumentDefinition, "IQRVDocumentDefinition"},
        {&IID_ICQRVDocumentDefinition, "ICQRVDocumentDefinition"},
        {&IID_IQRVDocumentDefinition2, "IQRVDocumentDefinition"},
        {&IID_IQRVDocumentDefinition3, "IQRVDocumentDefinition"},
        {&IID_IQRVDocumentDefinition4, "IQRVDocumentDefinition"},
        {&IID_IQRVDocumentDefinition5, "IQRVDocumentDefinition"},
        {&IID_IQRVDocumentDefinition6, "IQRVDocumentDefinition"},
        {&IID_IQRVDocumentDefinition7, "IQRVDocumentDefinition"}}},
    {56, "CQRVDrillMap", &IsA<CQRVDrillMap>, &CQRVDrillMap::_GetEntries,
     &IID_ICQRVDrillMap, 0,
       {{&IID_IQRVDrillMap, "IQRVDrillMap"}, {&IID_ICQRVDrillMap, "ICQRVDrillMap"}}},
    {57, "CQRVDBMS", &IsA<CQRVDBMS>, &CQRVDBMS::_GetEntries,
     &IID_ICQRVDBMS, 0,
       {{&IID_IQRVDBMS, "IQRVDBMS"}, {&IID_ICQRVDBMS, "ICQRVDBMS"}}},
    {58, "CQRVMDSecurityFilter", &IsA<CQRVMDSecurityFilter>, &CQRVMDSecurityFilter::_GetEntries,
     &IID_ICQRVMDSecurityFilter, 0,
       {{&IID_IQRVMDSecurityFilter, "IQRVMDSecurityFilter"},
        {&IID_ICQRVMDSecurityFilter, "ICQRVMDSecurityFilter"}, {&IID_IQRVExpression, "IQRVExpression"},
        {&IID_ICQRVExpression, "ICQRVExpression"}, {&IID_IQRVExpression2, "IQRVExpression"}}},
    {59, "CQRVPromptAnswer", &IsA<CQRVPromptAnswer>, &CQRVPromptAnswer::_GetEntries,
     &IID_ICQRVPromptAnswer, 0,
       {{&IID_IQRVPromptAnswer, "IQRVPromptAnswer"}, {&IID_ICQRVPromptAnswer, "ICQRVPromptAnswer"}}},
    {60, "CQRVPromptAnswers", &IsA<CQRVPromptAnswers>, &CQRVPromptAnswers::_GetEntries,
     &IID_ICQRVPromptAnswers, 0,
       {{&IID_IQRVPromptAnswers, "IQRVPromptAnswers"}, {&IID_ICQRVPromptAnswers, "ICQRVPromptAnswers"}}},
    {61, "CQRVGraphStyle", &IsA<CQRVGraphStyle>, &CQRVGraphStyle::_GetEntries,
     &IID_ICQRVGraphStyle, 0,
       {{&IID_IQRVGraphStyle, "IQRVGraphStyle"}, {&IID_IQRVGraphStyle2, "IQRVGraphStyle"},
        {&IID_IQRVGraphStyle3, "IQRVGraphStyle"}, {&IID_IQRVGraphStyle4, "IQRVGraphStyle"},
        {&IID_IQRVGraphStyle5, "IQRVGraphStyle"}, {&IID_IQRVGraphStyle6, "IQRVGraphStyle"},
        {&IID_IQRVGraphStyle7, "IQRVGraphStyle"}, {&IID_ICQRVGraphStyle, "ICQRVGraphStyle"}}},
    {62, "CQRVChangeJournalSearch", &IsA<CQRVChangeJournalSearch>, &CQRVChangeJournalSearch::_GetEntries,
     &IID_ICQRVChangeJournalSearch, 0,
       {{&IID_IQRVChangeJournalSearch, "IQRVChangeJournalSearch"},
        {&IID_ICQRVChangeJournalSearch, "ICQRVChangeJournalSearch"}}},
    {63, "CQRVBlob", &IsA<CQRVBlob>, &CQRVBlob::_GetEntries,
     &IID_ICQRVBlob, 0,
       {{&IID_IQRVBlob, "IQRVBlob"}, {&IID_ICQRVBlob, "ICQRVBlob"}}},
    {64, "CQRVDashboardTemplate", &IsA<CQRVDashboardTemplate>, &CQRVDashboardTemplate::_GetEntries,
     &IID_ICQRVDashboardTemplate, 0,
       {{&IID_ICQRVDashboardTemplate, "ICQRVDashboardTemplate"},
        {&IID_IQRVDashboardTemplate, "IQRVDashboardTemplate"}}},
    {65, "CQRVFlag", &IsA<CQRVFlag>, &CQRVFlag::_GetEntries,
     &IID_ICQRVFlag, 0,
       {{&IID_IQRVFlag, "IQRVFlag"}, {&IID_ICQRVFlag, "ICQRVFlag"}}},
    {66, "CQRVChangeJournal", &IsA<CQRVChangeJournal>, &CQRVChangeJournal::_GetEntries,
     &IID_ICQRVChangeJournal, 0,
       {{&IID_ICQRVChangeJournal, "ICQRVChangeJournal"}}},
    {67, "CQRVExternalShortcut", &IsA<CQRVExternalShortcut>, &CQRVExternalShortcut::_GetEntries,
     &IID_ICQRVObjectInfo, 0,
       {{&IID_IQRVExternalShortcut, "IQRVExternalShortcut"}, {&IID_IQRVShortcutObject2, "IQRVShortcutObject"},
        {&IID_IQRVShortcutObject, "IQRVShortcutObject"}}},
    {68, "CQRVExternalShortcutTarget", &IsA<CQRVExternalShortcutTarget>, &CQRVExternalShortcutTarget::_GetEntries,
     &IID_ICQRVExternalShortcutTarget, 0,
       {{&IID_IQRVExternalShortcutTarget, "IQRVExternalShortcutTarget"},
        {&IID_ICQRVExternalShortcutTarget, "ICQRVExternalShortcutTarget"}}},
    {69, "CQRVReconciliation", &IsA<CQRVReconciliation>, &CQRVReconciliation::_GetEntries,
     &IID_ICQRVReconciliation, 0,
       {{&IID_IQRVReconciliation, "IQRVReconciliation"}, {&IID_ICQRVReconciliation, "ICQRVReconciliation"}}},
    {70, "CQRVLayer", &IsA<CQRVLayer>, &CQRVLayer::_GetEntries,
     &IID_ICQRVLayer, 0,
       {{&IID_IQRVLayer, "IQRVLayer"}, {&IID_ICQRVLayer, "ICQRVLayer"}}},
    {71, "CQRVPalette", &IsA<CQRVPalette>, &CQRVPalette::_GetEntries,
     &IID_ICQRVPalette, 0,
       {{&IID_IQRVPalette, "IQRVPalette"}, {&IID_ICQRVPalette, "ICQRVPalette"}}},
    {72, "CQRVThresholdsObject", &IsA<CQRVThresholdsObject>, &CQRVThresholdsObject::_GetEntries,
     &IID_ICQRVThresholds, 0,
       {{&IID_IQRVThresholds, "IQRVThresholds"}, {&IID_ICQRVThresholds, "ICQRVThresholds"},
        {&IID_IDispatch, "IQRVThresholds"}}},
    {73, "CQRVPersonalView", &IsA<CQRVPersonalView>, &CQRVPersonalView::_GetEntries,
     &IID_ICQRVPersonalView, 0,
       {{&IID_IQRVPersonalView, "IQRVPersonalView"}, {&IID_ICQRVPersonalView, "ICQRVPersonalView"}}},
    {74, "CQRVFeatureFlag", &IsA<CQRVFeatureFlag>, &CQRVFeatureFlag::_GetEntries,
     &IID_ICQRVFeatureFlag, 0,
       {{&IID_IQRVFeatureFlag, "IQRVFeatureFlag"}, {&IID_IQRVFeatureFlag2, "IQRVFeatureFlag"},
        {&IID_ICQRVFeatureFlag, "ICQRVFeatureFlag"}}},
    {75, "CQRVBookmark", &IsA<CQRVBookmark>, &CQRVBookmark::_GetEntries,
     &IID_ICQRVBookmark, 0,
       {{&IID_IQRVBookmark, "IQRVBookmark"}, {&IID_ICQRVBookmark, "ICQRVBookmark"}}},
  };
  return sRows;
}

const ClassRow& RowOf(int iType) {
  for (const ClassRow& lrRow : ClassTable()) {
    if (lrRow.mType == iType) return lrRow;
  }
  static const ClassRow sNone{};
  ADD_FAILURE() << "no row for type " << iType;
  return sNone;
}

// The base map every class ends in.
const std::vector<MapEntry>& BaseMap() {
  static const std::vector<MapEntry> sMap = {
      {&IID_IDispatch, "IQRVObjectInfo"},       {&IID_IQRVObjectInfo, "IQRVObjectInfo"},
      {&IID_IQRVObjectInfo2, "IQRVObjectInfo"}, {&IID_IQRVObjectInfo3, "IQRVObjectInfo"},
      {&IID_IQRVObjectInfo4, "IQRVObjectInfo"}, {&IID_IQRVObjectInfo5, "IQRVObjectInfo"},
      {&IID_IQRVObjectInfo6, "IQRVObjectInfo"}, {&IID_IQRVObjectInfo7, "IQRVObjectInfo"},
      {&IID_IQRVObjectInfo8, "IQRVObjectInfo"}, {&IID_IQRVObjectInfo9, "IQRVObjectInfo"},
      {&IID_ICQRVObjectInfo, "ICQRVObjectInfo"}, {&IID_IQRVGenericData, "IQRVGenericData"},
      {&IID_ICQRVGenericData, "ICQRVGenericData"}};
  return sMap;
}

// What an object answers: its own map, the maps it chains to, then the base
// map; an interface listed twice answers from its first entry.
bool SameIID(const IID& irLeft, const IID& irRight) { return std::memcmp(&irLeft, &irRight, sizeof(IID)) == 0; }

bool Lists(const std::vector<MapEntry>& irMap, const IID& irIID) {
  for (const MapEntry& lrEntry : irMap) {
    if (SameIID(*lrEntry.mIID, irIID)) return true;
  }
  return false;
}

std::vector<MapEntry> AnsweredMap(const ClassRow& irRow) {
  std::vector<MapEntry> lMap;
  auto lAppend = [&lMap](const std::vector<MapEntry>& irEntries) {
    for (const MapEntry& lrEntry : irEntries) {
      if (!Lists(lMap, *lrEntry.mIID)) lMap.push_back(lrEntry);
    }
  };
  lAppend(irRow.mOwnMap);
  if (irRow.mChainedType != 0) lAppend(RowOf(irRow.mChainedType).mOwnMap);
  lAppend(BaseMap());
  return lMap;
}

// One object on a fresh buffer and state double.
class ShellObject {
 public:
  explicit ShellObject(int iType) {
    mpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    mpState = new (mpBuffer) StateObjectDouble(mpBuffer);
    mpState->mpDestructCounter = &mStateDestructs;
    mResult = CQRVContentServer::hCreateObjectShell(static_cast<EnumQRVObjectType>(iType), 0, mpState, &mpObject);
  }
  ~ShellObject() {
    // An object that never got its first reference, or none at all: the
    // buffer still has to go.
    if (!mEnded && mpBuffer != nullptr) mpBuffer->Delete();
  }
  ShellObject(const ShellObject&) = delete;
  ShellObject& operator=(const ShellObject&) = delete;

  ICQRVObjectInfo* Unknown() const { return static_cast<ICQRVObjectInfo*>(mpObject); }
  void* Query(const IID& irIID, HRESULT* opResult = nullptr) const {
    void* lpAnswer = reinterpret_cast<void*>(1);
    const HRESULT hr = Unknown()->QueryInterface(irIID, &lpAnswer);
    if (opResult != nullptr) *opResult = hr;
    if (hr == S_OK && lpAnswer != nullptr) static_cast<IUnknown*>(lpAnswer)->Release();
    return lpAnswer;
  }
  ULONG Release() {
    const ULONG l = Unknown()->Release();
    if (l == 0) mEnded = true;
    return l;
  }

  KBase::Buffer* mpBuffer = nullptr;
  StateObjectDouble* mpState = nullptr;
  CQRVObjectInfo* mpObject = nullptr;
  HRESULT mResult = E_FAIL;
  int mStateDestructs = 0;
  bool mEnded = false;
};

TEST(ObjectShellFactory, RefusesTypesBelowOne) {
  for (int lType : {0, -1, -100}) {
    ShellObject lObject(lType);
    EXPECT_EQ(lObject.mResult, E_INVALIDARG) << lType;
    EXPECT_EQ(lObject.mpObject, nullptr) << lType;
  }
}

TEST(ObjectShellFactory, RefusesMissingArguments) {
  EXPECT_EQ(CQRVContentServer::hCreateObjectShell(QrvTypeMetric, 0, nullptr, nullptr), E_POINTER);
  CQRVObjectInfo* lpObject = reinterpret_cast<CQRVObjectInfo*>(1);
  EXPECT_EQ(CQRVContentServer::hCreateObjectShell(QrvTypeMetric, 0, nullptr, &lpObject), E_INVALIDARG);
  EXPECT_EQ(lpObject, nullptr);
}

// A requested type, the row of the class that serves it and the type the
// object reads afterwards.
struct TypeCase {
  int mRequested;
  int mRow;
  int mReads;
};

void PrintTo(const TypeCase& irCase, std::ostream* opStream) {
  *opStream << "type " << irCase.mRequested << " (row " << irCase.mRow << ")";
}

std::vector<TypeCase> TypeCases() {
  std::vector<TypeCase> lCases;
  for (int lType = 1; lType <= 75; ++lType) {
    if (lType == 38 || lType == 46) continue;
    lCases.push_back({lType, lType == 40 ? 8 : lType, lType});
  }
  // Types without a class of their own: the generic class, retyped.
  for (int lType : {38, 46, 76, 100}) lCases.push_back({lType, 5, lType});
  return lCases;
}

class ShellByType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ShellByType, IsTheRowsClassWithItsType) {
  const TypeCase lCase = GetParam();
  const ClassRow& lrRow = RowOf(lCase.mRow);
  ShellObject lObject(lCase.mRequested);
  ASSERT_EQ(lObject.mResult, S_OK);
  ASSERT_NE(lObject.mpObject, nullptr);
  EXPECT_TRUE(lrRow.mIsClass(lObject.mpObject)) << lrRow.mClass;
  EXPECT_EQ(static_cast<int>(lObject.mpObject->getType()), lCase.mReads);
  EXPECT_TRUE(SameIID(lObject.mpObject->HolderContextGetIID(), *lrRow.mHolderIID)) << lrRow.mClass;
  // The factory takes no reference.
  EXPECT_EQ(lObject.mpObject->GetInternalRefCount(), 0u);
}

TEST_P(ShellByType, MapListsTheRowInOrderThenChains) {
  const ClassRow& lrRow = RowOf(GetParam().mRow);
  const _ATL_INTMAP_ENTRY* lpEntries = lrRow.mEntries();
  if (lrRow.mOwnMap.empty()) {
    // No map of its own: the base map alone.
    EXPECT_EQ(lpEntries, CQRVObjectInfo::_GetEntries());
    return;
  }
  size_t i = 0;
  for (; i < lrRow.mOwnMap.size(); ++i) {
    ASSERT_NE(lpEntries[i].piid, nullptr) << lrRow.mClass << " entry " << i;
    EXPECT_TRUE(SameIID(*lpEntries[i].piid, *lrRow.mOwnMap[i].mIID)) << lrRow.mClass << " entry " << i;
  }
  EXPECT_EQ(lpEntries[i].piid, nullptr) << lrRow.mClass;
  EXPECT_EQ(lpEntries[i].pFunc, &CComObjectRootBase::_Chain) << lrRow.mClass;
  const _ATL_INTMAP_ENTRY* (*lpChained)() =
      lrRow.mChainedType != 0 ? RowOf(lrRow.mChainedType).mEntries : &CQRVObjectInfo::_GetEntries;
  EXPECT_EQ(lpEntries[i].pfnChain, lpChained) << lrRow.mClass;
  EXPECT_EQ(lpEntries[i + 1].pfnGet, nullptr) << lrRow.mClass;
}

TEST_P(ShellByType, AnswersExactlyItsInterfaces) {
  const TypeCase lCase = GetParam();
  const ClassRow& lrRow = RowOf(lCase.mRow);
  ShellObject lObject(lCase.mRequested);
  ASSERT_EQ(lObject.mResult, S_OK);
  lObject.mpObject->LeanObjectInit();
  ASSERT_EQ(lObject.Unknown()->AddRef(), 1u);

  const std::vector<MapEntry> lAnswered = AnsweredMap(lrRow);
  std::vector<std::pair<std::string, void*>> lFamilies;
  for (const MapEntry& lrEntry : lAnswered) {
    HRESULT hr = E_FAIL;
    void* lpAnswer = lObject.Query(*lrEntry.mIID, &hr);
    ASSERT_EQ(hr, S_OK) << lrRow.mClass << " " << lrEntry.mFamily;
    ASSERT_NE(lpAnswer, nullptr);
    // The first entry of a family decides; every later one answers the same.
    bool lSeen = false;
    for (const auto& lrFamily : lFamilies) {
      if (lrFamily.first != lrEntry.mFamily) continue;
      lSeen = true;
      EXPECT_EQ(lpAnswer, lrFamily.second) << lrRow.mClass << " " << lrEntry.mFamily;
    }
    if (!lSeen) lFamilies.emplace_back(lrEntry.mFamily, lpAnswer);
  }

  // IDispatch: the object-info dispatch face, except where the map lists it.
  void* lpDispatch = lObject.Query(IID_IDispatch);
  if (lrRow.mType == QrvTypeSchema) {
    EXPECT_EQ(lpDispatch, lObject.Query(IID_IQRVSchema5));
  } else if (lrRow.mType == QrvTypeThresholds) {
    EXPECT_EQ(lpDispatch, lObject.Query(IID_IQRVThresholds));
  } else {
    EXPECT_EQ(lpDispatch, lObject.Query(IID_IQRVObjectInfo9)) << lrRow.mClass;
  }

  // IUnknown: the first entry, the same every time.
  void* lpUnknown = lObject.Query(IID_IUnknown);
  const IID& lrFirst = lrRow.mOwnMap.empty() ? IID_IQRVObjectInfo9 : *lrRow.mOwnMap.front().mIID;
  EXPECT_EQ(lpUnknown, lObject.Query(lrFirst)) << lrRow.mClass;
  EXPECT_EQ(lpUnknown, lObject.Query(IID_IUnknown));

  // Every interface of another class's map that this one does not list.
  std::set<std::string> lChecked;
  for (const ClassRow& lrOther : ClassTable()) {
    for (const MapEntry& lrEntry : lrOther.mOwnMap) {
      if (Lists(lAnswered, *lrEntry.mIID)) continue;
      HRESULT hr = S_OK;
      void* lpAnswer = lObject.Query(*lrEntry.mIID, &hr);
      EXPECT_EQ(hr, E_NOINTERFACE) << lrRow.mClass << " answers an interface of " << lrOther.mClass;
      EXPECT_EQ(lpAnswer, nullptr);
    }
  }
  HRESULT hr = S_OK;
  EXPECT_EQ(lObject.Query(IID_ICQRVGovernor, &hr) != nullptr, lrRow.mType == QrvTypeSchema) << lrRow.mClass;
  const IID lUnknownIID = {0x0badf00d, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(lObject.Query(lUnknownIID, &hr), nullptr);
  EXPECT_EQ(hr, E_NOINTERFACE);
  EXPECT_EQ(lObject.Unknown()->QueryInterface(IID_ICQRVObjectInfo, nullptr), E_POINTER);

  // Every answer was released again: the last release ends the object.
  EXPECT_EQ(lObject.mpObject->GetInternalRefCount(), 1u);
  EXPECT_EQ(lObject.Release(), 0u);
  EXPECT_EQ(lObject.mStateDestructs, 1);
}

TEST_P(ShellByType, CountsFromZeroAndEndsAtZero) {
  ShellObject lObject(GetParam().mRequested);
  ASSERT_EQ(lObject.mResult, S_OK);
  lObject.mpObject->LeanObjectInit();
  EXPECT_EQ(lObject.mpObject->GetInternalRefCount(), 0u);
  EXPECT_EQ(lObject.Unknown()->AddRef(), 1u);
  EXPECT_EQ(lObject.Unknown()->AddRef(), 2u);
  EXPECT_EQ(lObject.Release(), 1u);
  EXPECT_EQ(lObject.mStateDestructs, 0);
  EXPECT_EQ(lObject.Release(), 0u);
  EXPECT_EQ(lObject.mStateDestructs, 1);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ShellByType, ::testing::ValuesIn(TypeCases()),
                         [](const ::testing::TestParamInfo<TypeCase>& irInfo) {
                           return "Type" + std::to_string(irInfo.param.mRequested);
                         });

// What reference tracing received, with the count the object had then.
struct TraceRecord {
  const void* mpObject;
  bool mAdd;
  int mKind;
  ULONG mCountThen;
};
struct TraceLog {
  CQRVObjectInfo* mpObject = nullptr;
  std::vector<TraceRecord> mRecords;
};

void RecordTrace(void* ipContext, const void* ipObject, bool iAdd, int iKind) {
  TraceLog* lpLog = static_cast<TraceLog*>(ipContext);
  lpLog->mRecords.push_back({ipObject, iAdd, iKind, lpLog->mpObject->GetInternalRefCount()});
}

TEST(DocumentDefinitionShell, TracesEveryAddAndReleaseBeforeTheCountChanges) {
  ShellObject lObject(QrvTypeDocumentDefinition);
  ASSERT_EQ(lObject.mResult, S_OK);
  lObject.mpObject->LeanObjectInit();
  TraceLog lLog;
  lLog.mpObject = lObject.mpObject;
  KRefTracing::SetRecorder(&RecordTrace, &lLog);
  lObject.Unknown()->AddRef();
  lObject.Unknown()->AddRef();
  lObject.Release();
  lObject.Release();
  KRefTracing::SetRecorder(nullptr, nullptr);

  const struct {
    bool mAdd;
    ULONG mCountThen;
  } kExpected[] = {{true, 0}, {true, 1}, {false, 2}, {false, 1}};
  ASSERT_EQ(lLog.mRecords.size(), std::size(kExpected));
  for (size_t i = 0; i < std::size(kExpected); ++i) {
    EXPECT_EQ(lLog.mRecords[i].mpObject, static_cast<const void*>(lObject.mpObject)) << i;
    EXPECT_EQ(lLog.mRecords[i].mAdd, kExpected[i].mAdd) << i;
    EXPECT_EQ(lLog.mRecords[i].mKind, REF_TRACING_OBJ_DOCUMENT_DEFINITION) << i;
    EXPECT_EQ(lLog.mRecords[i].mCountThen, kExpected[i].mCountThen) << i;
  }
  EXPECT_EQ(lObject.mStateDestructs, 1);
}

TEST(DocumentDefinitionShell, OtherClassesAreNotTraced) {
  TraceLog lLog;
  ShellObject lOther(QrvTypeReportDefinition);
  ASSERT_EQ(lOther.mResult, S_OK);
  lOther.mpObject->LeanObjectInit();
  lLog.mpObject = lOther.mpObject;
  // Only document definitions report.
  KRefTracing::SetRecorder(&RecordTrace, &lLog);
  lOther.Unknown()->AddRef();
  EXPECT_EQ(lOther.Release(), 0u);
  KRefTracing::SetRecorder(nullptr, nullptr);
  EXPECT_TRUE(lLog.mRecords.empty());
}

}  // namespace
