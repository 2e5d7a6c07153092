// The interfaces of the report family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/ReportIds.h"

class IQRVReportDefinition : public IDispatch {};
QRV_DECLARE_IID(IQRVReportDefinition, IID_IQRVReportDefinition);
class IQRVReportDefinition2 : public IQRVReportDefinition {};
QRV_DECLARE_IID(IQRVReportDefinition2, IID_IQRVReportDefinition2);
class IQRVReportDefinition3 : public IQRVReportDefinition2 {};
QRV_DECLARE_IID(IQRVReportDefinition3, IID_IQRVReportDefinition3);
class IQRVReportDefinition4 : public IQRVReportDefinition3 {};
QRV_DECLARE_IID(IQRVReportDefinition4, IID_IQRVReportDefinition4);
class IQRVReportDefinition5 : public IQRVReportDefinition4 {};
QRV_DECLARE_IID(IQRVReportDefinition5, IID_IQRVReportDefinition5);
class IQRVReportDefinition6 : public IQRVReportDefinition5 {};
QRV_DECLARE_IID(IQRVReportDefinition6, IID_IQRVReportDefinition6);
class IQRVReportDefinition7 : public IQRVReportDefinition6 {};
QRV_DECLARE_IID(IQRVReportDefinition7, IID_IQRVReportDefinition7);
class IQRVReportDefinition8 : public IQRVReportDefinition7 {};
QRV_DECLARE_IID(IQRVReportDefinition8, IID_IQRVReportDefinition8);
class IQRVReportDefinition9 : public IQRVReportDefinition8 {};
QRV_DECLARE_IID(IQRVReportDefinition9, IID_IQRVReportDefinition9);
class IQRVReportDefinition10 : public IQRVReportDefinition9 {};
QRV_DECLARE_IID(IQRVReportDefinition10, IID_IQRVReportDefinition10);

class ICQRVReportDefinition : public IUnknown {};
QRV_DECLARE_IID(ICQRVReportDefinition, IID_ICQRVReportDefinition);
