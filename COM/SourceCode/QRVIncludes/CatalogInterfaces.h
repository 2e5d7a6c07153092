// The interfaces of the catalog family's classes beside the object-info ones, so
// that each class's interface map can name them now. Empty where the family does
// not serve their operations yet; numbered versions derive from one another, so
// that one implementation of the newest answers for every older one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CatalogIds.h"

class IQRVCatalog : public IDispatch {};
QRV_DECLARE_IID(IQRVCatalog, IID_IQRVCatalog);
class IQRVCatalog2 : public IQRVCatalog {};
QRV_DECLARE_IID(IQRVCatalog2, IID_IQRVCatalog2);
class IQRVCatalog3 : public IQRVCatalog2 {};
QRV_DECLARE_IID(IQRVCatalog3, IID_IQRVCatalog3);

class IQRVCatalogDefn : public IDispatch {};
QRV_DECLARE_IID(IQRVCatalogDefn, IID_IQRVCatalogDefn);
class IQRVCatalogDefn2 : public IQRVCatalogDefn {};
QRV_DECLARE_IID(IQRVCatalogDefn2, IID_IQRVCatalogDefn2);
class IQRVCatalogDefn3 : public IQRVCatalogDefn2 {};
QRV_DECLARE_IID(IQRVCatalogDefn3, IID_IQRVCatalogDefn3);
class IQRVCatalogDefn4 : public IQRVCatalogDefn3 {};
QRV_DECLARE_IID(IQRVCatalogDefn4, IID_IQRVCatalogDefn4);
class IQRVCatalogDefn5 : public IQRVCatalogDefn4 {};
QRV_DECLARE_IID(IQRVCatalogDefn5, IID_IQRVCatalogDefn5);

class IQRVColumn : public IDispatch {};
QRV_DECLARE_IID(IQRVColumn, IID_IQRVColumn);
class IQRVColumn2 : public IQRVColumn {};
QRV_DECLARE_IID(IQRVColumn2, IID_IQRVColumn2);
class IQRVColumn3 : public IQRVColumn2 {};
QRV_DECLARE_IID(IQRVColumn3, IID_IQRVColumn3);

class IQRVDBTable : public IDispatch {};
QRV_DECLARE_IID(IQRVDBTable, IID_IQRVDBTable);
class IQRVDBTable2 : public IQRVDBTable {};
QRV_DECLARE_IID(IQRVDBTable2, IID_IQRVDBTable2);
class IQRVDBTable3 : public IQRVDBTable2 {};
QRV_DECLARE_IID(IQRVDBTable3, IID_IQRVDBTable3);
class IQRVDBTable4 : public IQRVDBTable3 {};
QRV_DECLARE_IID(IQRVDBTable4, IID_IQRVDBTable4);
class IQRVDBTable5 : public IQRVDBTable4 {};
QRV_DECLARE_IID(IQRVDBTable5, IID_IQRVDBTable5);
class IQRVDBTable6 : public IQRVDBTable5 {};
QRV_DECLARE_IID(IQRVDBTable6, IID_IQRVDBTable6);
class IQRVDBTable7 : public IQRVDBTable6 {};
QRV_DECLARE_IID(IQRVDBTable7, IID_IQRVDBTable7);

class IQRVTableSource : public IDispatch {};
QRV_DECLARE_IID(IQRVTableSource, IID_IQRVTableSource);

class ICQRVCatalog : public IUnknown {};
QRV_DECLARE_IID(ICQRVCatalog, IID_ICQRVCatalog);

class ICQRVCatalogDefn : public IUnknown {};
QRV_DECLARE_IID(ICQRVCatalogDefn, IID_ICQRVCatalogDefn);

class ICQRVColumn : public IUnknown {};
QRV_DECLARE_IID(ICQRVColumn, IID_ICQRVColumn);

class ICQRVDbTable : public IUnknown {};
QRV_DECLARE_IID(ICQRVDbTable, IID_ICQRVDbTable);

class ICQRVTableSource : public IUnknown {};
QRV_DECLARE_IID(ICQRVTableSource, IID_ICQRVTableSource);
