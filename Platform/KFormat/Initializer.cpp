#include "KFormat/Initializer.h"

#include <unicode/uclean.h>
#include <unicode/utypes.h>

#include <stdexcept>
#include <string>

#include "KLog/CountedInitializer.h"

namespace KFormat {

namespace {

void hUp() {
  UErrorCode lStatus = U_ZERO_ERROR;
  u_init(&lStatus);
  if (U_FAILURE(lStatus)) throw std::runtime_error(std::string("ICU initialisation failed: ") + u_errorName(lStatus));
}

// No u_cleanup on the way down: other libraries of the process may still use
// ICU, and ICU frees its caches at process exit.
constinit KLog::LibraryUsage gUsage("KFormat up", "KFormat down", &hUp, nullptr);

}  // namespace

Initializer::Initializer() { gUsage.Enter(); }
Initializer::~Initializer() { gUsage.Leave(); }
unsigned Initializer::UsageCount() { return gUsage.Count(); }

}  // namespace KFormat
