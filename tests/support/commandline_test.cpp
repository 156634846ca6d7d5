// Tests of the command-line helpers against the readers they write for: the
// shell natively, the Windows command-line reader under Wine.
#include "tests/support/commandline.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Texts that a reader would split, unquote or take for its own syntax.
const char* const kTexts[] = {
    "plain",
    "",
    "two words",
    "tab\there",
    "C:\\s p\\clone\\runparam_receiver.exe",
    "\"C:\\s p\\clone\\runparam_receiver.exe\"",
    "folder\\",
    "folder with blank\\\\",
    "a\\\"b",
    "a\\\\\"b c",
    "it's",
    "$HOME `id` *.txt ; | &",
    "-n",
};

#ifdef _WIN32
TEST(WindowsArgument, CommandLineToArgvReadsBackEachTextAsOneArgument) {
  for (const char* text : kTexts) {
    const std::string line = "program.exe " + zktest::WindowsArgument(text) + " next";
    const std::wstring wide(line.begin(), line.end());
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(wide.c_str(), &count);
    ASSERT_NE(arguments, nullptr) << line;
    ASSERT_EQ(count, 3) << line;
    const std::wstring read = arguments[1], after = arguments[2];
    LocalFree(arguments);
    EXPECT_EQ(std::string(read.begin(), read.end()), text) << line;
    EXPECT_TRUE(after == L"next") << line;
  }
}
#else
TEST(ShellWord, TheShellReadsBackEachTextAsOneWord) {
  for (const char* text : kTexts) {
    const std::string command = "printf '%s|' " + zktest::ShellWord(text) + " next";
    FILE* shell = popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr) << command;
    std::string output;
    char buffer[256];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, shell)) > 0;) output.append(buffer, got);
    EXPECT_EQ(pclose(shell), 0) << command;
    EXPECT_EQ(output, std::string(text) + "|next|") << command;
  }
}
#endif

}  // namespace
