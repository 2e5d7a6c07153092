// What the block-stream and archive forms of a first-class object share.
#pragma once

#include "COM/ComBase.h"
#include "QRVIncludes/ObjectModelTypes.h"

class CQRVObjectInfo;

// Stream versions: the block-stream form, a stream without a version block,
// and the last version that means the archive form.
inline constexpr int kStreamVersionBlock = 0x90220;
inline constexpr int kStreamVersionDefault = 0x90210;
inline constexpr int kStreamVersionLastArchive = 0x9021F;

// The bits of a state word read from a stream that the object takes: the
// parts and the transmitted bits, except the bypass of the write check,
// which only the process holding the object may grant (binding tables and
// editors set it on their own copies).
inline constexpr int kReadStateMask =
    QrvSourceTotalObject | (static_cast<int>(0xB0052100u) & ~static_cast<int>(QrvStateBypassWriteAccessCheck));

// The object type an archive's type character stands for (the type plus
// 32); a character no type can give answers -1, which no reader accepts.
inline constexpr int TypeFromArchiveChar(wchar_t iCode) {
  const long long lType = static_cast<long long>(iCode) - 32;
  return lType < 0 || lType > 0xFFFF ? -1 : static_cast<int>(lType);
}

// The follow-up of every successful read: a document definition with its
// definition loaded gets a document view; a positive answer counts as S_OK.
HRESULT hStreamAfterRead(CQRVObjectInfo* ipObject);
