// What one of the starter's archive downloads may cost, from the build settings.
#include "starter/downloadbounds.h"

#include "zksettings.h"

// Constant-initialized, so that the test build's replacements, made while
// statics are initialized, find the settings already in place.
StarterDownloadBounds g_downloadBounds = {ZK_STARTER_TRUSTED_DOWNLOAD_BASES, ZK_STARTER_MAX_ARCHIVE_BYTES,
                                          ZK_STARTER_DOWNLOAD_DEADLINE_S * 1000UL};
