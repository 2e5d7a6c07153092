#include "LeanHolders/LeanReferenceVisitor.h"

void LeanReferenceVisitor::ValidateQualities() {
  for (int lGroup : {QrvReferenceSelfOther, QrvReferenceAllEmbedding, QrvReferenceAnyProject, QrvReferenceAnyStrength})
    if ((mQualities & lGroup) == 0) mQualities |= lGroup;
}

bool LeanReferenceVisitor::Validate(const KCOMShared::CQRVReferenceKey& irKey, KeyPredicate iPredicate,
                                    int iAllowTrue, int iAllowFalse) const {
  const bool lTrue = (mQualities & iAllowTrue) != 0;
  const bool lFalse = (mQualities & iAllowFalse) != 0;
  if (lTrue && lFalse) return true;
  if (!lTrue && !lFalse) return false;
  const bool lResult = (irKey.*iPredicate)(mpContext);
  return lTrue ? lResult : !lResult;
}

VisitCode LeanReferenceVisitor::Visit(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) {
  using Key = KCOMShared::CQRVReferenceKey;
  if (mWeakLayerCount > 0) irKey.mQualities = (irKey.mQualities & ~QrvReferenceStrong) | QrvReferenceWeak;
  if (!Validate(irKey, &Key::IsSelfReference, QrvReferenceSelf, QrvReferenceOther)) return VISIT_PRUNE;
  if ((mQualities & QrvReferenceAllEmbedding) != QrvReferenceAllEmbedding) {
    const bool lPass = irKey.IsEmbedded()
                           ? Validate(irKey, &Key::IsExternal, QrvReferenceExternalEmbedded, QrvReferenceInternalEmbedded)
                           : Validate(irKey, &Key::IsSelfContainer, QrvReferenceContainer, QrvReferenceNotContainer);
    if (!lPass) return VISIT_PRUNE;
  }
  if (!Validate(irKey, &Key::IsWeak, QrvReferenceWeak, QrvReferenceStrong)) return VISIT_PRUNE;
  return VisitInternal(irKey, opNew);
}
