// The character rule of the texts that follow a trusted root, in both widths:
// the narrow form over ANSI bytes, the wide one over UTF-16 code units.
#include "_Common/zkurltext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Every character that may stand in such a text, written out rather than
// derived from ranges: printable ASCII without "\", "%", "@", "#" and "?".
const char kPlainCharacters[] =
    " !\"$&'()*+,-./0123456789:;<=>ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{|}~";

bool IsListed(unsigned long unit, ZKUrlQuery query) {
  if (unit == '?') return query == ZKUrlQuery::kAllowed;
  for (const char* c = kPlainCharacters; *c; ++c) {
    if (static_cast<unsigned char>(*c) == unit) return true;
  }
  return false;
}

std::string Hex(unsigned long unit) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%04lX", unit);
  return text;
}

// One width's call: the narrow form takes a NUL-terminated text, the wide
// form a string with its length.
bool Plain(const std::string& text, ZKUrlQuery query) { return IsPlainUrlText(text.c_str(), query); }
bool Plain(const std::wstring& text, ZKUrlQuery query) { return IsPlainUrlText(text, query); }

// The same units in either width; values up to 0xFF fit both.
template <typename Unit>
std::basic_string<Unit> Units(const std::string& bytes) {
  std::basic_string<Unit> text;
  for (char c : bytes) text.push_back(static_cast<Unit>(static_cast<unsigned char>(c)));
  return text;
}

template <typename Unit>
class UrlTextTest : public ::testing::Test {};
using Widths = ::testing::Types<char, wchar_t>;
TYPED_TEST_SUITE(UrlTextTest, Widths);

// Each byte, or each UTF-16 unit, between two letters, alone and at either
// end: it passes exactly when the list above holds it. A control character
// refused only below 0x1F, 0x7F let through, or a wide unit judged by its low
// byte (0xFF2E would be ".") would show here. The narrow form ends at a NUL,
// so 0x00 is the wide form's alone (see below).
TYPED_TEST(UrlTextTest, EachCharacterPassesExactlyWhenListed) {
  using Unit = TypeParam;
  const unsigned long last = sizeof(Unit) == 1 ? 0xFF : 0xFFFF;
  const struct {
    const char* before;
    const char* after;
    const char* where;
  } places[] = {{"a", "b", "in the middle"}, {"", "b", "at the start"}, {"a", "", "at the end"}, {"", "", "alone"}};
  for (ZKUrlQuery query : {ZKUrlQuery::kRefused, ZKUrlQuery::kAllowed}) {
    for (unsigned long unit = 1; unit <= last; ++unit) {
      const bool listed = IsListed(unit, query);
      for (const auto& place : places) {
        const std::basic_string<Unit> text =
            Units<Unit>(place.before) + static_cast<Unit>(unit) + Units<Unit>(place.after);
        EXPECT_EQ(Plain(text, query), listed)
            << Hex(unit) << " " << place.where
            << (query == ZKUrlQuery::kAllowed ? ", query allowed" : ", query refused");
      }
    }
  }
}

// Texts as they follow a root: what could leave the root's folder or server,
// or name another file, once WinINet or the server has decoded or split it.
TYPED_TEST(UrlTextTest, TextsThatCouldLeaveTheRootAreRefused) {
  using Unit = TypeParam;
  struct Case {
    const char* text;
    bool plain;
  } cases[] = {
      {"", true},
      {"Quillan1.zip", true},
      {"sub/Quillan1_1,0,0,5-a~b.zip", true},
      {"web/ZKStarter/a-b_c.~/", true},
      // A lone dot leads nowhere; two side by side lead to the parent folder,
      // wherever they stand, the very end included.
      {".", true},
      {"./a/./b.", true},
      {". ./.x/x./", true},
      {"..", false},
      {"../evil/", false},
      {"a/../../evil/x.zip", false},
      {"a/..", false},
      {"a..", false},
      {"...", false},
      {"..\\evil\\x.zip", false},
      {"\\evil.test/x.zip", false},
      // Decoded by the server into "../", "/" or anything else.
      {"%2e%2e/evil/", false},
      {"%2F", false},
      // Before "@" a server name becomes a user name.
      {"@evil.test/x.zip", false},
      // Header lines of one's own.
      {"x.zip\r\nHost: evil.test", false},
      // Never sent: what follows "#" does not count, so "x.txt#.htm" would
      // fetch x.txt both as a patch script and as its hash list.
      {"x.zip#", false},
      {"x.txt#.htm", false},
      {"#", false},
  };
  for (ZKUrlQuery query : {ZKUrlQuery::kRefused, ZKUrlQuery::kAllowed}) {
    for (const Case& c : cases) {
      EXPECT_EQ(Plain(Units<Unit>(c.text), query), c.plain)
          << c.text << (query == ZKUrlQuery::kAllowed ? " (query allowed)" : " (query refused)");
    }
  }
}

