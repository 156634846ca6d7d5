// What one of the starter's archive downloads may cost: the bases it trusts,
// the largest archive and entry, and the deadline.
#pragma once

// What a download may cost, from the build settings. The program never
// changes them; the starter's test build shortens them, so that a scenario
// needs neither the whole deadline nor the whole size.
struct StarterDownloadBounds {
  const wchar_t* trustedBases;  // the bases a CustomUpdateURL must begin with, joined by ";"
  long long maxArchiveBytes;    // the largest archive read, and the largest entry unpacked
  unsigned long deadlineMs;     // the longest time one archive's download may take
};

// The bounds in use.
extern StarterDownloadBounds g_downloadBounds;
