// The interfaces of the administration family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/AdminIds.h"

class IQRVDevice : public IDispatch {};
QRV_DECLARE_IID(IQRVDevice, IID_IQRVDevice);

class IQRVMonitor : public IDispatch {};
QRV_DECLARE_IID(IQRVMonitor, IID_IQRVMonitor);

class IQRVRequest : public IDispatch {};
QRV_DECLARE_IID(IQRVRequest, IID_IQRVRequest);
class IQRVRequest2 : public IQRVRequest {};
QRV_DECLARE_IID(IQRVRequest2, IID_IQRVRequest2);

class IQRVScheduleEvent : public IDispatch {};
QRV_DECLARE_IID(IQRVScheduleEvent, IID_IQRVScheduleEvent);

class IQRVScheduleObject : public IDispatch {};
QRV_DECLARE_IID(IQRVScheduleObject, IID_IQRVScheduleObject);

class IQRVScheduleTrigger : public IDispatch {};
QRV_DECLARE_IID(IQRVScheduleTrigger, IID_IQRVScheduleTrigger);

class IQRVTransmitter : public IDispatch {};
QRV_DECLARE_IID(IQRVTransmitter, IID_IQRVTransmitter);

class ICQRVDevice : public IUnknown {};
QRV_DECLARE_IID(ICQRVDevice, IID_ICQRVDevice);

class ICQRVMonitor : public IUnknown {};
QRV_DECLARE_IID(ICQRVMonitor, IID_ICQRVMonitor);

class ICQRVRequest : public IUnknown {};
QRV_DECLARE_IID(ICQRVRequest, IID_ICQRVRequest);

class ICQRVScheduleObject : public IUnknown {};
QRV_DECLARE_IID(ICQRVScheduleObject, IID_ICQRVScheduleObject);

class ICQRVScheduleTrigger : public IUnknown {};
QRV_DECLARE_IID(ICQRVScheduleTrigger, IID_ICQRVScheduleTrigger);

class ICQRVTransmitter : public IUnknown {};
QRV_DECLARE_IID(ICQRVTransmitter, IID_ICQRVTransmitter);
