#include "KBase/CallStack.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KBase/Conversions.h"

namespace KBase {
namespace {

// Renders one line of backtrace_symbols ("module(mangled+0x1f) [0x...]")
// with the mangled name replaced by its demangled form when there is one.
std::string hDemangleLine(const char* ipLine) {
  std::string lLine(ipLine);
  const size_t lOpen = lLine.find('(');
  if (lOpen == std::string::npos) return lLine;
  const size_t lEnd = lLine.find_first_of("+)", lOpen + 1);
  if (lEnd == std::string::npos || lEnd == lOpen + 1) return lLine;
  const std::string lMangled = lLine.substr(lOpen + 1, lEnd - lOpen - 1);
  int lStatus = 0;
  char* lpDemangled = abi::__cxa_demangle(lMangled.c_str(), nullptr, nullptr, &lStatus);
  if (lStatus == 0 && lpDemangled != nullptr) lLine.replace(lOpen + 1, lMangled.size(), lpDemangled);
  std::free(lpDemangled);
  return lLine;
}

}  // namespace

__attribute__((noinline)) void CallStack::Capture(unsigned iSkipFrames) noexcept {
  constexpr unsigned kExtra = 32;
  void* lFrames[kMaxFrames + kExtra];
  const int lCount = backtrace(lFrames, static_cast<int>(kMaxFrames + kExtra));
  // The stack starts at the caller: find the frame that returns into it (an
  // interceptor of backtrace may add frames of its own before this one).
  void* const lpCaller = __builtin_return_address(0);
  int lFirst = 1;
  for (int i = 0; i < lCount; ++i) {
    if (lFrames[i] == lpCaller) {
      lFirst = i;
      break;
    }
  }
  lFirst += static_cast<int>(iSkipFrames < kExtra ? iSkipFrames : kExtra);
  mFrameCount = 0;
  for (int i = lFirst; i < lCount && mFrameCount < kMaxFrames; ++i) mFrames[mFrameCount++] = lFrames[i];
}

std::string CallStack::ToString() const {
  std::string lText;
  if (mFrameCount == 0) return lText;
  char** lpSymbols = backtrace_symbols(mFrames, static_cast<int>(mFrameCount));
  for (unsigned i = 0; i < mFrameCount; ++i) {
    lText += '#';
    lText += std::to_string(i);
    lText += ' ';
    if (lpSymbols != nullptr) {
      lText += hDemangleLine(lpSymbols[i]);
    } else {
      char lAddress[32];
      std::snprintf(lAddress, sizeof(lAddress), "[%p]", mFrames[i]);
      lText += lAddress;
    }
    lText += '\n';
  }
  std::free(lpSymbols);
  return lText;
}

String CallStack::ToWString() const { return UTF8ToWideChar(ToString().c_str()); }

}  // namespace KBase
