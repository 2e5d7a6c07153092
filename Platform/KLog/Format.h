// Manipulators for message formatters.
#pragma once

namespace KResource {
class MessageFormatter;
}

namespace KLog::Format {

// Integers after it are written as 8 upper-case hex digits (codes, masks).
void WideHex(KResource::MessageFormatter& irFormatter);

}  // namespace KLog::Format
