// The download of one archive of the starter's, bounded in size and in time.
#pragma once

#include "framework/cstring.h"

// Downloads url into the file archivePath (created anew), within the bounds
// in use (g_downloadBounds): no redirect is followed, a body longer than an
// archive may be fails, and the whole download, from the connect to the last
// byte, ends by the deadline. Returns 0 or 5002-5005 of the shared error
// table; after a failure the file may hold part of the body.
int DownloadArchive(const CString& url, const CString& archivePath);
