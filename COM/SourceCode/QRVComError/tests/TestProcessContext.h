// A process context for tests: reference counted, holding an error message
// (or none, or a failure to answer); every other slot answers E_NOTIMPL.
#pragma once

#include <atomic>

#include "QRVIncludes/ICQRVMessage.h"
#include "QRVIncludes/ICQRVProcessContext.h"

class TestProcessContext final : public ICQRVProcessContext {
 public:
  // Holds a reference on the message (null: the context has none).
  explicit TestProcessContext(ICQRVWriteMessage* ipErrorMessage, HRESULT iErrorMessageResult = S_OK)
      : mpErrorMessage(ipErrorMessage), mErrorMessageResult(iErrorMessageResult) {
    if (mpErrorMessage) mpErrorMessage->AddRef();
  }

  HRESULT QueryInterface(REFIID iIID, void** oppObject) override {
    if (!oppObject) return E_POINTER;
    *oppObject = nullptr;
    if (!InlineIsEqualGUID(iIID, IID_IUnknown)) return E_NOINTERFACE;
    *oppObject = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++mRefCount; }
  ULONG Release() override {
    const ULONG count = --mRefCount;
    if (count == 0) delete this;
    return count;
  }
  ULONG RefCount() const { return mRefCount; }

  HRESULT get_ErrorMessage(ICQRVWriteMessage** oppMessage) override {
    if (!oppMessage) return E_POINTER;
    *oppMessage = mpErrorMessage;
    if (mpErrorMessage) mpErrorMessage->AddRef();
    return mErrorMessageResult;
  }

