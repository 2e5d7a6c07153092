#include <gtest/gtest.h>

#include <type_traits>

#include "QRVIncludes/FilterInterfaces.h"
#include "QRVIncludes/ReportInterfaces.h"

namespace {

static_assert(std::is_base_of_v<IDispatch, IQRVMetric>);
static_assert(std::is_base_of_v<IQRVMetric, IQRVMetric6>);
static_assert(!std::is_base_of_v<IDispatch, ICQRVMetric>);
static_assert(std::is_base_of_v<IUnknown, ICQRVMetric>);

// One object implementing the newest version serves every older one at the same address.
class CMetric : public IQRVMetric6 {
 public:
  HRESULT QueryInterface(REFIID, void** oppv) override {
    *oppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
};

TEST(ObjectTypeInterfaces, NumberedVersionsShareOnePointer) {
  CMetric metric;
  IQRVMetric6* newest = &metric;
  EXPECT_EQ(static_cast<void*>(static_cast<IQRVMetric*>(newest)), static_cast<void*>(newest));
  EXPECT_EQ(static_cast<void*>(static_cast<IQRVMetric3*>(newest)), static_cast<void*>(newest));
  EXPECT_EQ(static_cast<void*>(static_cast<IDispatch*>(newest)), static_cast<void*>(newest));
}

TEST(ObjectTypeInterfaces, EachVersionKeepsItsOwnId) {
  EXPECT_NE(QRV_IID_OF(IQRVMetric), QRV_IID_OF(IQRVMetric6));
  EXPECT_NE(QRV_IID_OF(IQRVReportDefinition), QRV_IID_OF(IQRVReportDefinition10));
  EXPECT_NE(QRV_IID_OF(IQRVMetric), QRV_IID_OF(ICQRVMetric));
}

}  // namespace
