// The context of one request of the server: its messages, who asks, the
// objects it works on and the settings of the job. The slot order is fixed.
#pragma once

#include "COM/Unknwn.h"

class IDispatch;
class IQRVMsg;
class IQRVUserRuntime;
class IQRVReportInstance;
class IQRVDocumentInstance;
class IQRVSchemaInstance;
class IQRVXMLContext;
class ICQRVReadMessage;
class ICQRVWriteMessage;
class ICQRVDatabaseManager;
class ICQRVRequestInstance;
class ICQRVDatamartReportInstance;
class ICQRVReportInstance;
class ICQRVSubscriptionInstance;
class ICQRVSubscriptionNotification;
class ICQRVUser;
namespace KRest {
class RESTRequestWrapper;
}

// Declared here by their underlying type so that this header stays light;
// their definitions must keep "int" as the underlying type.
enum EnumQRVApplicationType : int;
enum EnumQRVNetworkSerializationVersion : int;
enum EnumQRVImportDataType : int;
enum EnumQRVPelloryReconcileMode : int;

class ICQRVProcessContext : public IUnknown {
 public:
  virtual HRESULT get_ExecutionID(int* opExecID) = 0;
  virtual HRESULT put_ExecutionID(int iExecID) = 0;
  virtual HRESULT get_UserID(GUID* opUserID) = 0;
  virtual HRESULT get_ErrorMsg(IQRVMsg** oppMsg) = 0;
  virtual HRESULT get_Status(int* opStatus) = 0;
  virtual HRESULT put_Status(int iStatus) = 0;
  virtual HRESULT get_RequestMsg(IQRVMsg** oppMsg) = 0;
  virtual HRESULT get_OutputMsg(IQRVMsg** oppMsg) = 0;
  virtual HRESULT get_ReportInstance(IQRVReportInstance** oppInstance) = 0;
  virtual HRESULT put_ReportInstance(IQRVReportInstance* ipInstance) = 0;
  virtual HRESULT get_QRVDatabaseManager(ICQRVDatabaseManager** oppDBMgr) = 0;
  virtual HRESULT put_QRVDatabaseManager(ICQRVDatabaseManager* ipDBMgr) = 0;
  virtual HRESULT get_UserRuntime(IQRVUserRuntime** oppUserRuntime) = 0;
  virtual HRESULT put_UserRuntime(IQRVUserRuntime* ipUserRuntime) = 0;
  virtual HRESULT get_UserName(wchar_t** opUserName) = 0;
  virtual HRESULT get_UserLogFlag(int* opFlag) = 0;
  virtual HRESULT put_UserLogFlag(int iFlag) = 0;
  virtual HRESULT get_DocumentInstance(IQRVDocumentInstance** oppInstance) = 0;
  virtual HRESULT put_DocumentInstance(IQRVDocumentInstance* ipInstance) = 0;
  virtual HRESULT get_IsXMLRequest(short* opIsXML) = 0;
  virtual HRESULT put_IsXMLRequest(short iIsXML) = 0;
  virtual HRESULT get_InXMLNode(IDispatch** oppNode) = 0;
  virtual HRESULT put_InXMLNode(IDispatch* ipNode) = 0;
  virtual HRESULT get_OutXMLNode(IDispatch** oppNode) = 0;
  virtual HRESULT put_OutXMLNode(IDispatch* ipNode) = 0;
  virtual HRESULT get_ErrXMLNode(IDispatch** oppNode) = 0;
  virtual HRESULT put_ErrXMLNode(IDispatch* ipNode) = 0;
  virtual HRESULT get_OutXMLDoc(IDispatch** oppDoc) = 0;
  virtual HRESULT put_OutXMLDoc(IDispatch* ipDoc) = 0;
  virtual HRESULT get_ParentID(int* opParentID) = 0;
  virtual HRESULT put_ParentID(int iParentID) = 0;
  virtual HRESULT get_XMLContext(IQRVXMLContext** oppContext) = 0;
  virtual HRESULT put_XMLContext(IQRVXMLContext* ipContext) = 0;
  virtual HRESULT get_Description(wchar_t** opDescription) = 0;
  virtual HRESULT put_Description(wchar_t* ipDescription) = 0;
  virtual HRESULT get_MessageID(GUID* opMessageID) = 0;
  virtual HRESULT put_MessageID(GUID iMessageID) = 0;
  virtual HRESULT get_PromptAnswer(IDispatch** oppAnswer) = 0;
  virtual HRESULT put_PromptAnswer(IDispatch* ipAnswer) = 0;
  virtual HRESULT get_RequestInstance(ICQRVRequestInstance** oppInstance) = 0;
  virtual HRESULT put_RequestInstance(ICQRVRequestInstance* ipInstance) = 0;
  virtual HRESULT get_DatamartReportInstance(ICQRVDatamartReportInstance** oppInstance) = 0;
  virtual HRESULT put_DatamartReportInstance(ICQRVDatamartReportInstance* ipInstance) = 0;
  virtual HRESULT get_Flags(int* opFlags) = 0;
  virtual HRESULT put_Flags(int iFlags) = 0;
  virtual HRESULT get_RequestMessage(ICQRVReadMessage** oppMessage) = 0;
  virtual HRESULT get_ResultMessage(ICQRVWriteMessage** oppMessage) = 0;
  // Creates the error message from the request message when there is none yet.
  virtual HRESULT get_ErrorMessage(ICQRVWriteMessage** oppMessage) = 0;
  virtual HRESULT get_ClientBuildVersion(int* opBuild) = 0;
  virtual HRESULT get_ClientLocale(int* opLocale) = 0;
  virtual HRESULT get_NetworkSerializationVersion(EnumQRVNetworkSerializationVersion* opVersion) = 0;
  virtual HRESULT get_ClientType(EnumQRVApplicationType* opType) = 0;
  virtual HRESULT get_WorkingsetReportInstance(IQRVReportInstance** oppInstance) = 0;
  virtual HRESULT put_WorkingsetReportInstance(IQRVReportInstance* ipInstance) = 0;
  virtual HRESULT get_SubscriptionInstance(ICQRVSubscriptionInstance** oppInstance) = 0;
  virtual HRESULT put_SubscriptionInstance(ICQRVSubscriptionInstance* ipInstance) = 0;
  virtual HRESULT get_ChildSubscriptionInstance(ICQRVSubscriptionInstance** oppInstance) = 0;
  virtual HRESULT put_ChildSubscriptionInstance(ICQRVSubscriptionInstance* ipInstance) = 0;
  virtual HRESULT get_SubscriptionNotification(ICQRVSubscriptionNotification** oppNotification) = 0;
  virtual HRESULT put_SubscriptionNotification(ICQRVSubscriptionNotification* ipNotification) = 0;
  virtual HRESULT get_JobPriority(int* opPriority) = 0;
  virtual HRESULT put_JobPriority(int iPriority) = 0;
  virtual HRESULT get_JobPUPriority(int* opPriority) = 0;
  virtual HRESULT put_JobPUPriority(int iPriority) = 0;
  virtual HRESULT get_ViewMode(int* opViewMode) = 0;
  virtual HRESULT put_ViewMode(int iViewMode) = 0;
  virtual HRESULT get_ImportDataType(EnumQRVImportDataType* opType) = 0;
  virtual HRESULT put_ImportDataType(EnumQRVImportDataType iType) = 0;
  virtual HRESULT get_PhaseIndex(int* opPhaseIndex) = 0;
  virtual HRESULT put_PhaseIndex(int iPhaseIndex) = 0;
  virtual HRESULT get_SchemaInstance(IQRVSchemaInstance** oppInstance) = 0;
  virtual HRESULT put_SchemaInstance(IQRVSchemaInstance* ipInstance) = 0;
  virtual HRESULT put_IdentificationDocumentInstance(IQRVDocumentInstance* ipInstance) = 0;
  virtual HRESULT get_IdentificationDocumentInstance(IQRVDocumentInstance** oppInstance) = 0;
  virtual HRESULT put_IdentificationMessageID(GUID iMessageID) = 0;
  virtual HRESULT get_IdentificationMessageID(GUID* opMessageID) = 0;
  // Answers the stored gateway result code itself.
  virtual HRESULT get_GWRsltStatus() = 0;
  virtual HRESULT put_GWRsltStatus(int iStatus) = 0;
  virtual HRESULT put_JSONIncrementalSettings(const wchar_t* ipKey, unsigned int iStartRow, unsigned int iRowCount) = 0;
  virtual HRESULT get_JSONIncrementalSettings(const wchar_t* ipKey, unsigned int* opStartRow,
                                              unsigned int* opRowCount) = 0;
  virtual HRESULT put_SegmentItemsBinary(long long iSize, char* ipData) = 0;
  virtual HRESULT get_SegmentItemsBinary(int iTakeOverOption, long long* opSize, char** oppData) = 0;
  virtual HRESULT get_PromptRawAnswer(const GUID& irPromptID, wchar_t** opAnswer) = 0;
  virtual HRESULT get_JSONContext(IUnknown** oppContext) = 0;
  virtual HRESULT TakeoverJSONContext(IUnknown* ipContext) = 0;
  virtual HRESULT get_PelloryReconcileMode(EnumQRVPelloryReconcileMode* opMode) = 0;
  virtual HRESULT put_PelloryReconcileMode(EnumQRVPelloryReconcileMode iMode) = 0;
  virtual HRESULT get_PelloryUserGroup(ICQRVUser** oppUserGroup) = 0;
  virtual HRESULT put_PelloryUserGroup(ICQRVUser* ipUserGroup) = 0;
  virtual HRESULT put_IsFTPDeliveryJob(short iIsFTP) = 0;
  virtual HRESULT get_IsFTPDeliveryJob(short* opIsFTP) = 0;
  virtual HRESULT put_FTPDeviceIDArray(int iSize, const GUID* ipDeviceIDArray) = 0;
  virtual HRESULT get_FTPDeviceIDArraySize(int* opSize) = 0;
  virtual HRESULT get_FTPDeviceIDArray(int iSize, GUID* opDeviceIDArray) = 0;
  virtual HRESULT put_ClientBuildVersion(int iBuild) = 0;
  virtual HRESULT put_VerficationCode(wchar_t* ipCode) = 0;
  virtual HRESULT get_VerficationCode(wchar_t** opCode) = 0;
  virtual HRESULT get_CacheID(GUID* opCacheID) = 0;
  virtual HRESULT put_CacheID(GUID iCacheID) = 0;
  virtual HRESULT put_Respect2ndFactorAuth(short iRespect) = 0;
  virtual HRESULT get_Respect2ndFactorAuth(short* opRespect) = 0;
  virtual HRESULT put_TovinOrgID(wchar_t* ipOrgID) = 0;
  virtual HRESULT get_TovinOrgID(wchar_t** opOrgID) = 0;
  // Records a bare error entry; answers iErrCode in every case.
  virtual HRESULT SetError(HRESULT iErrCode, const char* ipModuleName) = 0;
  virtual HRESULT put_ServerLocaleSetting(int iLocale) = 0;
  virtual HRESULT get_ServerLocaleSetting(int* opLocale) = 0;
  virtual HRESULT get_SearchObjectReportInstance(ICQRVReportInstance** oppInstance) = 0;
  virtual void put_SearchObjectReportInstance(ICQRVReportInstance* ipInstance) = 0;
  virtual void put_ControlKey(wchar_t* ipKey) = 0;
  virtual HRESULT get_ControlKey(wchar_t** opKey) = 0;
  virtual HRESULT put_RESTRequest(KRest::RESTRequestWrapper* ipRequest) = 0;
  virtual HRESULT get_RESTRequest(KRest::RESTRequestWrapper** oppRequest) = 0;
  virtual HRESULT put_XMLCommandTag(wchar_t* ipTag) = 0;
  virtual HRESULT get_XMLCommandTag(wchar_t** opTag) = 0;
  virtual HRESULT put_LDAPObjectGUID(const GUID& irGuid) = 0;
  virtual HRESULT get_LDAPObjectGUID(GUID& orGuid) = 0;
  virtual HRESULT put_LDAPDN(wchar_t* ipDN) = 0;
  // The stored name itself (valid until the next put_LDAPDN), or null when empty.
  virtual const wchar_t* get_LDAPDN() = 0;
};
