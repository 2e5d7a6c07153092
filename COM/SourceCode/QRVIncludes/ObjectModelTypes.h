// The small shared vocabulary of the object model: object types, the state
// word of first-class objects, the source flags that name parts, the check
// operations and the object reference record. Kept apart from every class so
// that any header may include it cheaply.
#pragma once

#include "COM/ComBase.h"

typedef GUID QRV_ID;

enum EnumQRVObjectType : int {
  QrvTypeReserved = 0,
  QrvTypeFilter = 1,
  QrvTypeTemplate = 2,
  QrvTypeReportDefinition = 3,
  QrvTypeMetric = 4,
  QrvTypeGeneric = 5,
  QrvTypeStyle = 6,
  QrvTypeAggMetric = 7,
  QrvTypeFolder = 8,
  QrvTypeDevice = 9,
  QrvTypePrompt = 10,
  QrvTypeFunction = 11,
  QrvTypeAttribute = 12,
  QrvTypeFact = 13,
  QrvTypeDimension = 14,
  QrvTypeTable = 15,
  QrvTypeDatamartReport = 16,
  QrvTypeFactGroup = 17,
  QrvTypeShortcut = 18,
  QrvTypeResolution = 19,
  QrvTypeMonitor = 20,
  QrvTypeAttributeForm = 21,
  QrvTypeSchema = 22,
  QrvTypeFormat = 23,
  QrvTypeCatalog = 24,
  QrvTypeCatalogDefn = 25,
  QrvTypeColumn = 26,
  QrvTypePropertyGroup = 27,
  QrvTypePropertySet = 28,
  QrvTypeDBRole = 29,
  QrvTypeDBLogin = 30,
  QrvTypeDBConnection = 31,
  QrvTypeProject = 32,
  QrvTypeServerDef = 33,
  QrvTypeUser = 34,
  QrvTypeTransmitter = 35,
  QrvTypeConfiguration = 36,
  QrvTypeRequest = 37,
  QrvTypeScript = 38,
  QrvTypeSearch = 39,
  QrvTypeSearchFolder = 40,
  QrvTypeDatamart = 41,
  QrvTypeFunctionPackageDefinition = 42,
  QrvTypeRole = 43,
  QrvTypeSecurityRole = 44,
  QrvTypeLocale = 45,
  QrvTypeFormatBAD = 46,
  QrvTypeConsolidation = 47,
  QrvTypeConsolidationElement = 48,
  QrvTypeScheduleEvent = 49,
  QrvTypeScheduleObject = 50,
  QrvTypeScheduleTrigger = 51,
  QrvTypeLink = 52,
  QrvTypeDbTable = 53,
  QrvTypeTableSource = 54,
  QrvTypeDocumentDefinition = 55,
  QrvTypeDrillMap = 56,
  QrvTypeDBMS = 57,
  QrvTypeMDSecurityFilter = 58,
  QrvTypePromptAnswer = 59,
  QrvTypePromptAnswers = 60,
  QrvTypeGraphStyle = 61,
  QrvTypeChangeJournalSearch = 62,
  QrvTypeBlob = 63,
  QrvTypeDashboardTemplate = 64,
  QrvTypeFlag = 65,
  QrvTypeChangeJournal = 66,
  QrvTypeExternalShortcut = 67,
  QrvTypeExternalShortcutTarget = 68,
  QrvTypeReconciliation = 69,
  QrvTypeLayer = 70,
  QrvTypePalette = 71,
  QrvTypeThresholds = 72,
  QrvTypePersonalView = 73,
  QrvTypeFeatureFlag = 74,
  QrvTypeBookmark = 75,
};

