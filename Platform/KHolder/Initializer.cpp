#include "KHolder/Initializer.h"

#include "KLog/CountedInitializer.h"

namespace KHolder {

namespace {
// Nothing of the library needs setting up yet; the count keeps the contract.
constinit KLog::LibraryUsage gUsage("KHolder up", "KHolder down", nullptr, nullptr);
}  // namespace

Initializer::Initializer() { gUsage.Enter(); }
Initializer::~Initializer() { gUsage.Leave(); }
unsigned Initializer::UsageCount() { return gUsage.Count(); }

}  // namespace KHolder
