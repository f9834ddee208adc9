// Small TIFF files written byte by byte for the format library tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fmttest {

inline void put16(std::string &s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v);
  s[at + 1] = static_cast<char>(v >> 8);
}
inline void put32(std::string &s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}
inline void put32be(std::string &s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

struct Tag {
  uint16_t tag, type;
  uint32_t count, value;
};

// A little-endian TIFF: the directory right after the header, then `data`; a
// value of kData stands for the offset of `data`.
constexpr uint32_t kData = 0xFFFFFFFF;
inline std::string tiff(const std::vector<Tag> &tags, const std::string &data) {
  std::string s = std::string("II*\0", 4) + std::string(4, '\0');
  put32(s, 4, 8);
  const uint32_t data_at = static_cast<uint32_t>(8 + 2 + 12 * tags.size() + 4);
  s += std::string(2, '\0');
  put16(s, 8, static_cast<uint32_t>(tags.size()));
  for (const Tag &t : tags) {
    std::string e(12, '\0');
    put16(e, 0, t.tag);
    put16(e, 2, t.type);
    put32(e, 4, t.count);
    uint32_t v = t.value == kData ? data_at : t.value;
    if (t.type == 3 && t.count == 1) {
      put16(e, 8, v);
    } else {
      put32(e, 8, v);
    }
    s += e;
  }
  s += std::string(4, '\0');
  return s + data;
}

// An 8 x 4 grey picture, uncompressed, in one strip, with `extra` entries added
// (and `drop` left out).
inline std::string grey_tiff(std::vector<Tag> extra = {}, uint16_t drop = 0, uint32_t width = 8, uint32_t height = 4,
                      uint32_t compression = 1, std::string data = std::string(32, '\x80')) {
  std::vector<Tag> tags = {{256, 3, 1, width}, {257, 3, 1, height}, {258, 3, 1, 8}, {259, 3, 1, compression},
                           {262, 3, 1, 1},     {273, 4, 1, kData},  {277, 3, 1, 1}, {278, 3, 1, height},
                           {279, 4, 1, static_cast<uint32_t>(data.size())}};
  std::vector<Tag> out;
  for (const Tag &t : tags) {
    if (t.tag != drop) out.push_back(t);
  }
  out.insert(out.end(), extra.begin(), extra.end());
  return tiff(out, data);
}

}  // namespace fmttest
