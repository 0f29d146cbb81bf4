/*
 * Splits a command line into arguments at blanks, and a double quote switches a quoted state on or
 * off wherever it appears.
 */
#include "command_line.h"

namespace {
bool IsBlank(char C) {
    return static_cast<unsigned char>(C) <= ' ';
}
}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view CommandLine) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (true) {
        while (i < CommandLine.size() && IsBlank(CommandLine[i])) {
            ++i;
        }
        if (i >= CommandLine.size()) {
            break;
        }
        std::string argument;
        bool quoted = false;
        // A quote may toggle mid-argument, so a"b c"d gives one argument, ab cd; an unclosed quote
        // runs to the end of the line.
        for (; i < CommandLine.size() && (quoted || !IsBlank(CommandLine[i])); ++i) {
            if (CommandLine[i] == '"') {
                quoted = !quoted;
            } else {
                argument += CommandLine[i];
            }
        }
        // Pushed even when empty, so a lone pair of quotes still counts as one argument.
        arguments.push_back(std::move(argument));
    }
    return arguments;
}
