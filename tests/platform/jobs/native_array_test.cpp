// Native arrays: zero-filled buffers shared by handle copies, released once.
#include "platform/jobs/native_array.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/math/vector3.hpp"

namespace arbook::engine::native_array_test {
namespace {

TEST(NativeArrayTest, NewBufferIsZeroFilledAndSharedByCopies) {
    NativeArray<Vector3> array(300, Allocator::Persistent);
    ASSERT_TRUE(array.isCreated());
    EXPECT_EQ(array.length(), 300u);
    for (std::size_t i = 0; i < array.length(); ++i) ASSERT_EQ(array[i], Vector3::zero()) << i;
    // Copying the handle copies no elements, so a write through either name is seen through the
    // other.
    NativeArray<Vector3> copy = array;
    copy[7] = Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(array[7], Vector3(1.0f, 2.0f, 3.0f));
    // The views work on the array's own buffer: what the writer sets at 8 the reader sees.
    WriteOnly<Vector3> writer(array);
    writer.set(8, Vector3(4.0f, 5.0f, 6.0f));
    ReadOnly<Vector3> reader(array);
    EXPECT_EQ(reader[8], Vector3(4.0f, 5.0f, 6.0f));
}

TEST(NativeArrayTest, DisposeReleasesForEveryCopyAndASecondDisposeDoesNothing) {
    NativeArray<int> array(10, Allocator::Persistent);
    NativeArray<int> copy = array;
    array.dispose();
    EXPECT_FALSE(array.isCreated());
    // The copy learns of the release although dispose was called on the other handle: it reports
    // length 0 and an empty span.
    EXPECT_FALSE(copy.isCreated());
    EXPECT_EQ(copy.length(), 0u);
    EXPECT_TRUE(copy.span().empty());
    EXPECT_NO_THROW(copy.dispose());
    EXPECT_NO_THROW(array.dispose());
    NativeArray<int> never;
    EXPECT_FALSE(never.isCreated());
    EXPECT_NO_THROW(never.dispose());
}

// Release builds run the demo: the check holds there too.
TEST(NativeArrayTest, EveryBuildRefusesOutOfRangeDisposedAndNeverCreatedAccess) {
    NativeArray<int> array(4, Allocator::Persistent);
    // Index 4 is the first one past the end of four elements.
    EXPECT_THROW(array[4], std::out_of_range);
    NativeArray<int> copy = array;
    array.dispose();
    // After dispose the length is 0, so even index 0 is out of range.
    EXPECT_THROW(copy[0], std::out_of_range);
    NativeArray<int> never;
    EXPECT_THROW(never[0], std::out_of_range);
    // A view over an array that was never created can be built; the refusal comes on access.
    WriteOnly<int> view(never);
    EXPECT_THROW(view.set(0, 1), std::out_of_range);
}

TEST(NativeArrayTest, ALengthWhoseByteCountWrapsIsRefusedBeforeAllocating) {
    // With a 64-bit size_t this is 2^61 + 1 elements. Times 8 bytes that is 2^64 + 8, which wraps
    // to 8, so an unchecked multiplication would ask for 8 bytes and succeed.
    const std::size_t wraps = static_cast<std::size_t>(-1) / sizeof(std::uint64_t) + 2;
    EXPECT_THROW((NativeArray<std::uint64_t>(wraps, Allocator::Persistent)), std::bad_alloc);
}

}  // namespace
}  // namespace arbook::engine::native_array_test
