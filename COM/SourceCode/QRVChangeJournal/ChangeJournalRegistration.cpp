// The change journal family's classes in the content server's class table.
#include "QRVChangeJournal/QRVChangeJournal.h"
#include "QRVChangeJournal/QRVChangeJournalSearch.h"
#include "QRVContentServer/ObjectShellRegistry.h"
#include "QRVIncludes/ObjectModelTypes.h"

namespace {

const CQRVShellTable::CRegistration kClasses[] = {
    {QrvTypeChangeJournalSearch, &CQRVShellTable::CreateShell<CQRVChangeJournalSearch>, false},
    {QrvTypeChangeJournal, &CQRVShellTable::CreateShell<CQRVChangeJournal>, false},
};

}  // namespace
