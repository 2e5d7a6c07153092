// A process-wide journal in which platform initialisers note when they come
// up and go down, so that tests can check the order across libraries.
#pragma once

#include <string>
#include <vector>

namespace KBase {

// Appends iWhat while a journal is open; otherwise costs one relaxed atomic load.
void LifecycleJournalRecord(const char* iWhat);
// Opens an empty journal (discarding one still open).
void LifecycleJournalOpen();
// Closes the journal and answers what was recorded, in order.
std::vector<std::string> LifecycleJournalClose();

}  // namespace KBase
