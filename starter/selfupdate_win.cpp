// The starter's self-update and the update wizard's download into the Windows folder.
#include "starter/selfupdate.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "_Common/errorcodes.h"
#include "_Common/fileversioninfo.h"
#include "_Common/zipreaderw.h"
#include "framework/file.h"
#include "starter/archivedownload_win.h"
#include "starter/downloadbase.h"
#include "starter/downloadbounds.h"
#include "starter/errormessages.h"
#include "starter/newfile_win.h"
#include "starter/resource_ids.h"
#include "starter/selfupdate_calls.h"
#include "starter/starterfiles.h"
#include "starter/updatebatch.h"
#include "starter/versiontext.h"
#include "zksettings.h"

SelfUpdateCalls SelfUpdatePlatformCalls() {
  return {GetACP, WideCharToMultiByte, MoveFileW, _wrename, WinExec};
}

SelfUpdateCalls& SelfUpdateCurrentCalls() {
  static SelfUpdateCalls calls = SelfUpdatePlatformCalls();
  return calls;
}

namespace {

// Code pages in which every character has its bytes: they refuse
// WC_NO_BEST_FIT_CHARS and a used-default flag, and only a lone surrogate
// cannot be converted, which WC_ERR_INVALID_CHARS turns into a failure.
bool EncodesEveryCharacter(UINT codePage) { return codePage == CP_UTF8 || codePage == 54936; }

}  // namespace

bool ToAnsiExactly(const std::wstring& text, std::string* ansi) {
  ansi->clear();
  if (text.empty()) return true;
  UINT codePage = SelfUpdateCurrentCalls().getAnsiCodePage();
  bool everyCharacter = EncodesEveryCharacter(codePage);
  DWORD flags = everyCharacter ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  LPBOOL usedDefaultFlag = everyCharacter ? nullptr : &usedDefault;
  int length = static_cast<int>(text.size());
  int n = SelfUpdateCurrentCalls().wideCharToMultiByte(codePage, flags, text.c_str(), length, nullptr, 0, nullptr,
                                                usedDefaultFlag);
  if (n <= 0 || usedDefault) return false;
  ansi->assign(static_cast<size_t>(n), '\0');
  int written = SelfUpdateCurrentCalls().wideCharToMultiByte(codePage, flags, text.c_str(), length, &(*ansi)[0], n, nullptr,
                                                      usedDefaultFlag);
  if (written == n && !usedDefault) return true;
  ansi->clear();
  return false;
}

namespace {

using starterfiles::kStarterName;
using starterfiles::kWizardName;
using starterfiles::kStarterFile;
using starterfiles::kWizardFile;
using starterfiles::kNewStarterFile;
using starterfiles::kOldStarterFile;
using starterfiles::kBatchFile;

const wchar_t kZip[] = L".zip";

CString ArchiveName(const wchar_t* program, const CString& version) {
  CString name(program);
  name += L"_";
  name += version;
  name += kZip;
  return name;
}

// The system's folder, ending in a backslash; empty when the system names none.
std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return L"";
  return std::wstring(folder) + L"\\";
}

// The batch file's bytes (ANSI, every line ended by CR LF), or false when the
// folder or a value cannot be written so that only the four commands run.
bool MakeBatchText(const std::wstring& systemFolder, const CString& folder, const CString& s, const CString& u,
                   const CString& p, std::string* text) {
  std::vector<std::wstring> lines;
  if (!BuildUpdateBatchLines(folder.Str(), systemFolder, s.Str(), u.Str(), p.Str(), &lines)) return false;
  text->clear();
  for (const std::wstring& line : lines) {
    std::string ansi;
    if (!ToAnsiExactly(line, &ansi)) return false;
    *text += ansi + "\r\n";
  }
  return true;
}

bool WriteWholeFile(const CString& path, const std::string& bytes) {
  CFile file;
  return OpenNewFile(file, path) && WriteAllBytes(file, bytes.data(), static_cast<UINT>(bytes.size()));
}

// The command line (ANSI) that runs the batch file through the system
// folder's interpreter, or false when it cannot be written exactly.
bool MakeBatchCommand(const std::wstring& systemFolder, const CString& folder, std::string* command) {
  std::wstring line;
  return BuildBatchCommandLine(systemFolder, folder.Str(), &line) && ToAnsiExactly(line, command);
}

