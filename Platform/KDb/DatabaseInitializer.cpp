#include "KDb/DatabaseInitializer.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "KLog/CountedInitializer.h"

namespace KDb {

namespace {

void hDatabaseUp() {
  int lResult = sqlite3_initialize();
  if (lResult != SQLITE_OK) throw std::runtime_error(std::string("SQLite initialisation failed: ") + sqlite3_errstr(lResult));
}

void hDatabaseDown() { sqlite3_shutdown(); }

constinit KLog::LibraryUsage gDatabaseUsage("KDb Database up", "KDb Database down", &hDatabaseUp, &hDatabaseDown);
// Connections have nothing to set up of their own yet.
constinit KLog::LibraryUsage gConnectionUsage("KDb DatabaseConnection up", "KDb DatabaseConnection down", nullptr,
                                              nullptr);

}  // namespace

DatabaseInitializer::DatabaseInitializer() { gDatabaseUsage.Enter(); }
DatabaseInitializer::~DatabaseInitializer() { gDatabaseUsage.Leave(); }
unsigned DatabaseInitializer::UsageCount() { return gDatabaseUsage.Count(); }

DatabaseConnectionInitializer::DatabaseConnectionInitializer() { gConnectionUsage.Enter(); }
DatabaseConnectionInitializer::~DatabaseConnectionInitializer() { gConnectionUsage.Leave(); }
unsigned DatabaseConnectionInitializer::UsageCount() { return gConnectionUsage.Count(); }

}  // namespace KDb
