// The interfaces of the dashboard template family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/DashboardTemplateIds.h"

class IQRVDashboardTemplate : public IDispatch {};
QRV_DECLARE_IID(IQRVDashboardTemplate, IID_IQRVDashboardTemplate);

class ICQRVDashboardTemplate : public IUnknown {};
QRV_DECLARE_IID(ICQRVDashboardTemplate, IID_ICQRVDashboardTemplate);
