#include "KResource/MessageTemplate.h"

namespace KResource {

MessageTemplate::MessageTemplate(const char* ipText) : mText(ipText ? ipText : "") {}

MessageTemplate GetMessageTemplate(const char* ipText) { return MessageTemplate(ipText); }

}  // namespace KResource
