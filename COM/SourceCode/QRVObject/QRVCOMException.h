// The failure of creating or inserting an embedded member while a stream is
// read: it carries the code, which the container's header reader answers.
#pragma once

#include "COM/ComBase.h"
#include "KBase/Message.h"

class QRVCOMException : public KBase::Message {
 public:
  explicit QRVCOMException(HRESULT iResultCode) noexcept : mResultCode(iResultCode) {}
  HRESULT GetResultCode() const noexcept { return mResultCode; }
  const wchar_t* GetMessage() const noexcept override { return L""; }

 private:
  HRESULT mResultCode;
};
