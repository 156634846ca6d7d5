// Checks which addresses a web page may name as the starter's download base.
#include "starter/downloadbase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t kBases[] = L"http://dl.zkgames.test/web/ZKStarter/;http://Mirror.zkgames.test:8080/zk/";

TEST(DownloadBase, OnlyAddressesUnderATrustedBaseAreUsed) {
  struct Case {
    const wchar_t* url;
    bool trusted;
  } cases[] = {
      {L"http://dl.zkgames.test/web/ZKStarter/", true},
      {L"HTTP://DL.ZKGAMES.TEST/WEB/zkstarter/", true},  // A-Z compared ignoring case
      {L"http://mirror.zkgames.test:8080/zk/beta/", true},  // the second base, and a folder below it
      {L"http://dl.zkgames.test/web/ZKStarter", false},    // shorter than the base
      {L"http://dl.zkgames.test/web/", false},
      {L"http://evil.test/web/ZKStarter/", false},
      {L"http://dl.zkgames.test.evil.test/web/ZKStarter/", false},
      {L"http://mirror.zkgames.test:80800/zk/", false},
      {L"https://dl.zkgames.test/web/ZKStarter/", false},
      {L"", false},
      // Under a base, but not plain URL text (the rule's own cases are in
      // _Common/zkurltext_test.cpp): it could leave the base's folder, or make
      // "Pelto/" and the archive's name a query, and another file be fetched.
      {L"http://dl.zkgames.test/web/ZKStarter/../../evil/", false},
      {L"http://dl.zkgames.test/web/ZKStarter/list.php?file=", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTrustedDownloadBase(c.url, kBases), c.trusted) << c.url;
  }
}

// Each entry of the list counts up to its final "/", which ends the host and
// the port; entries that are no http folder are skipped.
TEST(DownloadBase, EachBaseCountsUpToItsFinalSlash) {
  struct Case {
    const wchar_t* bases;
    const wchar_t* url;
    bool trusted;
  } cases[] = {
      {L"http://dl.zkgames.test/", L"http://dl.zkgames.test/web/", true},
      {L"http://dl.zkgames.test/", L"http://dl.zkgames.test.evil.test/", false},
      {L"http://dl.zkgames.test/", L"http://dl.zkgames.test:8080/", false},
      {L"http://dl.zkgames.test:80/", L"http://dl.zkgames.test:80/web/", true},
      {L"http://dl.zkgames.test:80/", L"http://dl.zkgames.test:8080/", false},
      {L"http://dl.zkgames.test/web/", L"http://dl.zkgames.test/webx/", false},
      // Without the final "/" a base would admit other ports and hosts.
      {L"http://dl.zkgames.test:1", L"http://dl.zkgames.test:10/", false},
      {L"http://dl.zkgames.test", L"http://dl.zkgames.test.evil.test/", false},
      {L"ftp://dl.zkgames.test/", L"ftp://dl.zkgames.test/", false},
      {L"http://", L"http://evil.test/", false},
      {L"/", L"/x/", false},
      {L";;http://dl.zkgames.test/a/;", L"http://dl.zkgames.test/a/", true},  // empty entries skipped
      {L"", L"http://dl.zkgames.test/a/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTrustedDownloadBase(c.url, c.bases), c.trusted) << c.bases << L" " << c.url;
  }
}

}  // namespace
