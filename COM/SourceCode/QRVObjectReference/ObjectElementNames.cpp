#include "QRVObjectReference/ObjectElementNames.h"

#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/XML_Constants.h"

namespace KCOMShared {

// Rows in type order; the row of a type is at its code.
const ObjectAspect gObjectAspectMap[] = {
    {QrvTypeReserved, L""},
    {QrvTypeFilter, Tag_Filter},
    {QrvTypeTemplate, Tag_Template},
    {QrvTypeReportDefinition, Tag_Report},
    {QrvTypeMetric, Tag_Metric},
    {QrvTypeGeneric, L""},
    {QrvTypeStyle, Tag_Style},
    {QrvTypeAggMetric, L""},
    {QrvTypeFolder, Tag_Folder},
    {QrvTypeDevice, L""},
    {QrvTypePrompt, Tag_Prompt},
    {QrvTypeFunction, L""},
    {QrvTypeAttribute, Tag_Attribute},
    {QrvTypeFact, L""},
    {QrvTypeDimension, Tag_Dimension},
    {QrvTypeTable, Tag_Table},
    {QrvTypeDatamartReport, L""},
    {QrvTypeFactGroup, L""},
    {QrvTypeShortcut, Tag_Shortcut},
    {QrvTypeResolution, Tag_Resolution},
    {QrvTypeMonitor, L""},
    {QrvTypeAttributeForm, Tag_AttributeForm},
    {QrvTypeSchema, L""},
    {QrvTypeFormat, Tag_Format},
    {QrvTypeCatalog, L""},
    {QrvTypeCatalogDefn, L""},
    {QrvTypeColumn, Tag_Column},
    {QrvTypePropertyGroup, L""},
    {QrvTypePropertySet, L""},
    {QrvTypeDBRole, L""},
    {QrvTypeDBLogin, L""},
    {QrvTypeDBConnection, Tag_DBConnection},
    {QrvTypeProject, Tag_Project},
    {QrvTypeServerDef, Tag_ServerDef},
    {QrvTypeUser, Tag_User},
    {QrvTypeTransmitter, L""},
    {QrvTypeConfiguration, Tag_Configuration},
    {QrvTypeRequest, L""},
    {QrvTypeScript, L""},
    {QrvTypeSearch, Tag_Search},
    {QrvTypeSearchFolder, L""},
    {QrvTypeDatamart, L""},
    {QrvTypeFunctionPackageDefinition, L""},
    {QrvTypeRole, L""},
    {QrvTypeSecurityRole, Tag_SecurityRole},
    {QrvTypeLocale, Tag_Locale},
    {QrvTypeFormatBAD, L""},
    {QrvTypeConsolidation, Tag_Consolidation},
    {QrvTypeConsolidationElement, Tag_ConsolidationElement},
    {QrvTypeScheduleEvent, L""},
    {QrvTypeScheduleObject, L""},
    {QrvTypeScheduleTrigger, L""},
    {QrvTypeLink, L""},
    {QrvTypeDbTable, L""},
    {QrvTypeTableSource, L""},
    {QrvTypeDocumentDefinition, Tag_Document},
    {QrvTypeDrillMap, Tag_DrillMap},
    {QrvTypeDBMS, L""},
    {QrvTypeMDSecurityFilter, Tag_SecurityFilter},
    {QrvTypePromptAnswer, Tag_PromptAnswer},
    {QrvTypePromptAnswers, L""},
    {QrvTypeGraphStyle, L""},
    {QrvTypeChangeJournalSearch, Tag_ChangeJournalSearch},
    {QrvTypeBlob, L""},
    {QrvTypeDashboardTemplate, Tag_DashboardTemplate},
    {QrvTypeFlag, L""},
    {QrvTypeChangeJournal, L""},
    {QrvTypeExternalShortcut, L""},
    {QrvTypeExternalShortcutTarget, L""},
    {QrvTypeReconciliation, L""},
    {QrvTypeLayer, L""},
    {QrvTypePalette, Tag_Palette},
    {QrvTypeThresholds, Tag_Thresholds},
    {QrvTypePersonalView, L""},
    {QrvTypeFeatureFlag, L""},
    {QrvTypeBookmark, L""},
};

const std::size_t gObjectAspectCount = sizeof(gObjectAspectMap) / sizeof(gObjectAspectMap[0]);

const ObjectAspect& ObjectAspectOf(int iType) {
  if (iType < 0 || static_cast<std::size_t>(iType) >= gObjectAspectCount) return gObjectAspectMap[0];
  return gObjectAspectMap[iType];
}

}  // namespace KCOMShared
