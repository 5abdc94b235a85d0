// What the engine's error messages show of their inputs.
#include <gtest/gtest.h>

#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Image.h"

namespace {

using namespace engine;

TEST(ErrorTest, ControlCharactersFromInputsAreEscaped) {
  // The zero byte case needs its explicit length of 8 (3 + 1 + 4), since a string built from the
  // bare literal would end at the zero.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain 'text', ünïcode", "plain 'text', ünïcode"},
      {"two\nlines\tand\r", "two\\nlines\\tand\\r"},
      {"\x1b[2Jclear", "\\x1b[2Jclear"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Printable(c.in), c.out);
    // The message escapes the same input to the same text, and its own quotes stay as they are.
    EXPECT_EQ(std::string(Error("no object '" + c.in + "'").what()), "no object '" + c.out + "'");
  }
  EXPECT_EQ(Printable("abcdef", 3), "abc...");
  // In UTF-8 é takes two bytes, so a limit of 2 falls in its middle and the cut moves back to 1.
  EXPECT_EQ(Printable("aé", 2), "a...") << "never cut inside a character";
}

TEST(ErrorTest, TypeNamesAreReadable) {
  Harness h;
  GameObject& o = h.engine().CreateObject("Plain");
  try {
    o.RequireComponent<Image>();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "object 'Plain' has no component engine::Image");
  }
}

}  // namespace