// The 32-bit state word of a first-class object. The low seven bits are the
// loaded parts and share their values with the part bits of the source flags.
enum EnumQRVObjectState : int {
  QrvStateDefnLoaded = 0x1,
  QrvStateBrowserLoaded = 0x2,
  QrvStateDatesLoaded = 0x4,
  QrvStateCommentsLoaded = 0x8,
  QrvStateDependentsLoaded = 0x10,
  QrvStatePropertiesLoaded = 0x20,
  QrvStateSecurityLoaded = 0x40,
  QrvStateTotalObjectLoaded = 0x7F,
  QrvStatePersisted = 0x100,
  QrvStateDirty = 0x200,
  QrvStateDeleted = 0x400,
  QrvStateCorrupt = 0x800,
  QrvStateDependentsDirty = 0x1000,
  QrvStateMissing = 0x2000,
  QrvStateError = 0x4000,
  QrvStateEmbedded = 0x8000,
  QrvStateContainer = 0x10000,
  QrvStateCached = 0x20000,
  QrvStatePromptsSubstituted = 0x40000,
  QrvStateLocked = 0x80000,
  QrvStateTemplateAppObjectDirty = 0x100000,
  QrvStateTemplateContentDirty = 0x200000,
  QrvStateTemplateStructureDirty = 0x400000,
  QrvStateTemplateViewDirty = 0x800000,
  QrvStateFilterAppObjectDirty = 0x1000000,
  QrvStateDocumentDataSourceDirty = 0x2000000,
  QrvStateDiscardPromptLayoutAndAnswers = 0x2000000,
  QrvStateDeletionHandled = 0x8000000,
  QrvStateInstanceNotValidated = 0x10000000,
  QrvStatePreserve = 0x20000000,
  QrvStateMultiThreaded = 0x40000000,
  QrvStateBypassWriteAccessCheck = static_cast<int>(0x80000000u),
};

// Flag words travel as int so that combinations need no casts.
enum EnumQRVSourceFlags : int {
  QrvSourceDefn = 1,
  QrvSourceBrowser = 2,
  QrvSourceDates = 4,
  QrvSourceComments = 8,
  QrvSourceDependents = 0x10,
  QrvSourceProperties = 0x20,
  QrvSourceSecurity = 0x40,
  QrvSourceTotalObject = 0x7F,
  QrvSourceChangeJournalComments = 0x80,
  QrvSourceBypassAccessChecks = 0x4000,
  QrvSourceDoNotCache = 0x20000,
  QrvSourceLocalOnly = 0x40000,
  QrvSourceProbeOnly = 0x80000,
  QrvSourceSerializeForPersistence = 0x200000,
  QrvSourceCopyMakeDependents = 0x1000000,
  QrvSourceQueryProjectID = 0x2000000,
  QrvSourceValidateDependents = 0x4000000,
  QrvSourceCopyWithExternalEmbeddedReference = 0x8000000,
  QrvSourceFindFresh = 0x10000000,
  QrvSourceFindHidden = 0x20000000,
  QrvSourceCopyIdentical = 0x40000000,
  QrvSourceDoNotValidateDependents = static_cast<int>(0x80000000u),
};

// Which of a user's locales is asked for.
enum EnumQRVLocaleFor : int {
  QrvLocaleForDateNumber = 0,
  QrvLocaleForMessage = 1,
  QrvLocaleForMD = 2,
  QrvLocaleForData = 3,
  QrvLocaleForInterface = 4,
  QrvLocaleForLastOne = 5,
};

// What an operation means to do, for the state check.
enum EnumChecksOperations : int {
  CHECKS_UNSPECIFIED = 0,
  CHECKS_READ = 1,
  CHECKS_WRITE = 2,
};

// Qualities stored by reference holders.
enum EnumQRVQualities : int {
  QrvQualitiesDefault = 0,
  QrvQualitiesExplicitWeak = 1,
  QrvQualitiesWeak = 2,
  QrvQualitiesExternalEmbedded = 4,
  QrvQualitiesEmbedded = 0x400,
  QrvQualitiesConfiguration = 0x4000,
  QrvQualitiesConsiderName = 0x10000000,
  QrvQualitiesAllowDuplicate = 0x20000000,
};

// What a walk over an object's prompt sites does with the prompts it is given.
enum EnumQRVPromptOperation : int {
  QrvPromptOperationReserved = 0,
  QrvPromptOperationSubstitute = 1,
  QrvPromptOperationAwaken = 2,
  QrvPromptOperationRemove = 3,
  QrvPromptOperationRemoveAll = 4,
};

// What a prompt pointer stands for.
enum EnumQRVPromptObjectType : int {
  QrvPromptTypeReserved = 0,
  QrvPromptTypeObject = 1,
  QrvPromptTypeInstance = 2,
  QrvPromptTypeQuestion = 3,
  QrvPromptTypeBlankQuestion = 4,
};

