// Tests of the framework's URL splitter in both text widths.
#include "framework/interneturl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SplitCase {
  const char* url;
  bool ok;
  unsigned long service;
  const char* server;
  unsigned short port;
  const char* object;
};

const SplitCase kCases[] = {
    {"http://example.test/web/a.zip", true, AFX_INET_SERVICE_HTTP, "example.test", 80, "/web/a.zip"},
    {"HTTP://Example.test:8080/x?y=1", true, AFX_INET_SERVICE_HTTP, "Example.test", 8080, "/x?y=1"},
    {"http://127.0.0.1:20400", true, AFX_INET_SERVICE_HTTP, "127.0.0.1", 20400, "/"},
    {"http://host?q=1", true, AFX_INET_SERVICE_HTTP, "host", 80, "/?q=1"},
    {"http://host/page#part", true, AFX_INET_SERVICE_HTTP, "host", 80, "/page"},
    {"http://user:secret@host:81/p", true, AFX_INET_SERVICE_HTTP, "host", 81, "/p"},
    {"http://[::1]:8081/p", true, AFX_INET_SERVICE_HTTP, "::1", 8081, "/p"},
    {"http://[::1]/p", true, AFX_INET_SERVICE_HTTP, "::1", 80, "/p"},
    {"https://secure.test/a", true, AFX_INET_SERVICE_HTTPS, "secure.test", 443, "/a"},
    {"ftp://files.test/a", true, AFX_INET_SERVICE_FTP, "files.test", 21, "/a"},
    {"gopher://old.test/", true, AFX_INET_SERVICE_GOPHER, "old.test", 70, "/"},
    {"httpx://odd.test/", true, AFX_INET_SERVICE_UNK, "odd.test", 0, "/"},
    {"http://host:65535/", true, AFX_INET_SERVICE_HTTP, "host", 65535, "/"},
    {"http://host:/", false, 0, "", 0, ""},
    {"http://host:0/", false, 0, "", 0, ""},
    {"http://host:65536/", false, 0, "", 0, ""},
    {"http://host:8x/", false, 0, "", 0, ""},
    {"http:///path", false, 0, "", 0, ""},
    {"http://[::1/p", false, 0, "", 0, ""},
    {"example.test/a", false, 0, "", 0, ""},
    {"://host/a", false, 0, "", 0, ""},
    {"", false, 0, "", 0, ""},
    {"http://host/a b", false, 0, "", 0, ""},
    {"http://host/a\r\nX-Injected: 1", false, 0, "", 0, ""},
    {"http://host/a\tb", false, 0, "", 0, ""},
};

TEST(SplitUrl, TableOfAddressesInBothWidths) {
  for (const SplitCase& c : kCases) {
    SCOPED_TRACE(c.url);
    zkframework::UrlParts<char> narrow;
    ASSERT_EQ(zkframework::SplitUrl(c.url, narrow), c.ok);
    std::wstring wide_url(c.url, c.url + std::string(c.url).size());
    zkframework::UrlParts<wchar_t> wide;
    ASSERT_EQ(zkframework::SplitUrl(wide_url.c_str(), wide), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(narrow.service, c.service);
    EXPECT_EQ(narrow.server, c.server);
    EXPECT_EQ(narrow.port, c.port);
    EXPECT_EQ(narrow.object, c.object);
    EXPECT_EQ(wide.service, c.service);
    EXPECT_EQ(wide.server, std::wstring(c.server, c.server + std::string(c.server).size()));
    EXPECT_EQ(wide.port, c.port);
    EXPECT_EQ(wide.object, std::wstring(c.object, c.object + std::string(c.object).size()));
  }
}

TEST(SplitUrl, NullAndEightBitTexts) {
  zkframework::UrlParts<char> parts;
  EXPECT_FALSE(zkframework::SplitUrl(static_cast<const char*>(nullptr), parts));
  // Bytes of a double-byte code page pass through the object unchanged.
  ASSERT_TRUE(zkframework::SplitUrl("http://h/\xB0\xD4\xC0\xD3.zip", parts));
  EXPECT_EQ(parts.object, "/\xB0\xD4\xC0\xD3.zip");
}

TEST(AfxParseURL, FillsFrameworkStringsAndLeavesThemOnFailure) {
  unsigned long service = 99;
  CStringA server("old"), object("old");
  unsigned short port = 7;
  EXPECT_FALSE(AfxParseURL("not a url", service, server, object, port));
  EXPECT_EQ(service, 99u);
  EXPECT_STREQ(server, "old");
  EXPECT_EQ(port, 7);

  ASSERT_TRUE(AfxParseURL("http://h.test:81/a/b.htm", service, server, object, port));
  EXPECT_EQ(service, AFX_INET_SERVICE_HTTP);
  EXPECT_STREQ(server, "h.test");
  EXPECT_STREQ(object, "/a/b.htm");
  EXPECT_EQ(port, 81);

  CStringW wide_server, wide_object;
  ASSERT_TRUE(AfxParseURL(L"http://w.test/x", service, wide_server, wide_object, port));
  EXPECT_STREQ(wide_server, L"w.test");
  EXPECT_STREQ(wide_object, L"/x");
  EXPECT_EQ(port, 80);
}

}  // namespace
