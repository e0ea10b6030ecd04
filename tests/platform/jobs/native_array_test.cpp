// Native arrays: zero-filled buffers shared by handle copies, released once.
#include "platform/jobs/native_array.hpp"

#include <gtest/gtest.h>

#include "platform/core/math/vector3.hpp"

namespace arbook::engine::native_array_test {
namespace {

TEST(NativeArrayTest, NewBufferIsZeroFilledAndSharedByCopies) {
    NativeArray<Vector3> array(300, Allocator::Persistent);
    ASSERT_TRUE(array.isCreated());
    EXPECT_EQ(array.length(), 300u);
    for (std::size_t i = 0; i < array.length(); ++i) ASSERT_EQ(array[i], Vector3::zero()) << i;
    NativeArray<Vector3> copy = array;
    copy[7] = Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(array[7], Vector3(1.0f, 2.0f, 3.0f));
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
    EXPECT_FALSE(copy.isCreated());
    EXPECT_EQ(copy.length(), 0u);
    EXPECT_TRUE(copy.span().empty());
    EXPECT_NO_THROW(copy.dispose());
    EXPECT_NO_THROW(array.dispose());
    NativeArray<int> never;
    EXPECT_FALSE(never.isCreated());
    EXPECT_NO_THROW(never.dispose());
}

#ifndef NDEBUG
TEST(NativeArrayTest, DebugBuildsRefuseOutOfRangeAndDisposedAccess) {
    NativeArray<int> array(4, Allocator::Persistent);
    EXPECT_THROW(array[4], std::out_of_range);
    NativeArray<int> copy = array;
    array.dispose();
    EXPECT_THROW(copy[0], std::out_of_range);
}
#endif

}  // namespace
}  // namespace arbook::engine::native_array_test
