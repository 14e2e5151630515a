// The process's malloc is mimalloc's wherever the build links it: Mesa's
// llvmpipe allocates every texture with malloc, and only this allocator keeps
// rebuilds of the buffer set both fast and bounded in memory. A link that
// loses it (library order, --as-needed) still builds and runs, three times
// slower per rebuild or growing without bound.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#ifdef JAGLENS_MIMALLOC
#include <mimalloc.h>
#endif

namespace {

TEST(Allocator, MallocOfSmallAndTextureSizedBlocksIsMimallocs)
{
#ifdef JAGLENS_MIMALLOC
    for (size_t bytes : {size_t(64), size_t(800 * 600 * 4), size_t(1600 * 1200 * 4)}) {
        std::unique_ptr<void, void (*)(void*)> block(std::malloc(bytes), std::free);
        ASSERT_NE(block.get(), nullptr);
        EXPECT_TRUE(mi_is_in_heap_region(block.get())) << bytes << " bytes from another allocator";
    }
#else
    GTEST_SKIP() << "this build keeps the C library's allocator (sanitizers bring their own)";
#endif
}

}  // namespace
