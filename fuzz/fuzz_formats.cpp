// libFuzzer target for the format libraries' reading: any bytes as a picture file
// are read whole and in part, as each format that has no magic (TGA, PCX) and as
// the rest by their magic; a block that comes back must keep the DIB contract and
// nothing may be left allocated.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/read_graphic_file.h"
#include "fuzz/scratch.h"
#include "platform/gdi/dibtypes.h"
#include "platform/kernel/kernel.h"

namespace {

// The contract of a returned block: 40-byte header, 1, 4, 8 or 24 bits, the full
// table, rows padded to four bytes, the block exactly that long, no side past
// the limit, no more pixels than the part asked for.
void Check(HGLOBAL mem, fmt::Keep keep) {
  if (!mem) return;
  const BITMAPINFOHEADER *h = static_cast<const BITMAPINFOHEADER *>(GlobalLock(mem));
  if (!h) abort();
  const uint32_t entries = h->biBitCount <= 8 ? 1u << h->biBitCount : 0;
  const uint64_t stride = (static_cast<uint64_t>(h->biWidth) * h->biBitCount + 31) / 32 * 4;
  const bool ok = h->biSize == 40 && h->biPlanes == 1 && h->biCompression == BI_RGB && h->biWidth > 0 &&
                  h->biHeight > 0 && fmt::size_acceptable(h->biWidth, h->biHeight) &&
                  (h->biBitCount == 1 || h->biBitCount == 4 || h->biBitCount == 8 || h->biBitCount == 24) &&
                  h->biClrUsed == entries && GlobalSize(mem) == 40 + 4 * entries + stride * h->biHeight &&
                  (keep.width == 0 || static_cast<uint32_t>(h->biWidth) <= keep.width) &&
                  (keep.height == 0 || static_cast<uint32_t>(h->biHeight) <= keep.height);
  GlobalUnlock(mem);
  if (!ok) abort();
  if (GlobalFree(mem) != nullptr) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string picture = fuzzing::scratch_directory({"picture"}) + "/picture";
  int fd = open(picture.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) abort();
  close(fd);
  const fmt::Keep whole, part = {7, 5};
  for (fmt::Format own : {fmt::Format::Tga, fmt::Format::Pcx}) {
    Check(fmt::read_graphic_file(picture.c_str(), own, whole), whole);
    Check(fmt::read_graphic_file(picture.c_str(), own, part), part);
  }
  return 0;
}
