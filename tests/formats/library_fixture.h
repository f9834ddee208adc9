// A format library opened as a shared object the way the program opens it, for
// the length of a test, and the bytes of the block it returns.
#pragma once

#include <dlfcn.h>

#include <string>

#include "formats/libr.h"
#include "platform/kernel/kernel.h"
#include "tests/support/support.h"

namespace fmttest {

class Library {
 public:
  explicit Library(const std::string &ext) {
    std::string path = std::string(MIROVANE_BINARY_DIR) + "/" + ext + "LIB16.DLL";
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_) {
      read_ = reinterpret_cast<LIBRREADGRAPHICFILE>(dlsym(handle_, LIBR_ENTRY));
      read_part_ = reinterpret_cast<LIBRREADGRAPHICPART>(dlsym(handle_, LIBR_PART_ENTRY));
    }
  }
  ~Library() {
    if (handle_) dlclose(handle_);
  }
  Library(const Library &) = delete;
  Library &operator=(const Library &) = delete;

  bool ok() const { return read_ != nullptr && read_part_ != nullptr; }
  HGLOBAL read(const std::string &path) const { return read_(const_cast<LPSTR>(path.c_str())); }
  HGLOBAL read(LPSTR path) const { return read_(path); }
  // The lower-right part of at most width x height.
  HGLOBAL read_part(const std::string &path, WORD width, WORD height) const {
    LIBRPART part = {sizeof(LIBRPART), LIBR_KEEP_LOWERRIGHT, width, height};
    return read_part_(const_cast<LPSTR>(path.c_str()), &part);
  }
  // The whole picture, scaled down by the library towards a fit in width x height.
  HGLOBAL read_scaled(const std::string &path, WORD width, WORD height) const {
    LIBRPART part = {sizeof(LIBRPART), LIBR_KEEP_SCALED, width, height};
    return read_part_(const_cast<LPSTR>(path.c_str()), &part);
  }

 private:
  void *handle_ = nullptr;
  LIBRREADGRAPHICFILE read_ = nullptr;
  LIBRREADGRAPHICPART read_part_ = nullptr;
};

// A picture of the test set in tests/data/formats/good: its path, its bytes.
inline std::string good_path(const std::string &name) {
  return std::string(MIROVANE_SOURCE_DIR) + "/tests/data/formats/good/" + name;
}
inline std::string good_bytes(const std::string &name) { return mirotest::read_file(good_path(name)); }

// The block's bytes; the block is freed.
inline std::string take_dib(HGLOBAL mem) {
  auto *p = static_cast<const char *>(GlobalLock(mem));
  std::string bytes(p, GlobalSize(mem));
  GlobalUnlock(mem);
  GlobalFree(mem);
  return bytes;
}

// Where pixel (x, y) of a picture as a viewer shows it lies in the picture as
// stored (w x h) under EXIF orientation `orientation`; 1, and anything outside 1
// to 8, shows it as stored. Written out apart from the libraries' own mapping.
inline void stored_pixel(int orientation, int w, int h, int x, int y, int &sx, int &sy) {
  sx = x;
  sy = y;
  switch (orientation) {
    case 2: sx = w - 1 - x; break;
    case 3: sx = w - 1 - x; sy = h - 1 - y; break;
    case 4: sy = h - 1 - y; break;
    case 5: sx = y; sy = x; break;
    case 6: sx = y; sy = h - 1 - x; break;
    case 7: sx = w - 1 - y; sy = h - 1 - x; break;
    case 8: sx = w - 1 - y; sy = x; break;
    default: break;
  }
}

}  // namespace fmttest
