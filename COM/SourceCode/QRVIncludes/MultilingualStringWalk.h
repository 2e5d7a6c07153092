// The vocabulary of walks over an object's translated strings and of the
// maintenance of their translations: which parts a walk reaches, how a merge
// treats the two sides, how a migration chooses strings, and the faces of
// the caller's visitor and collections.
#pragma once

#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"

class IQRVMultilingualString;

enum EnumQRVMultilingualStringQualities : int {
  QrvMultilingualStringNoQualities = 0,
  QrvMultilingualStringInDefinition = 1,
  QrvMultilingualStringInBrowser = 2,
  QrvMultilingualStringInComments = 8,
  QrvMultilingualStringInAllParts = 127,
  QrvMultilingualStringInContainerObject = 0x100,
  QrvMultilingualStringInEmbeddedObjects = 0x200,
  QrvMultilingualStringAllContainer = 0x300,
  QrvMultilingualStringInReferencedManagedFirstClassObjects = 0x400,
  QrvMultilingualStringAllContainerAndReferencedManagedFirstClassObjects = 0x700,
  QrvMultilingualStringInLoadedParts = 0x800,
};

enum EnumQRVMergeTranslations : int {
  QrvMergeTranslationsDefault = 0,
  QrvMergeTranslationsFromOther = 1,
  QrvMergeTranslationsEntireObject = 2,
  QrvMergeTranslationsNullify = 4,
  QrvMergeTranslationsOverWrite = 8,
  QrvMergeTranslationsKeep = 16,
  QrvMergeTranslationReferencedManagedFirstClassObjects = 32,
};

enum EnumQRVTranslationMigrationMode : int {
  QrvTranslationMigrateAlways = 0,
  QrvTranslationMigrateIfExists = 1,
  QrvTranslationMigrateIfMissingAndExists = 2,
};

// A caller's visitor of translated strings: handed every string a public walk
// reaches. A failure stops the walk and is its answer.
class IQRVVisitMultilingualString : public IDispatch {
 public:
  virtual HRESULT Visit(IQRVMultilingualString* ipString) = 0;
};
QRV_DECLARE_IID(IQRVVisitMultilingualString, IID_IQRVVisitMultilingualString);
