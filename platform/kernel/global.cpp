// Global memory: movable, fixed and discardable blocks behind typed HGLOBAL handles.
// One process-wide table, so that the program and every format library loaded into
// it share the same blocks.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/core/handles.h"
#include "platform/core/registry.h"
#include "platform/kernel/global_extent.h"
#include "platform/kernel/internal.h"
#include "platform/kernel/kernel.h"

namespace plat {
namespace {

// Requests beyond this are refused outright: no picture or list of the system
// comes near it, and a corrupt size must not turn into a huge allocation.
constexpr DWORD kMaxBlockBytes = 0x40000000;  // 1 GiB

struct FreeDeleter {
  void operator()(uint8_t *p) const { std::free(p); }
};

struct Block {
  std::unique_ptr<uint8_t, FreeDeleter> data;  // null while discarded
  DWORD size = 0;                               // the size asked for
  DWORD capacity = 0;                           // bytes behind data
  UINT flags = 0;                               // GMEM_MOVEABLE, GMEM_DISCARDABLE
  unsigned locks = 0;                           // counted for movable blocks only
  bool resource = false;                        // made by LoadResource
};

struct Table {
  std::mutex mutex;
  HandleTable<Block> blocks;
  size_t resources = 0;
};

Table &table() {
  static Table *t = new Table;  // never destroyed: libraries may free blocks at exit
  return *t;
}

size_t live_blocks() {
  Table &t = table();
  std::lock_guard lock(t.mutex);
  return t.blocks.live();
}

size_t live_resources() {
  Table &t = table();
  std::lock_guard lock(t.mutex);
  return t.resources;
}

// Allocates at least one byte so that even an empty fixed block has an address.
uint8_t *allocate(DWORD bytes, bool zero) {
  size_t n = bytes ? bytes : 1;
  return static_cast<uint8_t *>(zero ? std::calloc(n, 1) : std::malloc(n));
}

const bool registered = [] {
  register_counter(Kind::GlobalBlock, live_blocks);
  register_counter(Kind::Resource, live_resources);
  return true;
}();

// `resource` blocks are filled from `init` before anyone can see them.
HGLOBAL alloc_block(UINT flags, DWORD bytes, bool resource, const void *init = nullptr) {
  if (bytes > kMaxBlockBytes) return nullptr;
  Block b;
  b.flags = flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE);
  if (!(b.flags & GMEM_MOVEABLE)) b.flags &= ~GMEM_DISCARDABLE;
  b.resource = resource;
  // A movable block of no bytes starts out discarded, as in Windows: the handle
  // is real and GlobalReAlloc can give it memory later.
  if (bytes != 0 || !(b.flags & GMEM_MOVEABLE) || resource) {
    b.data.reset(allocate(bytes, flags & GMEM_ZEROINIT));
    if (!b.data) return nullptr;
    if (init && bytes != 0) std::memcpy(b.data.get(), init, bytes);
    b.size = bytes;
    b.capacity = bytes;
  }
  Table &t = table();
  std::lock_guard lock(t.mutex);
  uint32_t h = t.blocks.add(std::move(b));
  if (h && resource) ++t.resources;
  return to_handle<HGLOBAL>(h);
}

}  // namespace

HGLOBAL global_alloc_resource(const void *data, DWORD bytes) {
  if (fault_hit(Call::GlobalAlloc)) return nullptr;
  return alloc_block(GMEM_MOVEABLE, bytes, true, data);
}

}  // namespace plat

using namespace plat;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  if (fault_hit(Call::GlobalAlloc)) return nullptr;
  return alloc_block(flags, bytes, false);
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
  if (fault_hit(Call::GlobalReAlloc)) return nullptr;
  Table &t = table();
  std::lock_guard lock(t.mutex);
  Block *b = t.blocks.get(from_handle(mem));
  if (!b) return nullptr;

  if (flags & GMEM_MODIFY) {
    // Only the block's kind changes; its size and contents stay.
    if (flags & GMEM_MOVEABLE) b->flags |= GMEM_MOVEABLE;
    if (b->flags & GMEM_MOVEABLE)
      b->flags = (b->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
    return mem;
  }
  if (bytes > kMaxBlockBytes) return nullptr;

  bool movable = b->flags & GMEM_MOVEABLE;
  if (bytes == 0 && movable) {
    // Reallocating a movable block to nothing discards it; a locked one is kept.
    if (b->locks != 0) return nullptr;
    b->data.reset();
    b->size = 0;
    b->capacity = 0;
    return mem;
  }

  if (bytes <= b->capacity && b->data) {
    // Fits where it is: the address stays valid for anyone holding it.
    if (bytes > b->size && (flags & GMEM_ZEROINIT)) std::memset(b->data.get() + b->size, 0, bytes - b->size);
    b->size = bytes;
    return mem;
  }

  // Growing means moving. A pointer handed out by GlobalLock must stay valid, so
  // a locked or fixed block moves only when the caller says it may.
  bool pinned = !movable || b->locks != 0;
  if (pinned && !(flags & GMEM_MOVEABLE)) return nullptr;
  // A block that grows again and again (a list appended to one entry at a
  // time) takes half as much again as it needs, so that it moves only now and
  // then instead of at every step.
  DWORD room = bytes;
  if (b->size != 0 && bytes > b->size)
    room = static_cast<DWORD>(std::min<uint64_t>(kMaxBlockBytes, std::max<uint64_t>(bytes, uint64_t{b->capacity} * 3 / 2)));
  void *grown = std::realloc(b->data.get(), room);
  if (!grown) return nullptr;  // the old block is untouched
  (void)b->data.release();
  b->data.reset(static_cast<uint8_t *>(grown));
  if (flags & GMEM_ZEROINIT) std::memset(b->data.get() + b->size, 0, bytes - b->size);
  b->size = bytes;
  b->capacity = room;
  return mem;
}

LPVOID GlobalLock(HGLOBAL mem) {
  if (fault_hit(Call::GlobalLock)) return nullptr;
  Table &t = table();
  std::lock_guard lock(t.mutex);
  Block *b = t.blocks.get(from_handle(mem));
  if (!b || !b->data) return nullptr;
  if (b->flags & GMEM_MOVEABLE) ++b->locks;
  return b->data.get();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  Table &t = table();
  std::lock_guard lock(t.mutex);
  Block *b = t.blocks.get(from_handle(mem));
  if (!b || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks != 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  Table &t = table();
  std::lock_guard lock(t.mutex);
  Block *b = t.blocks.get(from_handle(mem));
  if (!b) return mem;
  if (b->resource) --t.resources;
  t.blocks.remove(from_handle(mem));
  return nullptr;
}

DWORD GlobalSize(HGLOBAL mem) {
  Table &t = table();
  std::lock_guard lock(t.mutex);
  Block *b = t.blocks.get(from_handle(mem));
  return b ? b->size : 0;
}

namespace plat {

size_t global_extent(const void *p) {
  const uint8_t *at = static_cast<const uint8_t *>(p);
  size_t extent = 0;
  Table &t = table();
  std::lock_guard lock(t.mutex);
  t.blocks.for_each([&](uint32_t, Block &b) {
    const uint8_t *start = b.data.get();
    // Pointers are compared as addresses: p may belong to no block at all.
    uintptr_t a = reinterpret_cast<uintptr_t>(at), s = reinterpret_cast<uintptr_t>(start);
    if (start != nullptr && a >= s && a < s + b.size) extent = b.size - (a - s);
  });
  return extent;
}

}  // namespace plat
