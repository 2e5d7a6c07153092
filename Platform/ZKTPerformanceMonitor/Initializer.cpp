#include "ZKTPerformanceMonitor/Initializer.h"

#include "KLog/CountedInitializer.h"

namespace ZKTPerformanceMonitor {

namespace {
// Nothing of the library needs setting up yet; the count keeps the contract.
constinit KLog::LibraryUsage gUsage("ZKTPerformanceMonitor up", "ZKTPerformanceMonitor down", nullptr, nullptr);
}  // namespace

Initializer::Initializer() { gUsage.Enter(); }
Initializer::~Initializer() { gUsage.Leave(); }
unsigned Initializer::UsageCount() { return gUsage.Count(); }

}  // namespace ZKTPerformanceMonitor