// A query makes the names that follow the text part of it, and another file
// be fetched; the patch script's own address may carry one.
TYPED_TEST(UrlTextTest, AQueryPassesOnlyWhereAllowed) {
  using Unit = TypeParam;
  for (const char* text : {"list.php?file=", "?", "CorvaliseAvatar.htm?v=20240101&game=1"}) {
    EXPECT_FALSE(Plain(Units<Unit>(text), ZKUrlQuery::kRefused)) << text;
    EXPECT_TRUE(Plain(Units<Unit>(text), ZKUrlQuery::kAllowed)) << text;
  }
  // Whatever else the query holds is held to the same rule.
  EXPECT_FALSE(Plain(Units<Unit>("x.htm?a=../b"), ZKUrlQuery::kAllowed));
  EXPECT_FALSE(Plain(Units<Unit>("x.htm?a=%2e"), ZKUrlQuery::kAllowed));
}

// Bytes of the ANSI code page 949: every byte of a double-byte character
// lies above 0x7E, so Korean text is refused whole, and with it the
// full-width look-alikes that a best-fit conversion turns back into ASCII.
TEST(UrlTextNarrow, DoubleByteCharactersAreRefused) {
  struct Case {
    const char* text;
    const char* what;
  } cases[] = {
      {"\xA3\xAE\xA3\xAE\xA3\xAFx.zip", "full-width \"../\""},
      {"\xA1\xA5\xA3\xAF", "two-dot leader and full-width \"/\""},
      {"\xA3\xAE\xA3\xAE\xA1\xAC", "full-width \"..\" and \"\\\""},
      {"\xC7\xD1.zip", "a Korean syllable"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IsPlainUrlText(c.text, ZKUrlQuery::kAllowed)) << c.what;
  }
  EXPECT_FALSE(IsPlainUrlText(static_cast<const char*>(nullptr), ZKUrlQuery::kAllowed));
}

// The look-alikes as the web page's code page 949 decodes them (A3AE, A1A5,
// A3AF, A1AC, A3A5), which a best-fit conversion to ANSI makes ".", "..",
// "/", "\" and "%" again; and a NUL inside the string, a unit of its own,
// where the system calls that take the address would end it.
TEST(UrlTextWide, LookAlikesAndNulAreRefused) {
  struct Case {
    std::wstring text;
    const char* what;
  } cases[] = {
      {L"\uFF0E\uFF0E\uFF0Fevil/", "full-width \"../\""},
      {L"\u2025\uFF0Fevil/", "two-dot leader and full-width \"/\""},
      {L"\uFF0E\uFF0E\uFF3Cevil/", "full-width \"..\" and \"\\\""},
      {L"\uFF052e\uFF052e/evil/", "full-width \"%\""},
      {L"\xD83D\xDE00", "a surrogate pair"},
      {std::wstring(L"x\0/", 3), "a NUL inside"},
      {std::wstring(1, L'\0'), "a lone NUL"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IsPlainUrlText(c.text, ZKUrlQuery::kAllowed)) << c.what;
  }
}

}  // namespace
