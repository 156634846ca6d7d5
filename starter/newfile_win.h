// The starter's files written anew (a downloaded archive, an unpacked
// program, the batch file): created for writing and written whole, through a
// write call that tests replace to produce a full disk.
#pragma once

#include <windows.h>

#include <type_traits>

#include "framework/cstring.h"
#include "framework/file.h"
#include "framework/seam.h"

static_assert(std::is_same<CString, CStringW>::value, "the starter works on wide strings (ZK_UNICODE_CSTRING)");

struct NewFileCalls {
  BOOL(WINAPI* writeFile)(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);
};

// The calls in use; the program never changes them.
NewFileCalls& NewFileCurrentCalls();
// The platform's own calls.
NewFileCalls NewFilePlatformCalls();
using ScopedNewFileCalls = ScopedCallsOverride<NewFileCalls, &NewFileCurrentCalls, &NewFilePlatformCalls>;

// Creates the file anew (an existing one is truncated) for writing; others
// may read it but not write it meanwhile. False when it cannot be created.
bool OpenNewFile(CFile& file, const CString& path);

// Writes all size bytes at the file's position through the table's
// writeFile; false when not all were written.
bool WriteAllBytes(CFile& file, const void* data, UINT size);
