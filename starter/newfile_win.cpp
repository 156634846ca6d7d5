// The starter's files written anew: created for writing and written whole.
#include "starter/newfile_win.h"

NewFileCalls NewFilePlatformCalls() { return {WriteFile}; }

NewFileCalls& NewFileCurrentCalls() {
  // Built once from the platform calls on first use; tests replace entries of this same table, so
  // each later WriteAllBytes goes through the replacement.
  static NewFileCalls calls = NewFilePlatformCalls();
  return calls;
}

bool OpenNewFile(CFile& file, const CString& path) {
  return file.Open(path.GetString(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite) != FALSE;
}

bool WriteAllBytes(CFile& file, const void* data, UINT size) {
  DWORD written = 0;
  // A write reported as done that wrote fewer bytes, 5 of 10 say, still yields false.
  return NewFileCurrentCalls().writeFile(file.m_hFile, data, size, &written, nullptr) && written == size;
}
