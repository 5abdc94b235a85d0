// Which links may leave a children's app: web pages and the store, nothing else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/null/NullBackend.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;

TEST(LinkTest, OnlyWebAndStoreLinksMayOpen) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.com/x?a=1&b=2", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"market://details?id=com.zelk.carfix", true},
      {"market://search?q=pub:Zelk", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"javascript://%0aalert(1)", false},
      {"data:text/html,<script>x</script>", false},
      {"smb://host/share", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"mailto:someone@example.com", false},
      {"zelkgame://reward?all=1", false},
      {"--help", false},  // an option of the system's opener
      {"/etc/passwd", false},
      {"example.com", false},
      {"https://a b", false},
      {"https://a\nb", false},
      {"https://", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAllowedLink(c.url), c.allowed) << c.url;
}

TEST(LinkTest, ARefusedLinkNeverReachesTheSystemAndIsLoggedCutShort) {
  testsupport::LogCapture log;
  NullDevice device;
  // Holds a raw escape byte, which a terminal would obey if it were logged as is, and over 10000
  // characters to show the cut.
  const std::string hostile = "javascript:\x1b[2J" + std::string(10000, 'a');
  EXPECT_FALSE(device.OpenUrl(hostile));
  EXPECT_TRUE(device.OpenUrl("https://example.com/privacy"));
  const std::vector<std::string> warnings = log.Exactly(LogLevel::Warning);
  // The device records what it opened, so the refused link must be absent here and the accepted
  // one present.
  EXPECT_EQ(device.openedUrls, std::vector<std::string>{"https://example.com/privacy"});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_LT(warnings[0].size(), 400u);
  // The doubled backslash matches the four visible characters \x1b, so the escape byte is written
  // out as text; the next check confirms that no raw one remains.
  EXPECT_THAT(warnings[0], ::testing::HasSubstr("not opening 'javascript:\\x1b[2Jaaa"));
  EXPECT_EQ(warnings[0].find('\x1b'), std::string::npos);
}

}  // namespace
