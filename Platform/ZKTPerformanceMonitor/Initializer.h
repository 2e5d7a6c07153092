// Keeps the performance monitor up while at least one initialiser lives.
#pragma once

namespace ZKTPerformanceMonitor {

// The first one constructed brings the library up, the last one destroyed
// takes it down. Journal: "ZKTPerformanceMonitor up" / "ZKTPerformanceMonitor down".
class Initializer {
 public:
  Initializer();
  ~Initializer();
  Initializer(const Initializer&) = delete;
  Initializer& operator=(const Initializer&) = delete;

  static unsigned UsageCount();
};

}  // namespace ZKTPerformanceMonitor
