// A walk over the structure of a definition; every default goes on.
#pragma once

#include "KGenerics/SemanticTag.h"
#include "KGenerics/VisitCode.h"

namespace KBase {
class Buffer;
}
namespace KHolder {
class Context;
}
class LeanZktTime;
class LeanMultilingualString;

class LeanUniversalVisitor {
 public:
  virtual VisitCode BeginVisitStructure(int, KHolder::Context*, KGenerics::SemanticTag) { return VISIT_CONTINUE; }
  virtual VisitCode EndVisitStructure(int, KHolder::Context*, KGenerics::SemanticTag) { return VISIT_CONTINUE; }
  virtual VisitCode BeginVisitCollection(int) { return VISIT_CONTINUE; }
  virtual VisitCode EndVisitCollection(int) { return VISIT_CONTINUE; }
  virtual VisitCode VisitInteger(int, int) { return VISIT_CONTINUE; }
  virtual VisitCode VisitTime(int, LeanZktTime*) { return VISIT_CONTINUE; }
  virtual VisitCode VisitMultilingual(int, LeanMultilingualString*, KBase::Buffer*) { return VISIT_CONTINUE; }

 protected:
  ~LeanUniversalVisitor() = default;
};
