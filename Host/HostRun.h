// The host's main job: load the component servers, create what they serve, unload them.
#pragma once

#include <cstdio>
#include <string>

// Loads the four libraries from irLibDir through the class registry, creates
// every class they serve by class id, reports each outcome on ipOut, then
// detaches and unloads them. Answers the number of failures (a class that is
// not served is not a failure).
int RunServedClasses(const std::string& irLibDir, std::FILE* ipOut);
