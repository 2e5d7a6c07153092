// The faces of the small integer collections: the sets of type codes a
// change-journal search or a search is restricted to, and the ordered parent
// indices of the members of a multidimensional column. Positions are 1-based.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"

// The client applications and tools that act on the repository: 1 to 39; the
// collections attach no meaning to the numbers.
enum EnumQRVApplicationType : int {
  QrvApplicationReserved = 0,
  QrvApplicationReservedLastOne = 40,
};

enum EnumQRVTransactionType : int {
  QrvTransactionReserved = 0,
  QrvTransactionEnableChangeJournal = 1,
  QrvTransactionDisableChangeJournal = 2,
  QrvTransactionPurgeChangeJournal = 3,
  QrvTransactionSaveObject = 4,
  QrvTransactionSaveObjects = 5,
  QrvTransactionSaveLinkItems = 6,
  QrvTransactionDeleteObject = 7,
  QrvTransactionDeleteObjects = 8,
  QrvTransactionDeleteProject = 9,
  QrvTransactionCopyObject = 10,
  QrvTransactionMergeUser = 11,
  QrvTransactionCollectGarbage = 12,
  QrvTransactionWriteSystemProperty = 13,
  QrvTransactionWriteDatabasePassword = 14,
  QrvTransactionReservedLastOne = 15,
};

enum EnumQRVChangeType : int {
  QrvChangeReserved = 0,
  QrvChangeCreateObject = 1,
  QrvChangeChangeObject = 2,
  QrvChangeDeleteObject = 3,
  QrvChangeTouchFolder = 4,
  QrvChangeCreateLinkItem = 5,
  QrvChangeChangeLinkItem = 6,
  QrvChangeDeleteLinkItem = 7,
  QrvChangeChangeJournalEnable = 8,
  QrvChangeChangeJournalDisable = 9,
  QrvChangeChangeJournalPurge = 10,
  QrvChangeReservedLastOne = 11,
};

// Names that share a number are two names of one kind of source.
enum EnumQRVExtendedType : int {
  QrvExtendedTypeReserved = 0,
  QrvExtendedTypeRelational = 1,
  QrvExtendedTypeMDX = 2,
  QrvExtendedTypeCustomSQLFreeForm = 3,
  QrvExtendedTypeCustomSQLWizard = 4,
  QrvExtendedTypeDataImport = 0x100,
  QrvExtendedTypeDataImportFileExcel = 0x110,
  QrvExtendedTypeDataImportFileText = 0x120,
  QrvExtendedTypeDataImportCustomSQL = 0x130,
  QrvExtendedTypeDataImportTable = 0x140,
  QrvExtendedTypeDataImportOAuth = 0x150,
  QrvExtendedTypeDataImportOldSFDC = 0x150,
  QrvExtendedTypeDataImportSFDC = 337,
  QrvExtendedTypeDataImportOAuthSFDC = 337,
  QrvExtendedTypeDataImportOAuthGDocs = 338,
  QrvExtendedTypeDataImportOAuthGDrive = 338,
  QrvExtendedTypeDataImportOAuthDropbox = 339,
  QrvExtendedTypeReservedLastOne = 340,
};

// One set of distinct codes in ascending order, one face pair per kind of
// code. The internal face reads through the public Item and Count.
#define QRV_TYPE_CODE_FACES(Name, Enum)                                 \
  class IQRV##Name : public IDispatch {                                 \
   public:                                                              \
    virtual HRESULT get__NewEnum(IUnknown** oppEnum) = 0;               \
    virtual HRESULT Item(int iPosition, Enum* opCode) = 0;              \
    virtual HRESULT Count(int* opCount) = 0;                            \
    virtual HRESULT Add(Enum iCode) = 0;                                \
    virtual HRESULT Remove(Enum iCode) = 0;                             \
    virtual HRESULT Clear() = 0;                                        \
  };                                                                    \
  QRV_DECLARE_IID(IQRV##Name, IID_IQRV##Name);                          \
  class ICQRV##Name : public IUnknown {                                 \
   public:                                                              \
    virtual HRESULT Item(int iPosition, Enum* opCode) = 0;              \
    virtual HRESULT Count(int* opCount) = 0;                            \
    virtual HRESULT AddNS(Enum iCode) = 0;                              \
    virtual HRESULT RemoveNS(Enum iCode) = 0;                           \
    virtual HRESULT ClearNS() = 0;                                      \
  };                                                                    \
  QRV_DECLARE_IID(ICQRV##Name, IID_ICQRV##Name)

QRV_TYPE_CODE_FACES(ApplicationTypes, EnumQRVApplicationType);
QRV_TYPE_CODE_FACES(TransactionTypes, EnumQRVTransactionType);
QRV_TYPE_CODE_FACES(ChangeTypes, EnumQRVChangeType);
QRV_TYPE_CODE_FACES(ExtendedTypes, EnumQRVExtendedType);

#undef QRV_TYPE_CODE_FACES

// Parent indices in insertion order, duplicates allowed.
class IQRVOrderedMDXMemberParentIndices : public IDispatch {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  virtual HRESULT Item(int iPosition, int* opIndex) = 0;
  virtual HRESULT Add(int iIndex) = 0;
  virtual HRESULT Remove(int iPosition) = 0;
  virtual HRESULT Clear() = 0;
};
QRV_DECLARE_IID(IQRVOrderedMDXMemberParentIndices, IID_IQRVOrderedMDXMemberParentIndices);

class ICQRVOrderedMDXMemberParentIndices : public IUnknown {
 public:
  virtual HRESULT CountNS(int* opCount) = 0;
  virtual HRESULT ItemNS(int iPosition, int* opIndex) = 0;
  virtual HRESULT AddNS(int iIndex) = 0;
  virtual HRESULT RemoveNS(int iPosition) = 0;
  virtual HRESULT ClearNS() = 0;
  // Makes room for that many items; the list does not change.
  virtual HRESULT ReserveNS(int iCount) = 0;
};
QRV_DECLARE_IID(ICQRVOrderedMDXMemberParentIndices, IID_ICQRVOrderedMDXMemberParentIndices);
