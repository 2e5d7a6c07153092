// Searches object definitions for concrete attribute elements. Objects are
// visited one after the other; each visit starts by naming the object.
#pragma once

class CQRVObjectInfo;

class LeanConcreteElementsVisitor {
 public:
  virtual ~LeanConcreteElementsVisitor() = default;
  // The current object is set and the matched flag cleared.
  virtual void StartVisitObject(CQRVObjectInfo* ipObject) {
    mpCurrentObject = ipObject;
    mMatchedForCurrentObject = false;
  }
  CQRVObjectInfo* GetCurrentObject() const noexcept { return mpCurrentObject; }
  bool MatchedForCurrentObject() const noexcept { return mMatchedForCurrentObject; }

 protected:
  CQRVObjectInfo* mpCurrentObject = nullptr;
  bool mMatchedForCurrentObject = false;
};
