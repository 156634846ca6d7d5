// Tests of the wizard's shared helpers on Windows: string-table texts and
// their formatting, the trace, message boxes (through the box seam and as
// real boxes read by the box watcher) and the file and folder helpers.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "_Common/zkcommonfunc_win.h"
#include "framework/winapp.h"
#include "tests/support/peer.h"
#include "tests/support/scratchfolder.h"

namespace {

// The test's string table (testdata/commonfunc/strings.rc), UTF-8.
const char kFormat[] = "파일 %s 의 크기는 %d 바이트입니다.";
// These constants are UTF-8 while the program loads ANSI texts, so every comparison goes through
// Utf8 first.
const char kConnectionFailed[] = "연결에 실패하였습니다.";
const char kErrorCaption[] = "오류";
const char kOnlyInProgram[] = "실행 파일에만 있습니다.";
const char kDefaultCaption[] = "게임 업데이트 마법사";
// Texts of the resource module without caption (testdata/commonfunc/nocaption.rc).
const char kModuleFormat[] = "모듈 %s %d";
// An id that neither string table holds, so every load of it fails.
const UINT kMissingId = 105;

// Each conversion is made in two passes, the first with no buffer to learn the length and the
// second to fill it, going from the source code page to UTF-16 and then on to the target code
// page.
std::string Convert(const std::string& text, UINT from, UINT to) {
  int n = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  n = WideCharToMultiByte(to, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(to, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
  return out;
}
std::string Utf8(const CStringA& ansi) { return Convert(ansi.Str(), CP_ACP, CP_UTF8); }
std::string Ansi(const char* utf8) { return Convert(utf8, CP_UTF8, CP_ACP); }

// The module that the tests make the resource-module override; none at start.
HMODULE g_override_module = nullptr;
// Installed as the resource-module override seam; while g_override_module is null there is no
// override and GetResourceInstance falls back to the framework's handle.
HINSTANCE OverrideModule() { return g_override_module; }

// Every test starts from the program's own string table, override and trace off.
class CommonFuncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    calls_.calls().resourceModuleOverride = OverrideModule;
  }
  // Reset runs before FreeLibrary so that the resource handle never still points at the library as
  // it is freed.
  void TearDown() override {
    Reset();
    if (module_) FreeLibrary(module_);
  }
  // Points the framework back at the executable's own table, drops the override and turns the
  // trace off, so no test sees what another left behind.
  static void Reset() {
    AfxSetResourceHandle(GetModuleHandleW(nullptr));
    g_override_module = nullptr;
    g_bDebugTraceEnabled = FALSE;
  }
  // Loads the no-caption library on first use and keeps it until TearDown; when loading fails,
  // EXPECT records the failure and the caller gets null.
  HMODULE NoCaptionModule() {
    if (!module_) module_ = LoadLibraryA((zktest::ProgramFolder() + "zkcommonfunc_nocaption.dll").c_str());
    EXPECT_NE(nullptr, module_);
    return module_;
  }

  ScopedZKCommonFuncCalls calls_;

 private:
  HMODULE module_ = nullptr;
};

using ResourceStringTest = CommonFuncTest;

TEST_F(ResourceStringTest, LoadsFromTheFrameworkModuleAndKeepsOutWhenMissing) {
  const struct {
    UINT id;
    const char* text;
  } cases[] = {{100, kFormat}, {101, kConnectionFailed}, {102, kErrorCaption}, {57300, kDefaultCaption}};
  for (const auto& c : cases) {
    // Starting from "stale" shows that a successful load replaces the old text.
    CStringA out("stale");
    EXPECT_TRUE(LoadResString(out, c.id)) << c.id;
    EXPECT_EQ(c.text, Utf8(out)) << c.id;
  }
  CStringA kept("kept");
  EXPECT_FALSE(LoadResString(kept, kMissingId));
  EXPECT_EQ("kept", kept.Str());
  // With no override set, the resource instance is the framework's handle.
  EXPECT_EQ(AfxGetResourceHandle(), GetResourceInstance());
}

// Id 100 comes from the override module, while 104 and 57300, which it lacks, fall back to the
// executable's table.
TEST_F(ResourceStringTest, OverrideModuleComesFirstThenTheFramework) {
  HMODULE module = NoCaptionModule();
  g_override_module = module;
  EXPECT_EQ(module, GetResourceInstance());
  const struct {
    UINT id;
    const char* text;
  } cases[] = {{100, kModuleFormat}, {104, kOnlyInProgram}, {57300, kDefaultCaption}};
  for (const auto& c : cases) {
    CStringA out;
    EXPECT_TRUE(LoadResString(out, c.id)) << c.id;
    EXPECT_EQ(c.text, Utf8(out)) << c.id;
  }
  CStringA kept("kept");
  EXPECT_FALSE(LoadResString(kept, kMissingId));
  EXPECT_EQ("kept", kept.Str());
}

TEST_F(ResourceStringTest, FormatUsesTheResourceInstanceOnly) {
  CStringA out;
  FormatResString(out, 100, "Quillan1.zip", 4096);
  EXPECT_EQ("파일 Quillan1.zip 의 크기는 4096 바이트입니다.", Utf8(out));

  g_override_module = NoCaptionModule();
  FormatResString(out, 100, "a", -1);
  EXPECT_EQ("모듈 a -1", Utf8(out));
  // Unlike LoadResString, formatting does not fall back to the framework.
  CStringA kept("kept");
  // Id 104 exists only in the executable, yet with the override set the result stays unchanged,
  // because formatting never falls back.
  FormatResString(kept, 104);
  EXPECT_EQ("kept", kept.Str());
  g_override_module = nullptr;
  FormatResString(kept, kMissingId, 1);
  EXPECT_EQ("kept", kept.Str());
}

// Id 103 formats to its argument alone, and the result holds at most 1023 bytes. With 600 two-byte
// characters (1200 bytes), a cut at 1023 would split the 512th character, so it stops at 1022;
// with one "x" in front, 1 + 511 × 2 = 1023 ends on a whole character.
TEST_F(ResourceStringTest, FormatCutsLongTextsToTheBufferAndKeepsWholeCharacters) {
  const std::string korean = Ansi("가");  // two bytes in code page 949
  // Guards against running under a single-byte code page, where the split cases would test
  // nothing.
  ASSERT_EQ(2u, korean.size());
  std::string doubles;
  for (int i = 0; i < 600; ++i) doubles += korean;
  const struct {
    std::string argument;
    std::string expected;
  } cases[] = {
      {std::string(3000, 'x'), std::string(1023, 'x')},
      {std::string(1023, 'y'), std::string(1023, 'y')},
      {std::string(1022, 'z'), std::string(1022, 'z')},
      {doubles, doubles.substr(0, 1022)},                 // 1023 would split a character
      {"x" + doubles, ("x" + doubles).substr(0, 1023)},  // here 1023 ends on a whole one
  };
  for (const auto& c : cases) {
    CStringA out;
    FormatResString(out, 103, c.argument.c_str());
    EXPECT_EQ(c.expected, out.Str()) << c.argument.size();
  }
}

// Collects what OutputDebugStringA raises for a debugger.
std::string g_debug_output;
// OutputDebugStringA raises DBG_PRINTEXCEPTION_C, whose second parameter points at the ANSI text.
// Returning EXCEPTION_CONTINUE_SEARCH lets the system finish handling it, so the call returns
// normally.
LONG CALLBACK CatchDebugOutput(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2) {
    g_debug_output += reinterpret_cast<const char*>(record->ExceptionInformation[1]);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

using DebugTraceTest = CommonFuncTest;

TEST_F(DebugTraceTest, WritesOnlyWhileTheSwitchIsOn) {
  // The first argument of 1 puts the handler ahead of any others, so it sees every trace.
  PVOID handler = AddVectoredExceptionHandler(1, CatchDebugOutput);
  ASSERT_NE(nullptr, handler);
  g_debug_output.clear();
  // Off, as the programs leave it: nothing written, the arguments not even
  // read (formatting this text pointer would fault).
  DebugTrace("added:  filename[%s]", reinterpret_cast<const char*>(16));
  EXPECT_EQ("", g_debug_output);

  // The global switch is read on each call, so turning it on takes effect at once.
  g_bDebugTraceEnabled = TRUE;
  DebugTrace("added:  filename[%s]  filehash[%s]", "Quillan1.exe", "AB12");
  EXPECT_EQ("added:  filename[Quillan1.exe]  filehash[AB12]", g_debug_output);  // no line end added
  g_debug_output.clear();
  // 5000 characters come out as 2047, the most the trace writes in one call.
  DebugTrace("%s", std::string(5000, 'x').c_str());
  EXPECT_EQ(std::string(2047, 'x'), g_debug_output);
  RemoveVectoredExceptionHandler(handler);
}

// What the box seam received.
struct SeenBox {
  HWND owner;
  std::string text, caption;
  UINT style;
} g_seen;

// Replaces MessageBoxA through the box seam. A null text or caption is recorded as "<null>", so a
// null passed on is visible, and it returns IDRETRY to show that the seam's answer is handed back
// to the caller.
int WINAPI RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  g_seen = {owner, text ? text : "<null>", caption ? caption : "<null>", style};
  return IDRETRY;
}

class MessageBoxSeamTest : public CommonFuncTest {
 protected:
  // The base SetUp runs first so the override seam is in place before the box seam is added.
  void SetUp() override {
    CommonFuncTest::SetUp();
    calls_.calls().messageBoxA = RecordBox;
    g_seen = {};
  }
};

// MB_SETFOREGROUND (0x10000) is added to every style: MB_OK gives 0x10000, MB_YESNO |
// MB_ICONQUESTION (0x24) gives 0x10024, and a style that already has it stays 0x10001. A null or
// empty caption becomes the default caption, string 57300.
TEST_F(MessageBoxSeamTest, CaptionStyleAndResult) {
  const HWND owner = reinterpret_cast<HWND>(0x5678);  // borrowed, never used as a window
  const struct {
    const char* caption;
    UINT style;
    const char* shown_caption;
    UINT shown_style;
  } cases[] = {
      {nullptr, MB_OK, kDefaultCaption, 0x10000},
      {"", MB_YESNO | MB_ICONQUESTION, kDefaultCaption, 0x10024},
      {"Caption", MB_ICONERROR, "Caption", 0x10010},
      {"Caption", MB_SETFOREGROUND | MB_OKCANCEL, "Caption", 0x10001},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IDRETRY, ShowMessageBox(owner, "text", c.caption, c.style));
    EXPECT_EQ(owner, g_seen.owner);
    EXPECT_EQ("text", g_seen.text);
    EXPECT_EQ(c.shown_caption, Utf8(CStringA(g_seen.caption.c_str())));
    EXPECT_EQ(c.shown_style, g_seen.style);
  }
  // The error boxes take the owner last and add the error icon.
  EXPECT_EQ(IDRETRY, ShowErrorBox("e", "c", owner));
  EXPECT_EQ(owner, g_seen.owner);
  EXPECT_EQ("e", g_seen.text);
  EXPECT_EQ("c", g_seen.caption);
  // 0x10010 is MB_ICONERROR together with MB_SETFOREGROUND, on plain MB_OK buttons.
  EXPECT_EQ(0x10010u, g_seen.style);
}

