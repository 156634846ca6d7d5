// Arguments and words of command lines that tests build from paths and
// texts, so that a blank, a quote or a backslash in them (a checkout or a
// temporary folder whose path holds a blank, say) reaches the program as one
// argument.
#pragma once

#include <string>

namespace zktest {

// text as one argument of a Windows command line, as the C runtime and
// CommandLineToArgvW read it back: in double quotes, a quote in it escaped
// with a backslash and the backslashes before a quote, or before the closing
// one, doubled. Not for the program name that starts a line, which is read
// without escapes (a path never holds a quote: "\"" + path + "\"" does).
std::string WindowsArgument(const std::string& text);

// text as one word of a POSIX shell command: in single quotes, each single
// quote in it written as '\''.
std::string ShellWord(const std::string& text);

}  // namespace zktest
