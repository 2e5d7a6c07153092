// Rights bits, right types and the joining flags of right-name lists.
#pragma once

enum EnumQRVAccessRightFlags : int {
  QrvAccessRightReservedFlag = 0,
  QrvAccessRightBrowseFlag = 1,
  // Tested as use (64).
  QrvAccessRightUseExecuteFlag = 2,
  QrvAccessRightReadFlag = 4,
  QrvAccessRightWriteFlag = 8,
  QrvAccessRightDeleteFlag = 16,
  QrvAccessRightControlFlag = 32,
  QrvAccessRightUseFlag = 64,
  QrvAccessRightExecuteFlag = 128,
  QrvAccessRightFullControlFlag = 255,
  QrvAccessRightInheritable = 0x20000000,
  QrvAccessRightAudit = 0x40000000,
  QrvAccessRightAuditInheritable = 0x60000000,
};

enum EnumQRVAccessRightType : int {
  QrvAccessRightReserved = 0,
  QrvAccessRightBrowse = 1,
  QrvAccessRightUseExecute = 2,
  QrvAccessRightRead = 3,
  QrvAccessRightWrite = 4,
  QrvAccessRightDelete = 5,
  QrvAccessRightControl = 6,
  QrvAccessRightUse = 7,
  QrvAccessRightExecute = 8,
  QrvAccessRightMaximum = 9,
};

enum EnumQRVAccessRightNamesFlags : int {
  QrvAccessRightNamesANDFlag = 1,
  QrvAccessRightNamesORFlag = 2,
};