// A caption id that is missing, or 0, gives the default caption; a missing text id gives empty
// text, not an error.
TEST_F(MessageBoxSeamTest, TextsByIdMissingOnesStayEmpty) {
  const struct {
    UINT text_id, caption_id;
    const char* text;
    const char* caption;
  } cases[] = {
      {101, 102, kConnectionFailed, kErrorCaption},
      {101, kMissingId, kConnectionFailed, kDefaultCaption},
      {kMissingId, 0, "", kDefaultCaption},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IDRETRY, ShowMessageBoxById(nullptr, c.text_id, c.caption_id, MB_OKCANCEL));
    EXPECT_EQ(c.text, Utf8(CStringA(g_seen.text.c_str())));
    EXPECT_EQ(c.caption, Utf8(CStringA(g_seen.caption.c_str())));
    EXPECT_EQ(0x10001u, g_seen.style);
    EXPECT_EQ(IDRETRY, ShowErrorBoxById(c.text_id, c.caption_id, nullptr));
    EXPECT_EQ(c.text, Utf8(CStringA(g_seen.text.c_str())));
    EXPECT_EQ(c.caption, Utf8(CStringA(g_seen.caption.c_str())));
    EXPECT_EQ(0x10010u, g_seen.style);
  }
}

// The owner is resolved in order: an explicit owner wins, otherwise the application's main window,
// and null when there is no application object or no main window.
TEST_F(MessageBoxSeamTest, NoOwnerMeansTheMainWindowOfTheApplicationThread) {
  ShowErrorBox("t", "c", nullptr);
  EXPECT_EQ(nullptr, g_seen.owner);  // no application object
  CWinApp app;
  ShowErrorBox("t", "c", nullptr);
  EXPECT_EQ(nullptr, g_seen.owner);  // no main window
  CWnd window(reinterpret_cast<HWND>(0x1234));  // borrowed, never used as a window
  app.m_pMainWnd = &window;
  ShowErrorBox("t", "c", nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(0x1234), g_seen.owner);
  ShowErrorBox("t", "c", reinterpret_cast<HWND>(0x5678));
  EXPECT_EQ(reinterpret_cast<HWND>(0x5678), g_seen.owner);
  // A worker thread has no main window: its boxes have no owner.
  g_seen.owner = reinterpret_cast<HWND>(1);
  std::thread([] { ShowErrorBox("t", "c", nullptr); }).join();
  EXPECT_EQ(nullptr, g_seen.owner);
  // The window object is destroyed before app, so app's pointer to it is cleared first.
  app.m_pMainWnd = nullptr;
}

