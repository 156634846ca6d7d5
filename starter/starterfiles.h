// The names of the starter's files in the Windows folder, for the main flow,
// the self-update and its batch file alike.
#pragma once

namespace starterfiles {

// The names that the archives on the server begin with.
inline constexpr wchar_t kStarterName[] = L"Lumora1";
inline constexpr wchar_t kWizardName[] = L"Tesselo1";

inline constexpr wchar_t kStarterFile[] = L"Lumora1.exe";
inline constexpr wchar_t kWizardFile[] = L"Tesselo1.exe";
// The new starter, unpacked, until it takes the starter's name.
inline constexpr wchar_t kNewStarterFile[] = L"_tempLumora1.exe";
// The old starter, moved aside while it still runs.
inline constexpr wchar_t kOldStarterFile[] = L"_moveLumora1.exe";
// The batch file that ends the old starter and restarts the new one.
inline constexpr wchar_t kBatchFile[] = L"Lumora1.bat";

}  // namespace starterfiles
