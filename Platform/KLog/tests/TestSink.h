// A sink that keeps the records it receives, registered for its lifetime.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "KLog/Sink.h"

struct SavedRecord {
  std::string mComponent;
  std::string mCategory;
  HRESULT mCode;
  std::string mText;
};

class TestSink : public KLog::Sink {
 public:
  TestSink() { KLog::AddSink(this); }
  ~TestSink() override { KLog::RemoveSink(this); }

  void Write(const KLog::Record& irRecord) override {
    std::lock_guard<std::mutex> lGuard(mLock);
    mRecords.push_back({irRecord.mpComponent, irRecord.mpCategory, irRecord.mCode, irRecord.mpText});
  }

  // Records of one component only: tests use components of their own.
  std::vector<SavedRecord> Of(const std::string& irComponent) {
    std::lock_guard<std::mutex> lGuard(mLock);
    std::vector<SavedRecord> lResult;
    for (const SavedRecord& lrRecord : mRecords)
      if (lrRecord.mComponent == irComponent) lResult.push_back(lrRecord);
    return lResult;
  }

 private:
  std::mutex mLock;
  std::vector<SavedRecord> mRecords;
};
