// Initialisers of the logging library and of the log-router library. The
// first one constructed brings its library up, the last one destroyed takes
// it down; they may come and go on any thread.
#pragma once

namespace KLog {

// Up: reads the log configuration (environment) and opens the log file.
// Journal: "KLog up" / "KLog down".
class Initializer {
 public:
  Initializer();
  ~Initializer();
  Initializer(const Initializer&) = delete;
  Initializer& operator=(const Initializer&) = delete;

  static unsigned UsageCount();
};

}  // namespace KLog

namespace KLogRouter {

// Up: builds the process resource bundle. Journal: "KLogRouter up" /
// "KLogRouter down".
class Initializer {
 public:
  Initializer();
  ~Initializer();
  Initializer(const Initializer&) = delete;
  Initializer& operator=(const Initializer&) = delete;

  static unsigned UsageCount();
};

}  // namespace KLogRouter