// Runs the batch file's command line hidden, with the batch file's own folder
// (the Windows folder) as its current folder instead of the one this program
// was started from, which may hold anything. This program's own current
// folder is kept.
bool StartBatchFile(const CString& folder, const std::string& command) {
  wchar_t previous[MAX_PATH] = {};
  DWORD length = GetCurrentDirectoryW(MAX_PATH, previous);
  if (!SetCurrentDirectoryW(folder.GetString())) return false;
  bool started = SelfUpdateCurrentCalls().winExec(command.c_str(), SW_HIDE) > 31;
  if (length > 0 && length < MAX_PATH) SetCurrentDirectoryW(previous);
  return started;
}

// The zip reader's handle, closed when the owner goes.
class ZipHandle {
 public:
  explicit ZipHandle(const CString& path) : zip_(ZipReaderOpenFile(path.GetString())) {}
  ~ZipHandle() {
    if (zip_) ZipReaderClose(zip_);
  }
  ZipHandle(const ZipHandle&) = delete;
  ZipHandle& operator=(const ZipHandle&) = delete;
  ZipReaderHandle Get() const { return zip_; }

 private:
  ZipReaderHandle zip_;
};

// Unpacks entry index of the open archive into the open file in pieces; 0 when
// exactly the entry's size was written, 5009 for a failed write, 5006 when the
// archive turns out damaged or its pieces do not make up the entry's size (the
// file is then not the entry and must not replace the target).
int UnpackEntry(ZipReaderHandle zip, int index, const ZipEntryInfoW& entry, CFile& file) {
  // A size past the signed field could never be matched by what is written.
  if (entry.uncompressedSize < 0) return LauncherError::UPDATEWIZARD_CANT_OPEN_ZIP;
  const long long size = entry.uncompressedSize;
  std::vector<char> buffer(kZipReaderWidePieceLength);
  long long written = 0;
  for (;;) {
    int result = ZipReaderExtractToMemory(zip, index, buffer.data());
    // The end of the entry brings no new bytes: the buffer holds the last piece's.
    if (result == ZIPREADER_SUCCESS) return written == size ? 0 : LauncherError::UPDATEWIZARD_CANT_OPEN_ZIP;
    if (result != ZIPREADER_MORE_DATA) return LauncherError::UPDATEWIZARD_CANT_OPEN_ZIP;
    // Every piece but the entry's last fills the buffer; a piece once the
    // size is reached is more than the entry holds.
    long long piece = std::min<long long>(kZipReaderWidePieceLength, size - written);
    if (piece <= 0) return LauncherError::UPDATEWIZARD_CANT_OPEN_ZIP;
    if (!WriteAllBytes(file, buffer.data(), static_cast<UINT>(piece))) return LauncherError::UPDATEWIZARD_CANT_WRITE_WIZARDFILE;
    written += piece;
  }
}

}  // namespace

int ExtractArchiveEntry(const CString& folder, const CString& archivePath, const CString& entryName,
                        const CString& target) {
  ZipHandle zip(archivePath);
  if (!zip.Get()) return LauncherError::UPDATEWIZARD_CANT_OPEN_ZIP;
  int code = 0;
  int index = -1;
  ZipEntryInfoW entry = {};
  CString unpackPath = folder + L"_" + target;
  CString targetPath = folder + target;
  if (ZipReaderFindEntry(zip.Get(), entryName.GetString(), &index, &entry) != 0) {
    code = LauncherError::UPDATEWIZARD_CANT_FIND_ZIP_WIZARDFILE;
  } else if (entry.uncompressedSize > g_downloadBounds.maxArchiveBytes) {
    code = LauncherError::UPDATEWIZARD_CANT_OPEN_ZIP;  // a program of that size is no program of ours: the old one stays
  } else {
    CFile file;
    if (!OpenNewFile(file, unpackPath)) {
      code = LauncherError::UPDATEWIZARD_CANT_OPEN_WIZARDFILE;
    } else if ((code = UnpackEntry(zip.Get(), index, entry, file)) != 0) {
      file.Close();
      DeleteFileW(unpackPath.GetString());
    } else {
      SetFileTime(file.m_hFile, reinterpret_cast<const FILETIME*>(&entry.creationTime),
                reinterpret_cast<const FILETIME*>(&entry.accessTime),
                reinterpret_cast<const FILETIME*>(&entry.modificationTime));
      file.Close();
      DeleteFileW(targetPath.GetString());
      if (SelfUpdateCurrentCalls().renameFile(unpackPath.GetString(), targetPath.GetString()) != 0) code = LauncherError::UPDATEWIZARD_CANT_RENAME_WIZARDFILE;
      else SetFileAttributesW(targetPath.GetString(), FILE_ATTRIBUTE_NORMAL);
    }
  }
  return code;
}

