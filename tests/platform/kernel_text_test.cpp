// Windows-1252 case rules of AnsiUpper, AnsiLower and lstrcmpi.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/kernel/kernel.h"

TEST(AnsiText, CaseRulesOf1252) {
  struct Pair {
    unsigned char lower, upper;
  } pairs[] = {{'a', 'A'}, {'z', 'Z'}, {0xE0, 0xC0}, {0xF6, 0xD6}, {0xF8, 0xD8}, {0xFE, 0xDE},
               {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
  for (const Pair &p : pairs) {
    char s[2] = {static_cast<char>(p.lower), 0};
    EXPECT_EQ(static_cast<unsigned char>(*AnsiUpper(s)), p.upper) << int(p.lower);
    EXPECT_EQ(static_cast<unsigned char>(*AnsiLower(s)), p.lower) << int(p.upper);
  }
  // Characters without a case partner stay: the signs, sharp s, digits, 0x9B/0x8B.
  std::string same = "\xF7\xD7\xDF\xB5" "09[]@`{}\x8B\x9B\x80";
  std::string s = same;
  EXPECT_EQ(AnsiUpper(s.data()), s.data());
  EXPECT_EQ(s, same);
  EXPECT_EQ(std::string(AnsiLower(s.data())), same);

  // A pointer with a zero high word carries one character.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(uintptr_t{0xE9}))), 0xC9u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AnsiLower(reinterpret_cast<LPSTR>(uintptr_t{'Q'}))), uintptr_t{'q'});
}

TEST(AnsiText, CompareWithoutCase) {
  EXPECT_EQ(lstrcmpi("Password\xE9", "PASSWORD\xC9"), 0);
  EXPECT_EQ(lstrcmpi("\xFF", "\x9F"), 0);
  EXPECT_LT(lstrcmpi("abc", "ABD"), 0);
  EXPECT_GT(lstrcmpi("abcd", "ABC"), 0);
  EXPECT_LT(lstrcmpi("", "a"), 0);
  EXPECT_GT(lstrcmpi("\xE0", "z"), 0) << "bytes compare unsigned";
  EXPECT_EQ(lstrcmpi(nullptr, ""), 0);
}
