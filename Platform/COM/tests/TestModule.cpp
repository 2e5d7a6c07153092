// The module object of the test executable.
#include "TestClasses.h"

CComModule _Module;

std::vector<std::string> gEvents;
