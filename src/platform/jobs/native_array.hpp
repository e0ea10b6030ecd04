#pragma once
// Native arrays: unmanaged buffers that jobs read and write from worker
// threads. A NativeArray is a handle: copies (the ones a job struct carries)
// share one buffer, and dispose() through any of them releases it for all.
// Disposing twice does nothing. New buffers are zero-filled.
//
// Jobs say how they use an array by the view they hold: ReadOnly<T> offers
// only const access, WriteOnly<T> only assignment, so a job cannot touch an
// array in a way it did not declare. Every build checks indices and refuses
// access to a disposed buffer: a job over a buffer that is not there throws
// instead of writing through a null pointer.
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace arbook::engine {

// Lifetime of a buffer. Only persistent buffers exist here: the others
// (per-frame, temporary) would differ only in where the memory comes from.
enum class Allocator { Persistent };

namespace detail {
[[noreturn]] void throwNativeArrayFault(const char* what, std::size_t index, std::size_t length);

struct NativeBuffer {
    void* data = nullptr;
    std::size_t length = 0;
    bool disposed = false;
    ~NativeBuffer() { ::operator delete (data, std::align_val_t{64}); }
};
}  // namespace detail

template <class T>
class NativeArray {
    static_assert(std::is_trivially_copyable_v<T>, "native arrays hold plain values");

public:
    NativeArray() = default;
    NativeArray(std::size_t length, Allocator /*allocator*/)
        : buffer_(std::make_shared<detail::NativeBuffer>()) {
        // A length whose byte count wraps is refused before anything is asked of the allocator.
        if (length > (static_cast<std::size_t>(-1) - 1) / sizeof(T)) throw std::bad_array_new_length();
        // Cache-line aligned, so batches writing neighbouring ranges share no line at the start.
        buffer_->data = ::operator new (length * sizeof(T) + 1, std::align_val_t{64});
        std::memset(buffer_->data, 0, length * sizeof(T));
        buffer_->length = length;
        data_ = static_cast<T*>(buffer_->data);
        length_ = length;
    }

    bool isCreated() const { return buffer_ && !buffer_->disposed; }
    std::size_t length() const { return isCreated() ? length_ : 0; }

    // Releases the buffer for every copy of this handle; a second call does nothing.
    void dispose() {
        if (!isCreated()) return;
        buffer_->disposed = true;
        ::operator delete (buffer_->data, std::align_val_t{64});
        buffer_->data = nullptr;
    }

    T& operator[](std::size_t index) const {
        check(index);
        return data_[index];
    }
    std::span<T> span() const { return isCreated() ? std::span<T>(data_, length_) : std::span<T>(); }

private:
    void check(std::size_t index) const {
        if (!isCreated()) detail::throwNativeArrayFault(buffer_ ? "disposed" : "never created", index, 0);
        if (index >= length_) detail::throwNativeArrayFault("out of range", index, length_);
    }

    std::shared_ptr<detail::NativeBuffer> buffer_;
    T* data_ = nullptr;
    std::size_t length_ = 0;
};

// A job's declaration that it only reads the array.
template <class T>
class ReadOnly {
public:
    ReadOnly() = default;
    ReadOnly(NativeArray<T> array) : array_(std::move(array)) {}
    const T& operator[](std::size_t index) const { return array_[index]; }
    std::size_t length() const { return array_.length(); }

private:
    NativeArray<T> array_;
};

// A job's declaration that it only writes the array.
template <class T>
class WriteOnly {
public:
    WriteOnly() = default;
    WriteOnly(NativeArray<T> array) : array_(std::move(array)) {}
    void set(std::size_t index, const T& value) const { array_[index] = value; }
    std::size_t length() const { return array_.length(); }

private:
    NativeArray<T> array_;
};

}  // namespace arbook::engine