  HRESULT get_ExecutionID(int*) override { return E_NOTIMPL; }
  HRESULT put_ExecutionID(int) override { return E_NOTIMPL; }
  HRESULT get_UserID(GUID*) override { return E_NOTIMPL; }
  HRESULT get_ErrorMsg(IQRVMsg**) override { return E_NOTIMPL; }
  HRESULT get_Status(int*) override { return E_NOTIMPL; }
  HRESULT put_Status(int) override { return E_NOTIMPL; }
  HRESULT get_RequestMsg(IQRVMsg**) override { return E_NOTIMPL; }
  HRESULT get_OutputMsg(IQRVMsg**) override { return E_NOTIMPL; }
  HRESULT get_ReportInstance(IQRVReportInstance**) override { return E_NOTIMPL; }
  HRESULT put_ReportInstance(IQRVReportInstance*) override { return E_NOTIMPL; }
  HRESULT get_QRVDatabaseManager(ICQRVDatabaseManager**) override { return E_NOTIMPL; }
  HRESULT put_QRVDatabaseManager(ICQRVDatabaseManager*) override { return E_NOTIMPL; }
  HRESULT get_UserRuntime(IQRVUserRuntime**) override { return E_NOTIMPL; }
  HRESULT put_UserRuntime(IQRVUserRuntime*) override { return E_NOTIMPL; }
  HRESULT get_UserName(wchar_t**) override { return E_NOTIMPL; }
  HRESULT get_UserLogFlag(int*) override { return E_NOTIMPL; }
  HRESULT put_UserLogFlag(int) override { return E_NOTIMPL; }
  HRESULT get_DocumentInstance(IQRVDocumentInstance**) override { return E_NOTIMPL; }
  HRESULT put_DocumentInstance(IQRVDocumentInstance*) override { return E_NOTIMPL; }
  HRESULT get_IsXMLRequest(short*) override { return E_NOTIMPL; }
  HRESULT put_IsXMLRequest(short) override { return E_NOTIMPL; }
  HRESULT get_InXMLNode(IDispatch**) override { return E_NOTIMPL; }
  HRESULT put_InXMLNode(IDispatch*) override { return E_NOTIMPL; }
  HRESULT get_OutXMLNode(IDispatch**) override { return E_NOTIMPL; }
  HRESULT put_OutXMLNode(IDispatch*) override { return E_NOTIMPL; }
  HRESULT get_ErrXMLNode(IDispatch**) override { return E_NOTIMPL; }
  HRESULT put_ErrXMLNode(IDispatch*) override { return E_NOTIMPL; }
  HRESULT get_OutXMLDoc(IDispatch**) override { return E_NOTIMPL; }
  HRESULT put_OutXMLDoc(IDispatch*) override { return E_NOTIMPL; }
  HRESULT get_ParentID(int*) override { return E_NOTIMPL; }
  HRESULT put_ParentID(int) override { return E_NOTIMPL; }
  HRESULT get_XMLContext(IQRVXMLContext**) override { return E_NOTIMPL; }
  HRESULT put_XMLContext(IQRVXMLContext*) override { return E_NOTIMPL; }
  HRESULT get_Description(wchar_t**) override { return E_NOTIMPL; }
  HRESULT put_Description(wchar_t*) override { return E_NOTIMPL; }
  HRESULT get_MessageID(GUID*) override { return E_NOTIMPL; }
  HRESULT put_MessageID(GUID) override { return E_NOTIMPL; }
  HRESULT get_PromptAnswer(IDispatch**) override { return E_NOTIMPL; }
  HRESULT put_PromptAnswer(IDispatch*) override { return E_NOTIMPL; }
  HRESULT get_RequestInstance(ICQRVRequestInstance**) override { return E_NOTIMPL; }
  HRESULT put_RequestInstance(ICQRVRequestInstance*) override { return E_NOTIMPL; }
  HRESULT get_DatamartReportInstance(ICQRVDatamartReportInstance**) override { return E_NOTIMPL; }
  HRESULT put_DatamartReportInstance(ICQRVDatamartReportInstance*) override { return E_NOTIMPL; }
  HRESULT get_Flags(int*) override { return E_NOTIMPL; }
  HRESULT put_Flags(int) override { return E_NOTIMPL; }
  HRESULT get_RequestMessage(ICQRVReadMessage**) override { return E_NOTIMPL; }
  HRESULT get_ResultMessage(ICQRVWriteMessage**) override { return E_NOTIMPL; }
  HRESULT get_ClientBuildVersion(int*) override { return E_NOTIMPL; }
  HRESULT get_ClientLocale(int*) override { return E_NOTIMPL; }
  HRESULT get_NetworkSerializationVersion(EnumQRVNetworkSerializationVersion*) override { return E_NOTIMPL; }
  HRESULT get_ClientType(EnumQRVApplicationType*) override { return E_NOTIMPL; }
  HRESULT get_WorkingsetReportInstance(IQRVReportInstance**) override { return E_NOTIMPL; }
  HRESULT put_WorkingsetReportInstance(IQRVReportInstance*) override { return E_NOTIMPL; }
  HRESULT get_SubscriptionInstance(ICQRVSubscriptionInstance**) override { return E_NOTIMPL; }
  HRESULT put_SubscriptionInstance(ICQRVSubscriptionInstance*) override { return E_NOTIMPL; }
  HRESULT get_ChildSubscriptionInstance(ICQRVSubscriptionInstance**) override { return E_NOTIMPL; }
  HRESULT put_ChildSubscriptionInstance(ICQRVSubscriptionInstance*) override { return E_NOTIMPL; }
  HRESULT get_SubscriptionNotification(ICQRVSubscriptionNotification**) override { return E_NOTIMPL; }
  HRESULT put_SubscriptionNotification(ICQRVSubscriptionNotification*) override { return E_NOTIMPL; }
  HRESULT get_JobPriority(int*) override { return E_NOTIMPL; }
  HRESULT put_JobPriority(int) override { return E_NOTIMPL; }
  HRESULT get_JobPUPriority(int*) override { return E_NOTIMPL; }
  HRESULT put_JobPUPriority(int) override { return E_NOTIMPL; }
  HRESULT get_ViewMode(int*) override { return E_NOTIMPL; }
  HRESULT put_ViewMode(int) override { return E_NOTIMPL; }
  HRESULT get_ImportDataType(EnumQRVImportDataType*) override { return E_NOTIMPL; }
  HRESULT put_ImportDataType(EnumQRVImportDataType) override { return E_NOTIMPL; }
  HRESULT get_PhaseIndex(int*) override { return E_NOTIMPL; }
  HRESULT put_PhaseIndex(int) override { return E_NOTIMPL; }
  HRESULT get_SchemaInstance(IQRVSchemaInstance**) override { return E_NOTIMPL; }
  HRESULT put_SchemaInstance(IQRVSchemaInstance*) override { return E_NOTIMPL; }
  HRESULT put_IdentificationDocumentInstance(IQRVDocumentInstance*) override { return E_NOTIMPL; }
  HRESULT get_IdentificationDocumentInstance(IQRVDocumentInstance**) override { return E_NOTIMPL; }
  HRESULT put_IdentificationMessageID(GUID) override { return E_NOTIMPL; }
  HRESULT get_IdentificationMessageID(GUID*) override { return E_NOTIMPL; }
  HRESULT get_GWRsltStatus() override { return E_NOTIMPL; }
  HRESULT put_GWRsltStatus(int) override { return E_NOTIMPL; }
  HRESULT put_JSONIncrementalSettings(const wchar_t*, unsigned int, unsigned int) override { return E_NOTIMPL; }
  HRESULT get_JSONIncrementalSettings(const wchar_t*, unsigned int*, unsigned int*) override { return E_NOTIMPL; }
  HRESULT put_SegmentItemsBinary(long long, char*) override { return E_NOTIMPL; }
  HRESULT get_SegmentItemsBinary(int, long long*, char**) override { return E_NOTIMPL; }
  HRESULT get_PromptRawAnswer(const GUID&, wchar_t**) override { return E_NOTIMPL; }
  HRESULT get_JSONContext(IUnknown**) override { return E_NOTIMPL; }
  HRESULT TakeoverJSONContext(IUnknown*) override { return E_NOTIMPL; }
  HRESULT get_PelloryReconcileMode(EnumQRVPelloryReconcileMode*) override { return E_NOTIMPL; }
  HRESULT put_PelloryReconcileMode(EnumQRVPelloryReconcileMode) override { return E_NOTIMPL; }
  HRESULT get_PelloryUserGroup(ICQRVUser**) override { return E_NOTIMPL; }
  HRESULT put_PelloryUserGroup(ICQRVUser*) override { return E_NOTIMPL; }
  HRESULT put_IsFTPDeliveryJob(short) override { return E_NOTIMPL; }
  HRESULT get_IsFTPDeliveryJob(short*) override { return E_NOTIMPL; }
  HRESULT put_FTPDeviceIDArray(int, const GUID*) override { return E_NOTIMPL; }
  HRESULT get_FTPDeviceIDArraySize(int*) override { return E_NOTIMPL; }
  HRESULT get_FTPDeviceIDArray(int, GUID*) override { return E_NOTIMPL; }
  HRESULT put_ClientBuildVersion(int) override { return E_NOTIMPL; }
  HRESULT put_VerficationCode(wchar_t*) override { return E_NOTIMPL; }
  HRESULT get_VerficationCode(wchar_t**) override { return E_NOTIMPL; }
  HRESULT get_CacheID(GUID*) override { return E_NOTIMPL; }
  HRESULT put_CacheID(GUID) override { return E_NOTIMPL; }
  HRESULT put_Respect2ndFactorAuth(short) override { return E_NOTIMPL; }
  HRESULT get_Respect2ndFactorAuth(short*) override { return E_NOTIMPL; }
  HRESULT put_TovinOrgID(wchar_t*) override { return E_NOTIMPL; }
  HRESULT get_TovinOrgID(wchar_t**) override { return E_NOTIMPL; }
  HRESULT SetError(HRESULT, const char*) override { return E_NOTIMPL; }
  HRESULT put_ServerLocaleSetting(int) override { return E_NOTIMPL; }
  HRESULT get_ServerLocaleSetting(int*) override { return E_NOTIMPL; }
  HRESULT get_SearchObjectReportInstance(ICQRVReportInstance**) override { return E_NOTIMPL; }
  void put_SearchObjectReportInstance(ICQRVReportInstance*) override {}
  void put_ControlKey(wchar_t*) override {}
  HRESULT get_ControlKey(wchar_t**) override { return E_NOTIMPL; }
  HRESULT put_RESTRequest(KRest::RESTRequestWrapper*) override { return E_NOTIMPL; }
  HRESULT get_RESTRequest(KRest::RESTRequestWrapper**) override { return E_NOTIMPL; }
  HRESULT put_XMLCommandTag(wchar_t*) override { return E_NOTIMPL; }
  HRESULT get_XMLCommandTag(wchar_t**) override { return E_NOTIMPL; }
  HRESULT put_LDAPObjectGUID(const GUID&) override { return E_NOTIMPL; }
  HRESULT get_LDAPObjectGUID(GUID&) override { return E_NOTIMPL; }
  HRESULT put_LDAPDN(wchar_t*) override { return E_NOTIMPL; }
  const wchar_t* get_LDAPDN() override { return nullptr; }

 private:
  ~TestProcessContext() {
    if (mpErrorMessage) mpErrorMessage->Release();
  }

  std::atomic<ULONG> mRefCount{1};
  ICQRVWriteMessage* mpErrorMessage;
  HRESULT mErrorMessageResult;
};
