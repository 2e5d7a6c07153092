// Reference tracing: classes whose references are hard to follow report each
// add and release of a reference. Nothing is recorded until a recorder is
// installed, and then every report reaches it.
#pragma once

// The kinds of traced objects.
enum RefTracingObjectKind : int {
  REF_TRACING_OBJ_DOCUMENT_DEFINITION = 2,
};

namespace KRefTracing {

// Receives one report: the object, true for an add and false for a release,
// the object's kind. Called on the reporting thread.
using Recorder = void (*)(void* ipContext, const void* ipObject, bool iAdd, int iKind);

// Installs the recorder with its context; null turns tracing off.
void SetRecorder(Recorder ipRecorder, void* ipContext);

}  // namespace KRefTracing

// Reports an add (iAdd true) or a release of a reference on the object.
void LogReference(const void* ipObject, bool iAdd, int iKind);
