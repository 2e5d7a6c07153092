// Language ids of the process (the log) and of the calling thread (the user
// whose request the thread serves).
#pragma once

#include <cstdint>

typedef uint16_t LANGID;

namespace KResource {

inline constexpr LANGID kDefaultLanguageID = 1033;

// 1033 unless the environment variable QRV_LANGUAGE names another id
// (decimal, or hexadecimal with "0x").
LANGID GetProcessLanguageID();
// 0 restores the default.
void SetProcessLanguageID(LANGID iLanguage);

// The thread's own language, or the process language when it has none.
LANGID GetThreadLanguageID();
// 0 drops the thread's own language.
void SetThreadLanguageID(LANGID iLanguage);

}  // namespace KResource