bool IsUpdateNeeded(CString folder, CString fileName, CString requiredVersion) {
  CString path = folder + fileName;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path.GetString(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  FindClose(search);
  CFileVersionInfo info;
  info.LoadFromFile(path.GetString());  // without a version block the version stays 0.0.0.0
  std::wstring installed = FormatVersionText(info.FixedFileInfo.dwFileVersionMS, info.FixedFileInfo.dwFileVersionLS);
  return IsRequiredVersionNewer(requiredVersion.GetString(), installed.c_str());
}

int DownloadAndExtract(CString folder, CString archiveName, CString entryName, CString targetName,
                       CString customUpdateUrl) {
  // The web page names the base, and the archive becomes a program that runs
  // with this program's rights: only a base under a trusted one is used.
  bool trusted =
      !customUpdateUrl.IsEmpty() && IsTrustedDownloadBase(customUpdateUrl.Str(), g_downloadBounds.trustedBases);
  CString url = trusted ? customUpdateUrl : CString(ZK_STARTER_DOWNLOAD_BASE);
  url += L"Pelto/";
  url += archiveName;
  CString archivePath = folder + archiveName;
  int code = DownloadArchive(url, archivePath);
  if (code == 0) code = ExtractArchiveEntry(folder, archivePath, entryName, targetName);
  DeleteFileW(archivePath.GetString());
  return code;
}

bool UpdateStarter(CString folder, CString sVersion, CString uVersion, CString publish, CString customUpdateUrl) {
  const CString starter(kStarterFile);
  const CString newStarter(kNewStarterFile);
  const CString oldStarter(kOldStarterFile);
  const CString batchPath = folder + kBatchFile;
  // The version names the archive, and the batch file runs with this
  // program's rights: a version that is not plain, values from the web page
  // that the command interpreter would act on, and a system folder that
  // cannot be had or written safely (its taskkill and its cmd.exe are named
  // by their paths) end the update before anything is requested, written,
  // moved or deleted.
  const std::wstring systemFolder = SystemFolder();
  std::string batchText, batchCommand;
  if (!IsPlainVersionText(sVersion.Str()) ||
      !MakeBatchText(systemFolder, folder, sVersion, uVersion, publish, &batchText) ||
      !MakeBatchCommand(systemFolder, folder, &batchCommand)) {
    ShowErrorMessage(IDS_STARTER_UPDATE_FAILED);
    return false;
  }
  if (DownloadAndExtract(folder, ArchiveName(kStarterName, sVersion), starter, newStarter, customUpdateUrl) != 0) {
    ShowErrorMessage(IDS_STARTER_UPDATE_FAILED);
    return false;
  }
  // A served starter that still sorts below SVersion would, restarted by the
  // batch file, fetch itself again at every start and never reach the wizard.
  if (IsUpdateNeeded(folder, newStarter, sVersion)) {
    DeleteFileW((folder + newStarter).GetString());
    ShowErrorMessage(IDS_STARTER_UPDATE_FAILED);
    return false;
  }
  DeleteFileW((folder + oldStarter).GetString());
  if (!SelfUpdateCurrentCalls().moveFile((folder + starter).GetString(), (folder + oldStarter).GetString()) ||
      !SelfUpdateCurrentCalls().moveFile((folder + newStarter).GetString(), (folder + starter).GetString())) {
    ShowErrorMessage(IDS_STARTER_UPDATE_FAILED);
    return false;
  }
  if (!WriteWholeFile(batchPath, batchText) || !StartBatchFile(folder, batchCommand)) {
    // Nobody would restart the starter: take the new file out again so that
    // the caller puts the old one back and goes on with it.
    DeleteFileW(batchPath.GetString());
    DeleteFileW((folder + starter).GetString());
    ShowErrorMessage(IDS_STARTER_UPDATE_FAILED);
    return false;
  }
  return true;
}

bool UpdateWizardIfNeeded(CString folder, CString uVersion, CString customUpdateUrl) {
  const CString wizard(kWizardFile);
  if (!IsUpdateNeeded(folder, wizard, uVersion)) return true;
  // The version names the archive that is written and deleted here.
  if (!IsPlainVersionText(uVersion.Str()) ||
      DownloadAndExtract(folder, ArchiveName(kWizardName, uVersion), wizard, wizard, customUpdateUrl) != 0) {
    ShowErrorMessage(IDS_WIZARD_UPDATE_FAILED);
    return false;
  }
  return true;
}
