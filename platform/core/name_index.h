#pragma once
// A first-match index from names to numbers: the archive index finds members by
// name with it, the script's label table finds labels.
//
// Open addressing with linear probing over slots of (hash, number), kept at most
// half full, so a look-up costs a hash and about one name comparison however many
// names there are. The index holds no names: the caller keeps them (in a pool of
// its own) and hands in `nameOf`, which gives the name of a stored number. Of two
// equal names only the first one added is kept, so a look-up finds the first in
// the caller's order. Memory runs out only in reserveNames, which then leaves the
// index as it was; callers fall back on a scan in order (or stop adding).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace harlo {

struct NameSlot {
  uint32_t hash;
  int32_t number;  // -1 for a free slot
};

struct NameIndex {
  NameSlot* slots = nullptr;
  size_t capacity = 0;  // a power of two, or 0 before the first reserveNames
  size_t used = 0;
};

// FNV-1a, mixed afterwards so that the low bits, which pick the slot, depend on
// every byte.
inline uint32_t hashName(std::string_view name) {
  uint32_t h = 2166136261u;
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

// Room for `count` names in all; false when memory ran out (nothing changed).
inline bool reserveNames(NameIndex& index, size_t count) {
  if (index.capacity >= 2 * count && index.capacity != 0) return true;
  size_t capacity = index.capacity ? index.capacity : 16;
  while (capacity < 2 * count) {
    if (capacity > SIZE_MAX / 2 / sizeof(NameSlot)) return false;
    capacity *= 2;
  }
  auto* slots = static_cast<NameSlot*>(std::malloc(capacity * sizeof(NameSlot)));
  if (!slots) return false;
  for (size_t s = 0; s < capacity; ++s) slots[s] = NameSlot{0, -1};
  // The names already held are distinct, so each goes to its first free slot.
  for (size_t old = 0; old < index.capacity; ++old) {
    const NameSlot slot = index.slots[old];
    if (slot.number < 0) continue;
    size_t s = slot.hash & (capacity - 1);
    while (slots[s].number >= 0) s = (s + 1) & (capacity - 1);
    slots[s] = slot;
  }
  std::free(index.slots);
  index.slots = slots;
  index.capacity = capacity;
  return true;
}

inline void releaseNames(NameIndex& index) {
  std::free(index.slots);
  index = NameIndex{};
}

namespace detail {
// The slot holding `name`, or the free slot where it would go.
template <class NameOf>
size_t slotOf(const NameIndex& index, std::string_view name, uint32_t hash, NameOf&& nameOf) {
  const size_t mask = index.capacity - 1;
  for (size_t s = hash & mask;; s = (s + 1) & mask) {
    const NameSlot& slot = index.slots[s];
    if (slot.number < 0) return s;
    if (slot.hash == hash && nameOf(slot.number) == name) return s;
  }
}
}  // namespace detail

// The number stored for `name`, or -1.
template <class NameOf>
int32_t findName(const NameIndex& index, std::string_view name, NameOf&& nameOf) {
  if (index.capacity == 0) return -1;
  return index.slots[detail::slotOf(index, name, hashName(name), nameOf)].number;
}

// Stores `number` for `name` unless the name is held already; returns the number
// the name stands for afterwards. The caller has reserved room for it.
template <class NameOf>
int32_t addName(NameIndex& index, std::string_view name, uint32_t hash, int32_t number, NameOf&& nameOf) {
  NameSlot& slot = index.slots[detail::slotOf(index, name, hash, nameOf)];
  if (slot.number < 0) {
    slot = NameSlot{hash, number};
    ++index.used;
  }
  return slot.number;
}

template <class NameOf>
int32_t addName(NameIndex& index, std::string_view name, int32_t number, NameOf&& nameOf) {
  return addName(index, name, hashName(name), number, nameOf);
}

// Asks the processor for the slot a name of this hash goes to, ahead of its
// addName: a table of a million names is far larger than the caches, and names
// added one after another land in slots all over it.
inline void prefetchSlot(const NameIndex& index, uint32_t hash) {
  __builtin_prefetch(index.slots + (hash & (index.capacity - 1)), 1);
}

}  // namespace harlo