// Owners of the dialog boxes that the calling thread creates.
HWND g_box_owner;
// A per-thread CBT hook that sees each window as it is created. "#32770" is the dialog class
// message boxes use, and the owner is read from the creation parameters before the box appears.
LRESULT CALLBACK RecordBoxOwner(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    char name[16] = "";
    GetClassNameA(reinterpret_cast<HWND>(wparam), name, sizeof name);
    if (lstrcmpA(name, "#32770") == 0) g_box_owner = reinterpret_cast<CBT_CREATEWNDA*>(lparam)->lpcs->hwndParent;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

using RealMessageBoxTest = CommonFuncTest;

TEST_F(RealMessageBoxTest, CaptionsTextsAndResults) {
  // The watcher expects four boxes, presses a button on each, and Wait returns one CAPTION/TEXT
  // pair per box in the order they were shown.
  zktest::BoxWatch watch(4);
  // The box takes ANSI text, so the UTF-8 constant is converted first; the empty caption is
  // replaced by the default.
  EXPECT_EQ(IDOK, ShowMessageBox(nullptr, Ansi(kConnectionFailed).c_str(), "", MB_OK));
  EXPECT_EQ(IDOK, ShowErrorBoxById(101, 102, nullptr));
  // The watcher presses OK where there is one, else Cancel.
  EXPECT_EQ(IDOK, ShowMessageBoxById(nullptr, kMissingId, kMissingId, MB_OKCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(IDCANCEL, ShowMessageBox(nullptr, "retry?", "ZK", MB_RETRYCANCEL));
  // The third box shows empty text because its text id is missing.
  EXPECT_EQ(std::string("CAPTION:") + kDefaultCaption + "\nTEXT:" + kConnectionFailed + "\n" +
                "CAPTION:" + kErrorCaption + "\nTEXT:" + kConnectionFailed + "\n" +
                "CAPTION:" + kDefaultCaption + "\nTEXT:\n" +
                "CAPTION:ZK\nTEXT:retry?\n",
            watch.Wait());
}

TEST_F(RealMessageBoxTest, MissingCaptionStringGivesZKWizard) {
  // The framework handle itself is pointed at the module without a caption string, so when 57300
  // is missing the fixed caption ZKWizard is used; id 101 is then read from that module.
  AfxSetResourceHandle(NoCaptionModule());
  zktest::BoxWatch watch(2);
  ShowErrorBox("a", nullptr, nullptr);
  ShowMessageBoxById(nullptr, 101, kMissingId, MB_OK);
  EXPECT_EQ(std::string("CAPTION:ZKWizard\nTEXT:a\nCAPTION:ZKWizard\nTEXT:모듈의 연결 실패\n"), watch.Wait());
}

TEST_F(RealMessageBoxTest, MainWindowOwnsTheBox) {
  // A real window is needed because a real box is shown and its parent must exist.
  HWND main_window = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, main_window);
  CWinApp app;
  CWnd window(main_window);
  app.m_pMainWnd = &window;
  HHOOK hook = SetWindowsHookExA(WH_CBT, RecordBoxOwner, nullptr, GetCurrentThreadId());
  ASSERT_NE(nullptr, hook);
  g_box_owner = nullptr;
  zktest::BoxWatch watch(1);
  ShowErrorBox("owned", "c", nullptr);
  EXPECT_EQ("CAPTION:c\nTEXT:owned\n", watch.Wait());
  EXPECT_EQ(main_window, g_box_owner);
  // Unhooking, clearing the main-window pointer and only then destroying the window means nothing
  // is left holding a stale handle.
  UnhookWindowsHookEx(hook);
  app.m_pMainWnd = nullptr;
  DestroyWindow(main_window);
}

// A fresh folder of the test's own, holding one file.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty()) << "no folder of the test's own could be made";
    base_ = scratch_.path().string();
    file_ = base_ + "\\file.txt";
    // CREATE_NEW fails on an existing file, so the ASSERT also proves the folder started out
    // empty.
    HANDLE handle = CreateFileA(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    CloseHandle(handle);
  }
  static bool IsDirectory(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  static bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  zktest::ScratchFolder scratch_{"zkcommonfunc_"};
  std::string base_, file_;
};

// PathExists answers -1 for a folder, 1 for a file and 0 for anything missing, for a file name
// with a trailing backslash, for an empty path and for null.
TEST_F(FolderTest, PathExistsAndDirectoryExists) {
  char before[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, before);
  const struct {
    std::string path;
    int exists;
    BOOL directory;
  } cases[] = {
      {"C:\\", -1, TRUE},
      {base_, -1, TRUE},
      {base_ + "\\", -1, TRUE},
      {file_, 1, FALSE},
      {file_ + "\\", 0, FALSE},
      {base_ + "\\missing", 0, FALSE},
      {base_ + "\\missing\\", 0, FALSE},
      {"", 0, FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.exists, PathExists(c.path.c_str())) << c.path;
    EXPECT_EQ(c.directory, DirectoryExists(c.path.c_str())) << c.path;
  }
  EXPECT_EQ(0, PathExists(nullptr));
  EXPECT_FALSE(DirectoryExists(nullptr));
  // The current directory is compared before and after, to show the checks do not leave it moved.
  char after[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, after);
  EXPECT_STREQ(before, after);
}

TEST_F(FolderTest, CreatesTheMissingLevelsOfAChain) {
  // Level a exists beforehand, so only b and c are new; the trailing and repeated backslashes must
  // not add empty levels or make the call fail.
  ASSERT_TRUE(CreateDirectoryA((base_ + "\\a").c_str(), nullptr));
  const std::string chain = base_ + "\\a\\b\\c\\";
  EXPECT_TRUE(CreateDirectoryTree(chain.c_str()));
  EXPECT_TRUE(IsDirectory(base_ + "\\a\\b"));
  EXPECT_TRUE(IsDirectory(base_ + "\\a\\b\\c"));
  EXPECT_TRUE(CreateDirectoryTree(chain.c_str()));  // all there: TRUE at once
  EXPECT_TRUE(CreateDirectoryTree((base_ + "\\a\\b\\c\\\\\\").c_str()));

  // Forward slashes end a level too, also at the end of the path.
  EXPECT_TRUE(CreateDirectoryTree((base_ + "/d/e/").c_str()));
  EXPECT_TRUE(IsDirectory(base_ + "\\d\\e"));

  // Drives and an empty path count as done.
  for (const char* path : {"C:", "C:\\", "", "\\"}) EXPECT_TRUE(CreateDirectoryTree(path)) << path;
}

// A file standing where a level should be makes each call fail, and nothing is created below it.
TEST_F(FolderTest, AFileInTheWayFails) {
  EXPECT_FALSE(CreateDirectoryTree(file_.c_str()));
  EXPECT_FALSE(CreateDirectoryTree((file_ + "\\").c_str()));
  EXPECT_FALSE(CreateDirectoryTree((file_ + "\\sub\\deeper").c_str()));
  EXPECT_FALSE(Exists(file_ + "\\sub"));
  EXPECT_FALSE(IsDirectory(file_));
}

TEST_F(FolderTest, RelativePathsStartAtTheCurrentDirectory) {
  char before[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryA(base_.c_str()));
  // A relative chain is built from the current directory, which is put back before the final
  // check.
  EXPECT_TRUE(CreateDirectoryTree("rel\\x"));
  EXPECT_EQ(-1, PathExists("rel\\x"));
  SetCurrentDirectoryA(before);
  EXPECT_TRUE(IsDirectory(base_ + "\\rel\\x"));
}

}  // namespace
