// The call stack of the calling thread, captured and rendered as text for
// fatal-error reports.
#pragma once

#include <string>

#include "KBase/String.h"

namespace KBase {

class CallStack {
 public:
  static constexpr unsigned kMaxFrames = 64;

  // An empty stack; Capture fills it.
  CallStack() noexcept = default;
  // Records the return addresses of the calling thread, starting with the
  // caller's frame and leaving out iSkipFrames frames from there; at most
  // kMaxFrames are kept.
  void Capture(unsigned iSkipFrames = 0) noexcept;
  unsigned GetFrameCount() const noexcept { return mFrameCount; }
  // One frame a line, innermost first: "#n module(function+offset) [address]",
  // with C++ names demangled when they can be.
  std::string ToString() const;
  String ToWString() const;

 private:
  void* mFrames[kMaxFrames];
  unsigned mFrameCount = 0;
};

}  // namespace KBase
