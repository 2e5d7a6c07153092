// The document definition class. Its definition comes with its family; until then it is
// the shell that serves its object type and answers its interfaces.
#pragma once

#include "QRVIncludes/DocumentDefinitionInterfaces.h"
#include "QRVIncludes/ids/LibraryIds.h"
#include "QRVObject/QRVObjectInfo.h"
#include "RefTracing/RefTracing.h"

// Stand-in for its family's class: type code, map, tracing, one default view; lacks the definition, forms, methods.
class CQRVDocumentDefinition : public CQRVObjectInfo,
                               public IDispatchImpl<IQRVDocumentDefinition7, &IID_IQRVDocumentDefinition7, &LIBID_QRVCOMMasterLib>,
                               public ICQRVDocumentDefinition {
 public:
  BEGIN_COM_MAP(CQRVDocumentDefinition)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDocumentDefinition, IQRVDocumentDefinition, IQRVDocumentDefinition7)
    COM_INTERFACE_ENTRY(ICQRVDocumentDefinition)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDocumentDefinition2, IQRVDocumentDefinition2, IQRVDocumentDefinition7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDocumentDefinition3, IQRVDocumentDefinition3, IQRVDocumentDefinition7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDocumentDefinition4, IQRVDocumentDefinition4, IQRVDocumentDefinition7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDocumentDefinition5, IQRVDocumentDefinition5, IQRVDocumentDefinition7)
    COM_INTERFACE_ENTRY2_IID(IID_IQRVDocumentDefinition6, IQRVDocumentDefinition6, IQRVDocumentDefinition7)
    COM_INTERFACE_ENTRY(IQRVDocumentDefinition7)
    COM_INTERFACE_ENTRY_CHAIN(CQRVObjectInfo)
  END_COM_MAP()

  explicit CQRVDocumentDefinition(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeDocumentDefinition, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVDocumentDefinition; }
  HRESULT CompleteReadDefinition() override { return EnsureDocumentWithDocumentView(true); }

  // A document always has a document view: a document without one gets the
  // default view (1024 by 768, density 0, orientation 2), with its default
  // name when asked. Answers the first failure, else S_OK.
  HRESULT EnsureDocumentWithDocumentView(bool iWithName) {
    if (mDocumentView.mExists) return S_OK;
    mDocumentView = DocumentView{true, 1024, 768, 0, 2, iWithName};
    return S_OK;
  }

  // Stand-in for the family's view collection: one view; lacks the layouts and the collection.
  struct DocumentView {
    bool mExists = false;
    int mWidth = 0;
    int mHeight = 0;
    int mDensity = 0;
    int mOrientation = 0;
    bool mHasDefaultName = false;
  };
  DocumentView mDocumentView;

  // Document definitions are traced: every add and release is reported before
  // the count changes.
  ULONG InternalAddRef() {
    LogReference(this, true, REF_TRACING_OBJ_DOCUMENT_DEFINITION);
    return CQRVObjectInfo::InternalAddRef();
  }
  ULONG InternalRelease() {
    LogReference(this, false, REF_TRACING_OBJ_DOCUMENT_DEFINITION);
    return CQRVObjectInfo::InternalRelease();
  }
};
