// The platform's wide string: 4-byte wchar_t, drawing from a Buffer or the heap.
#pragma once

#include <string>

#include "KBase/Allocator.h"

namespace KBase {

typedef std::basic_string<wchar_t, std::char_traits<wchar_t>, Allocator<wchar_t>> String;

}  // namespace KBase
