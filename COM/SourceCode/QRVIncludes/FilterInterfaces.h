// The interfaces of the filter family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/FilterIds.h"

class IQRVAggMetric : public IDispatch {};
QRV_DECLARE_IID(IQRVAggMetric, IID_IQRVAggMetric);

class IQRVConsolidation : public IDispatch {};
QRV_DECLARE_IID(IQRVConsolidation, IID_IQRVConsolidation);
class IQRVConsolidation2 : public IQRVConsolidation {};
QRV_DECLARE_IID(IQRVConsolidation2, IID_IQRVConsolidation2);

class IQRVConsolidationElement : public IDispatch {};
QRV_DECLARE_IID(IQRVConsolidationElement, IID_IQRVConsolidationElement);
class IQRVConsolidationElement2 : public IQRVConsolidationElement {};
QRV_DECLARE_IID(IQRVConsolidationElement2, IID_IQRVConsolidationElement2);
class IQRVConsolidationElement3 : public IQRVConsolidationElement2 {};
QRV_DECLARE_IID(IQRVConsolidationElement3, IID_IQRVConsolidationElement3);
class IQRVConsolidationElement4 : public IQRVConsolidationElement3 {};
QRV_DECLARE_IID(IQRVConsolidationElement4, IID_IQRVConsolidationElement4);
class IQRVConsolidationElement5 : public IQRVConsolidationElement4 {};
QRV_DECLARE_IID(IQRVConsolidationElement5, IID_IQRVConsolidationElement5);

class IQRVCustomGroup : public IDispatch {};
QRV_DECLARE_IID(IQRVCustomGroup, IID_IQRVCustomGroup);
class IQRVCustomGroup2 : public IQRVCustomGroup {};
QRV_DECLARE_IID(IQRVCustomGroup2, IID_IQRVCustomGroup2);
class IQRVCustomGroup3 : public IQRVCustomGroup2 {};
QRV_DECLARE_IID(IQRVCustomGroup3, IID_IQRVCustomGroup3);

class IQRVExpression : public IDispatch {};
QRV_DECLARE_IID(IQRVExpression, IID_IQRVExpression);
class IQRVExpression2 : public IQRVExpression {};
QRV_DECLARE_IID(IQRVExpression2, IID_IQRVExpression2);

class IQRVFilter : public IDispatch {};
QRV_DECLARE_IID(IQRVFilter, IID_IQRVFilter);

class IQRVMetric : public IDispatch {};
QRV_DECLARE_IID(IQRVMetric, IID_IQRVMetric);
class IQRVMetric2 : public IQRVMetric {};
QRV_DECLARE_IID(IQRVMetric2, IID_IQRVMetric2);
class IQRVMetric3 : public IQRVMetric2 {};
QRV_DECLARE_IID(IQRVMetric3, IID_IQRVMetric3);
class IQRVMetric4 : public IQRVMetric3 {};
QRV_DECLARE_IID(IQRVMetric4, IID_IQRVMetric4);
class IQRVMetric5 : public IQRVMetric4 {};
QRV_DECLARE_IID(IQRVMetric5, IID_IQRVMetric5);
class IQRVMetric6 : public IQRVMetric5 {};
QRV_DECLARE_IID(IQRVMetric6, IID_IQRVMetric6);

class ICQRVAggMetric : public IUnknown {};
QRV_DECLARE_IID(ICQRVAggMetric, IID_ICQRVAggMetric);

class ICQRVConsolidation : public IUnknown {};
QRV_DECLARE_IID(ICQRVConsolidation, IID_ICQRVConsolidation);

class ICQRVConsolidationElement : public IUnknown {};
QRV_DECLARE_IID(ICQRVConsolidationElement, IID_ICQRVConsolidationElement);

class ICQRVCustomGroup : public IUnknown {};
QRV_DECLARE_IID(ICQRVCustomGroup, IID_ICQRVCustomGroup);

class ICQRVExpression : public IUnknown {};
QRV_DECLARE_IID(ICQRVExpression, IID_ICQRVExpression);

class ICQRVFilter : public IUnknown {};
QRV_DECLARE_IID(ICQRVFilter, IID_ICQRVFilter);

class ICQRVMetric : public IUnknown {};
QRV_DECLARE_IID(ICQRVMetric, IID_ICQRVMetric);

class ICQRVSegment : public IUnknown {};
QRV_DECLARE_IID(ICQRVSegment, IID_ICQRVSegment);
