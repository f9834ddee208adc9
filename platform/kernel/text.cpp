// Text helpers with Windows-1252 case rules: AnsiUpper, AnsiLower, lstrcmpi, and
// the folding that the profile files, resource names and library names share.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"

namespace plat {

unsigned char upper_1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

unsigned char lower_1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper_1252(static_cast<unsigned char>(a[i])) != upper_1252(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

int copy_truncated(std::string_view text, LPSTR out, int size) {
  if (!out || size <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

namespace {

// A pointer whose high word is zero carries one character in its low byte, as
// Windows allows; the converted character comes back the same way.
template <unsigned char (*Convert)(unsigned char)>
LPSTR convert(LPSTR text) {
  if (IS_INTRESOURCE(text)) {
    auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(text) & 0xFF);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(Convert(c)));
  }
  for (char *p = text; *p; ++p) *p = static_cast<char>(Convert(static_cast<unsigned char>(*p)));
  return text;
}

}  // namespace
}  // namespace plat

LPSTR AnsiUpper(LPSTR text) { return plat::convert<plat::upper_1252>(text); }

LPSTR AnsiLower(LPSTR text) { return plat::convert<plat::lower_1252>(text); }

// Compares the upper-case forms byte by byte; a null pointer counts as "".
int lstrcmpi(LPCSTR a, LPCSTR b) {
  const auto *x = reinterpret_cast<const unsigned char *>(a ? a : "");
  const auto *y = reinterpret_cast<const unsigned char *>(b ? b : "");
  for (;; ++x, ++y) {
    int d = static_cast<int>(plat::upper_1252(*x)) - static_cast<int>(plat::upper_1252(*y));
    if (d != 0) return d < 0 ? -1 : 1;
    if (*x == 0) return 0;
  }
}
