// The class table as the families fill it: every type code keeps the creation
// policy it had when the factory listed every class itself (the classes are
// checked type by type in ObjectShellFactoryTest).
#include <gtest/gtest.h>

#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

enum Entry { kNone, kUnchecked, kChecked, kRetyped };

struct Row {
  EnumQRVObjectType mType;
  Entry mEntry;
};

TEST(ShellTable, EveryTypeKeepsItsEntry) {
  const Row kRows[] = {
      {QrvTypeFilter, kChecked},
      {QrvTypeTemplate, kChecked},
      {QrvTypeReportDefinition, kChecked},
      {QrvTypeMetric, kChecked},
      {QrvTypeGeneric, kUnchecked},
      {QrvTypeStyle, kUnchecked},
      {QrvTypeAggMetric, kChecked},
      {QrvTypeFolder, kUnchecked},
      {QrvTypeDevice, kUnchecked},
      {QrvTypePrompt, kUnchecked},
      {QrvTypeFunction, kChecked},
      {QrvTypeAttribute, kUnchecked},
      {QrvTypeFact, kUnchecked},
      {QrvTypeDimension, kUnchecked},
      {QrvTypeTable, kUnchecked},
      {QrvTypeDatamartReport, kUnchecked},
      {QrvTypeFactGroup, kUnchecked},
      {QrvTypeShortcut, kUnchecked},
      {QrvTypeResolution, kUnchecked},
      {QrvTypeMonitor, kUnchecked},
      {QrvTypeAttributeForm, kUnchecked},
      {QrvTypeSchema, kUnchecked},
      {QrvTypeFormat, kUnchecked},
      {QrvTypeCatalog, kUnchecked},
      {QrvTypeCatalogDefn, kUnchecked},
      {QrvTypeColumn, kUnchecked},
      {QrvTypePropertyGroup, kUnchecked},
      {QrvTypePropertySet, kUnchecked},
      {QrvTypeDBRole, kUnchecked},
      {QrvTypeDBLogin, kUnchecked},
      {QrvTypeDBConnection, kUnchecked},
      {QrvTypeProject, kUnchecked},
      {QrvTypeServerDef, kUnchecked},
      {QrvTypeUser, kUnchecked},
      {QrvTypeTransmitter, kUnchecked},
      {QrvTypeConfiguration, kUnchecked},
      {QrvTypeRequest, kUnchecked},
      {QrvTypeScript, kNone},
      {QrvTypeSearch, kUnchecked},
      {QrvTypeSearchFolder, kRetyped},
      {QrvTypeDatamart, kUnchecked},
      {QrvTypeFunctionPackageDefinition, kUnchecked},
      {QrvTypeRole, kUnchecked},
      {QrvTypeSecurityRole, kUnchecked},
      {QrvTypeLocale, kUnchecked},
      {QrvTypeFormatBAD, kNone},
      {QrvTypeConsolidation, kUnchecked},
      {QrvTypeConsolidationElement, kUnchecked},
      {QrvTypeScheduleEvent, kUnchecked},
      {QrvTypeScheduleObject, kUnchecked},
      {QrvTypeScheduleTrigger, kUnchecked},
      {QrvTypeLink, kUnchecked},
      {QrvTypeDbTable, kUnchecked},
      {QrvTypeTableSource, kUnchecked},
      {QrvTypeDocumentDefinition, kUnchecked},
      {QrvTypeDrillMap, kUnchecked},
      {QrvTypeDBMS, kUnchecked},
      {QrvTypeMDSecurityFilter, kUnchecked},
      {QrvTypePromptAnswer, kUnchecked},
      {QrvTypePromptAnswers, kUnchecked},
      {QrvTypeGraphStyle, kUnchecked},
      {QrvTypeChangeJournalSearch, kUnchecked},
      {QrvTypeBlob, kUnchecked},
      {QrvTypeDashboardTemplate, kUnchecked},
      {QrvTypeFlag, kUnchecked},
      {QrvTypeChangeJournal, kUnchecked},
      {QrvTypeExternalShortcut, kUnchecked},
      {QrvTypeExternalShortcutTarget, kUnchecked},
      {QrvTypeReconciliation, kUnchecked},
      {QrvTypeLayer, kUnchecked},
      {QrvTypePalette, kUnchecked},
      {QrvTypeThresholds, kUnchecked},
      {QrvTypePersonalView, kUnchecked},
      {QrvTypeFeatureFlag, kUnchecked},
      {QrvTypeBookmark, kUnchecked},
  };
  for (const Row& lrRow : kRows) {
    const CQRVShellTable::ShellClass* lpClass = CQRVShellTable::Find(lrRow.mType);
    if (lrRow.mEntry == kNone) {
      EXPECT_EQ(lpClass, nullptr) << lrRow.mType;
      continue;
    }
    ASSERT_NE(lpClass, nullptr) << lrRow.mType;
    EXPECT_NE(lpClass->mCreate, nullptr) << lrRow.mType;
    EXPECT_EQ(lpClass->mCheckFinalConstruct, lrRow.mEntry == kChecked) << lrRow.mType;
    EXPECT_EQ(lpClass->mRetype, lrRow.mEntry == kRetyped) << lrRow.mType;
  }
}

TEST(ShellTable, NothingOutsideTheTypes) {
  for (int lType : {-1, 0, QrvTypeBookmark + 1, 100, 100000})
    EXPECT_EQ(CQRVShellTable::Find(static_cast<EnumQRVObjectType>(lType)), nullptr) << lType;
}

}  // namespace
