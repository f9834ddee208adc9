// Handle tables: each kind of handle indexes a table owned by the layer. A handle
// value is (generation << index_bits) | (slot + 1), never 0, so a handle kept after
// its object is freed no longer matches its slot and is refused instead of reaching
// freed memory. Freed slots are reused oldest first, which keeps generations apart.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace plat {

template <typename T, unsigned IndexBits = 16, unsigned TotalBits = 32>
class HandleTable {
  static_assert(IndexBits < TotalBits && TotalBits <= 32);

 public:
  static constexpr uint32_t kMaxSlots = (1u << IndexBits) - 1;
  static constexpr uint32_t kGenMask = (TotalBits == 32 ? 0xFFFFFFFFu : ((1u << TotalBits) - 1)) >> IndexBits;

  // Stores obj and returns its handle value, or 0 when the table is full.
  uint32_t add(T obj) {
    uint32_t slot;
    if (!free_.empty() && (slots_.size() >= kMaxSlots || free_.size() > 64)) {
      slot = free_.front();
      free_.pop_front();
    } else if (slots_.size() < kMaxSlots) {
      slot = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    } else {
      return 0;
    }
    Slot &s = slots_[slot];
    s.gen = (s.gen + 1) & kGenMask;
    s.obj.emplace(std::move(obj));
    ++live_;
    return (s.gen << IndexBits) | (slot + 1);
  }

  // The object of a live handle, or nullptr for 0, stale or foreign values.
  T *get(uint32_t h) {
    if (h == 0) return nullptr;
    uint32_t slot = (h & kMaxSlots);
    if (slot == 0 || slot > slots_.size()) return nullptr;
    Slot &s = slots_[slot - 1];
    if (!s.obj || s.gen != ((h >> IndexBits) & kGenMask)) return nullptr;
    if constexpr (TotalBits < 32) {
      if ((h >> TotalBits) != 0) return nullptr;
    }
    return &*s.obj;
  }

  bool remove(uint32_t h) {
    if (!get(h)) return false;
    uint32_t slot = (h & kMaxSlots) - 1;
    slots_[slot].obj.reset();
    free_.push_back(slot);
    --live_;
    return true;
  }

  size_t live() const { return live_; }

  // Calls f(handle, object) for every live object.
  template <typename F>
  void for_each(F f) {
    for (uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].obj) f((slots_[i].gen << IndexBits) | (i + 1), *slots_[i].obj);
  }

 private:
  struct Slot {
    uint32_t gen = 0;
    std::optional<T> obj;
  };
  std::vector<Slot> slots_;
  std::deque<uint32_t> free_;
  size_t live_ = 0;
};

// Converts between handle values and the API's typed handles.
template <typename H>
inline H to_handle(uint32_t v) {
  return reinterpret_cast<H>(static_cast<uintptr_t>(v));
}
template <typename H>
inline uint32_t from_handle(H h) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  return v > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(v);
}

}  // namespace plat
