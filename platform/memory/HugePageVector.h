#pragma once
// A list of plain values (no constructors or destructors that do anything) that grows without copying: a block
// of a huge page or more is mapped from the kernel, and when it is full the kernel moves its pages into a larger
// block. A list of a million elements filled one at a time thus never holds two copies of itself,
// and no page is touched twice (fresh pages cost a trap each, dear on a virtual machine). Smaller lists live on
// the heap. The interface is the part of std::vector's that the lists of the preview use.

#include "HugePageAllocator.h"
#include "HugePages.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace platform {

template <class T>
class HugePageVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "elements are moved as bytes and never destroyed");
    static_assert(alignof(T) <= alignof(std::max_align_t), "the heap's alignment must do");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    HugePageVector() = default;
    HugePageVector(const HugePageVector& other) { Append(other.begin(), other.end()); }
    HugePageVector(HugePageVector&& other) noexcept { Swap(other); }
    HugePageVector& operator=(const HugePageVector& other)
    {
        if (this != &other) {
            clear();
            Append(other.begin(), other.end());
        }
        return *this;
    }
    HugePageVector& operator=(HugePageVector&& other) noexcept
    {
        HugePageVector gone(std::move(other));
        Swap(gone);
        return *this;
    }
    ~HugePageVector() { Free(m_data, m_capacity); }

    std::size_t size() const noexcept { return m_size; }
    std::size_t capacity() const noexcept { return m_capacity; }
    bool empty() const noexcept { return m_size == 0; }
    T* data() noexcept { return m_data; }
    const T* data() const noexcept { return m_data; }
    T* begin() noexcept { return m_data; }
    T* end() noexcept { return m_data + m_size; }
    const T* begin() const noexcept { return m_data; }
    const T* end() const noexcept { return m_data + m_size; }
    T& operator[](std::size_t i) noexcept { return m_data[i]; }
    const T& operator[](std::size_t i) const noexcept { return m_data[i]; }
    T& front() noexcept { return m_data[0]; }
    const T& front() const noexcept { return m_data[0]; }
    T& back() noexcept { return m_data[m_size - 1]; }
    const T& back() const noexcept { return m_data[m_size - 1]; }

    void push_back(const T& value)
    {
        if (m_size == m_capacity) {
            const T copy = value;  // `value` may lie in the storage a move gives back
            Reserve(Grown());
            m_data[m_size++] = copy;
            return;
        }
        m_data[m_size++] = value;
    }
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        push_back(T{std::forward<Args>(args)...});
        return back();
    }
    void pop_back() noexcept { --m_size; }
    // Keeps the storage, as std::vector does: a list filled again takes no new memory.
    void clear() noexcept { m_size = 0; }
    void reserve(std::size_t count)
    {
        if (count > m_capacity)
            Reserve(count);
    }
    void resize(std::size_t count)
    {
        reserve(count);
        for (std::size_t i = m_size; i < count; ++i)
            m_data[i] = T{};
        m_size = count;
    }

    friend bool operator==(const HugePageVector& a, const HugePageVector& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max() / sizeof(T);
    static constexpr std::size_t kFirst = std::max<std::size_t>(1, 256 / sizeof(T));

    using Allocator = HugePageAllocator<T>;

    std::size_t Grown() const
    {
        if (m_capacity >= kMost / 2) {
            if (m_capacity == kMost)
                throw std::length_error("HugePageVector");
            return kMost;
        }
        return std::max(kFirst, m_capacity * 2);
    }

    // Storage for `count` elements holding the present ones; the old storage is given back or reused.
    void Reserve(std::size_t count)
    {
        if (count > kMost)
            throw std::length_error("HugePageVector");
        if (Allocator::Maps(m_capacity)) {
            m_data = static_cast<T*>(GrowHugePages(m_data, m_capacity * sizeof(T), count * sizeof(T)));
        } else {
            T* grown = Allocator().allocate(count);
            if (m_size > 0)
                std::memcpy(static_cast<void*>(grown), m_data, m_size * sizeof(T));
            Free(m_data, m_capacity);
            m_data = grown;
        }
        m_capacity = count;
    }

    void Append(const T* from, const T* to)
    {
        reserve(m_size + static_cast<std::size_t>(to - from));
        if (from != to)
            std::memcpy(static_cast<void*>(m_data + m_size), from, static_cast<std::size_t>(to - from) * sizeof(T));
        m_size += static_cast<std::size_t>(to - from);
    }

    static void Free(T* data, std::size_t capacity) noexcept { Allocator().deallocate(data, capacity); }

    void Swap(HugePageVector& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace platform
