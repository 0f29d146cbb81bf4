#pragma once
// The program's command line, split into arguments the way the platform's run time does it.

#include <string>
#include <string_view>
#include <vector>

// Splits at blanks (any character up to and including the space), with double quotes
// honoured: a quoted part may hold blanks and the quotes themselves are dropped. The program
// name is the first element, as the platform gives it.
std::vector<std::string> SplitCommandLine(std::string_view CommandLine);