// The kind of answer a prompt asks for.
enum EnumQRVPromptType : int {
  QrvPromptReserved = 0,
  QrvPromptExpression = 8,
};

enum EnumQRVReferenceQualities : int {
  QrvReferenceNoQualities = 0,
  QrvReferenceStrong = 1,
  QrvReferenceWeak = 2,
  QrvReferenceAnyStrength = 15,
  QrvReferenceSelf = 16,
  QrvReferenceOther = 32,
  QrvReferenceSelfOther = 48,
  QrvReferenceContainer = 256,
  QrvReferenceNotContainer = 512,
  QrvReferenceStandAlone = 768,
  QrvReferenceInternalEmbedded = 1024,
  QrvReferenceTargetInternal = 1280,
  QrvReferenceExternalEmbedded = 2048,
  QrvReferenceTargetExternal = 2560,
  QrvReferenceEmbedded = 3072,
  QrvReferenceAllEmbedding = 3840,
  QrvReferenceThisProject = 4096,
  QrvReferenceCrossProject = 8192,
  QrvReferenceConfiguration = 16384,
  QrvReferenceNotConfiguration = 32768,
  QrvReferenceAnyProject = 61440,
  QrvReferenceTargetContainer = 65536,
  QrvReferenceReplace = 131072,
  QrvReferenceInContainerObject = 262144,
  QrvReferenceInEmbeddedObjects = 524288,
  QrvReferenceSourceAllContainer = 786432,
  QrvReferenceBroken = 1048576,
};

// The record of an object reference.
struct StructQRVObjectReference {
  GUID mID;
  EnumQRVObjectType mType;
  GUID mProjectID;
  GUID mContainerID;
  EnumQRVObjectType mContainerType;
  int mQualities;
};

// Client interface versions; each stand-alone object keeps the lowest version
// needed to read, execute and write it.
enum EnumQRVAPIVersion : int {
  QrvAPIVersionReserved = 0,
  QrvAPIVersion700 = 7000,
  QrvAPIVersion710 = 7100,
  QrvAPIVersion711 = 7101,
  QrvAPIVersion720 = 7500,
  QrvAPIVersion721 = 7510,
  QrvAPIVersion722 = 7520,
  QrvAPIVersion723 = 7530,
  QrvAPIVersion724 = 7540,
  QrvAPIVersion750 = 7600,
  QrvAPIVersion751 = 7610,
  QrvAPIVersion752 = 7620,
  QrvAPIVersion753 = 7630,
  QrvAPIVersion754 = 7640,
  QrvAPIVersion800 = 8000,
  QrvAPIVersion801 = 8010,
  QrvAPIVersion802 = 8020,
  QrvAPIVersion803 = 8030,
  QrvAPIVersion810 = 8100,
  QrvAPIVersion812 = 8120,
  QrvAPIVersion820 = 8200,
  QrvAPIVersion900 = 9000,
  QrvAPIVersion901 = 9010,
  QrvAPIVersion902 = 9020,
  QrvAPIVersion920 = 9200,
  QrvAPIVersion921 = 9210,
  QrvAPIVersion921a = 9211,
  QrvAPIVersion921m = 9212,
  QrvAPIVersion922 = 9220,
  QrvAPIVersion930 = 9300,
  QrvAPIVersion931 = 9310,
  QrvAPIVersion940 = 9400,
  QrvAPIVersion950 = 9500,
  QrvAPIVersion951 = 9510,
  QrvAPIVersion1000 = 10000,
  QrvAPIVersion1010 = 10100,
  QrvAPIVersion1020 = 10200,
  QrvAPIVersion1030 = 10300,
  QrvAPIVersion1040 = 10400,
  QrvAPIVersion1050 = 10500,
  QrvAPIVersion1060 = 10600,
  QrvAPIVersion1070 = 10700,
  QrvAPIVersion1080 = 10800,
  QrvAPIVersion1090 = 10900,
  QrvAPIVersion10100 = 101000,
};

// Sub types are the object type shifted left by 8, plus a variant number.
enum EnumQRVSubTypes : int {
  QrvSubTypeUnknown = -1,
};
