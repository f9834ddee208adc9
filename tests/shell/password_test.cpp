// The password encoding.
#include <gtest/gtest.h>

#include <cstring>
#include <cctype>
#include <string>

#include "shell/password.h"

static std::string Encrypt(std::string text) {
  char buffer[64] = {};
  std::strncpy(buffer, text.c_str(), sizeof(buffer) - 1);
  ENCRYPT(buffer);
  return buffer;
}

TEST(Encrypt, WorkedExampleWithARefusedStep) {
  // By hand: forward pass "AB" -> 0x69 0x28; backward pass 0x28 -> 0x2A (the XOR
  // with the start value would give 0 and is refused), 0x69 -> 0x41.
  EXPECT_EQ(Encrypt("ab"), "A*");
  EXPECT_EQ(Encrypt("AB"), "A*");
}

TEST(Encrypt, EmptyAndOneCharacterTextsStayAsTyped) {
  EXPECT_EQ(Encrypt(""), "");
  EXPECT_EQ(Encrypt("a"), "a");
  EXPECT_EQ(Encrypt("="), "=");
}

TEST(Encrypt, LetterCaseNeverMattersAndOnlyTwentyCharactersCount) {
  EXPECT_EQ(Encrypt("Secret Word"), Encrypt("sEcReT wOrD"));
  std::string twenty = Encrypt("abcdefghijklmnopqrst");
  EXPECT_EQ(twenty.size(), 20u);
  EXPECT_EQ(Encrypt("abcdefghijklmnopqrstuvwxyz"), twenty);
  EXPECT_EQ(Encrypt("abcdefghijklmnopqrst"), twenty) << "the same text always encodes the same";
}

TEST(Encrypt, NeverProducesACodeThatWouldBreakAProfileLine) {
  unsigned seed = 12345;
  for (int round = 0; round < 2000; ++round) {
    char text[21];
    int n = 2 + round % 19;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      text[i] = static_cast<char>(0x21 + (seed >> 16) % 0x5E);  // printable ASCII
    }
    text[n] = 0;
    std::string before = text;
    ENCRYPT(text);
    ASSERT_EQ(std::strlen(text), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      unsigned char was = static_cast<unsigned char>(before[i]);
      bool refused = c <= 0x20 || c == '=' || c == '[' || c == ']' || (c >= 0x7F && c <= 0x90) ||
                     (c >= 0x93 && c <= 0x9F);
      // A refused code can only survive where the typed (upper-cased) character had it.
      if (refused) {
        EXPECT_EQ(c, static_cast<unsigned char>(std::toupper(was))) << before;
      }
    }
  }
}

TEST(Xorproc, RefusesBlanksControlsBracketsAndEquals) {
  struct Case {
    uint8_t value, ch, expected;
  } cases[] = {
      {0x2A, '*', '*'},   // would become 0x00
      {0x01, '!', '!'},   // would become 0x20, a blank
      {0x01, '<', '<'},   // would become "="
      {0x01, 'Z', 'Z'},   // would become "["
      {0x01, '\\', '\\'}, // would become "]"
      {0xFF, 0x70, 0x70}, // would become 0x8F
      {0xFF, 0x6E, 0x91}, // 0x91 is allowed
      {0x01, 'A', '@'},
      {0x00, 'A', 'A'},
  };
  for (const Case &c : cases) {
    uint8_t ch = c.ch;
    XORPROC(c.value, &ch);
    EXPECT_EQ(ch, c.expected) << "value " << int(c.value) << " char " << int(c.ch);
  }
}
