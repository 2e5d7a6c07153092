// Keep the database access library (SQLite underneath) and the database
// connection library up while at least one of their initialisers lives.
#pragma once

namespace KDb {

// The first one constructed initialises SQLite (std::runtime_error when that
// fails), the last one destroyed shuts it down.
// Journal: "KDb Database up" / "KDb Database down".
class DatabaseInitializer {
 public:
  DatabaseInitializer();
  ~DatabaseInitializer();
  DatabaseInitializer(const DatabaseInitializer&) = delete;
  DatabaseInitializer& operator=(const DatabaseInitializer&) = delete;

  static unsigned UsageCount();
};

// Journal: "KDb DatabaseConnection up" / "KDb DatabaseConnection down".
class DatabaseConnectionInitializer {
 public:
  DatabaseConnectionInitializer();
  ~DatabaseConnectionInitializer();
  DatabaseConnectionInitializer(const DatabaseConnectionInitializer&) = delete;
  DatabaseConnectionInitializer& operator=(const DatabaseConnectionInitializer&) = delete;

  static unsigned UsageCount();
};

}  // namespace KDb
