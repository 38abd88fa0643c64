// Handle values for the objects of platform/gui (windows, menus, device contexts, graphic
// objects). A handle names a slot of a table and the generation of that slot, so a slot freed
// and taken again by a new object yields a new handle: a handle kept by code that outlived its
// object finds nothing, instead of finding whatever object came next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <type_traits>
#include <vector>

namespace platform {

// Handle is the type the values travel as: a number, or a pointer to a tag type (HMENU, HDC ...).
template <class Object, class Handle = std::uintptr_t>
class HandleTable {
public:
    // Puts the object in a free slot (the longest free one first) and answers its handle value,
    // never 0 and never equal to a value answered before.
    Handle add(Object* object) {
        std::uint32_t index;
        if (free_.empty()) {
            index = std::uint32_t(slots_.size());
            slots_.push_back(Slot{});
        } else {
            index = free_.front();
            free_.pop_front();
        }
        Slot& slot = slots_[index];
        slot.object = object;
        ++slot.generation;
        ++live_;
        return handleOf(encode(index, slot.generation));
    }

    // The object of a handle value, or null when the value names no live object.
    Object* find(Handle handle) const {
        const std::uint64_t v = valueOf(handle);
        if (v & kLowMask) return nullptr;
        const std::uint64_t index = ((v >> kIndexShift) & kIndexMask);
        if (index == 0 || index > slots_.size()) return nullptr;
        const Slot& slot = slots_[std::size_t(index - 1)];
        if (!slot.object || slot.generation != std::uint32_t(v >> kGenerationShift)) return nullptr;
        return slot.object;
    }

    // Frees the slot of a live handle value; later finds of that value answer null.
    void remove(Handle handle) {
        if (!find(handle)) return;
        const std::uintptr_t value = valueOf(handle);
        const auto index = std::uint32_t(((std::uint64_t(value) >> kIndexShift) & kIndexMask) - 1);
        slots_[index].object = nullptr;
        free_.push_back(index);
        --live_;
    }

    // Calls f(object) for every live object, in slot order.
    template <class F>
    void forEach(F f) const {
        for (const Slot& slot : slots_)
            if (slot.object) f(slot.object);
    }

    std::size_t liveCount() const { return live_; }
    // Slots ever made: what the table holds in memory, live or free.
    std::size_t slotCount() const { return slots_.size(); }

private:
    static_assert(sizeof(std::uintptr_t) == 8, "handle values need 64-bit pointers");
    // Layout of a value: bits 0-3 zero (a handle looks like an aligned pointer), bits 4-31 the
    // slot number + 1, bits 32-63 the slot's generation (from 1).
    static constexpr std::uint64_t kLowMask = 0xF;
    static constexpr int kIndexShift = 4;
    static constexpr std::uint64_t kIndexMask = 0x0FFFFFFF;
    static constexpr int kGenerationShift = 32;

    static std::uintptr_t valueOf(Handle handle) {
        if constexpr (std::is_pointer_v<Handle>)
            return reinterpret_cast<std::uintptr_t>(handle);
        else
            return std::uintptr_t(handle);
    }
    static Handle handleOf(std::uintptr_t value) {
        if constexpr (std::is_pointer_v<Handle>)
            return reinterpret_cast<Handle>(value);
        else
            return Handle(value);
    }

    static std::uintptr_t encode(std::uint32_t index, std::uint32_t generation) {
        return std::uintptr_t((std::uint64_t(generation) << kGenerationShift) |
                              (std::uint64_t(index + 1) << kIndexShift));
    }

    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::deque<std::uint32_t> free_;
    std::size_t live_ = 0;
};

// A base for the objects behind one kind of handle: each object takes a handle from its kind's
// table when it is made and gives it back when it is destroyed.
template <class Self, class Handle>
class Handled {
public:
    const Handle handle;
    // The live object of a handle, or null.
    static Self* live(Handle h) { return static_cast<Self*>(table().find(h)); }
    static std::size_t liveCount() { return table().liveCount(); }
    // Calls f(object) for every live object.
    template <class F>
    static void forEachLive(F f) {
        table().forEach([&f](Handled* o) { f(static_cast<Self*>(o)); });
    }

protected:
    // The table keeps the base: while this constructor runs the object is not yet a Self, and
    // the cast to Self is made only when a live object is looked up.
    Handled() : handle(table().add(this)) {}
    ~Handled() { table().remove(handle); }
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;

private:
    static HandleTable<Handled, Handle>& table() {
        static HandleTable<Handled, Handle> all;
        return all;
    }
};

}  // namespace platform
