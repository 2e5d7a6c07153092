// Answers of reference and universal visits.
#pragma once

namespace KGenerics {

enum VisitCode {
  VISIT_CONTINUE = 1,
  VISIT_ABORT = 2,
  VISIT_PRUNE = 3,
  VISIT_REMOVE = 4,
  VISIT_CHANGE = 5,
  VISIT_CHANGE_FRESH = 6,
};

}  // namespace KGenerics

using KGenerics::VisitCode;
using KGenerics::VISIT_CONTINUE;
using KGenerics::VISIT_ABORT;
using KGenerics::VISIT_PRUNE;
using KGenerics::VISIT_REMOVE;
using KGenerics::VISIT_CHANGE;
using KGenerics::VISIT_CHANGE_FRESH;
