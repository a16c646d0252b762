// The heap the editor's start fills, prepared in a test process of its own:
// the preparation changes how this whole process allocates.
#include "app/StartUpHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::uintptr_t programBreak()
{
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

// The VmFlags line of the mapping that holds `address`, as the kernel reports it.
std::string flagsOfMappingAt(std::uintptr_t address)
{
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2) {
            inside = start <= address && address < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

} // namespace

TEST(StartUpHeap, TheHeapHasAReserveForTheStartAdvisedForHugePages)
{
    const std::uintptr_t before = programBreak();
    prepareStartUpHeap();
    const std::uintptr_t after = programBreak();
    ASSERT_GE(after - before, std::uintptr_t(15) * 1024 * 1024);

    // Blocks of every size the start takes, large ones too, come from the
    // reserve: the heap does not grow for them.
    std::vector<void *> blocks;
    std::size_t taken = 0;
    for (std::size_t size = 16; taken < 8 * 1024 * 1024;
         size = size < 1024 * 1024 ? size * 2 : 16) {
        blocks.push_back(std::malloc(size));
        taken += size;
    }
    EXPECT_EQ(programBreak(), after);
    for (void *block : blocks)
        std::free(block);

    // The kernel holds the reserve as advised for huge pages ("hg"), where it
    // has them at all.
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this kernel has no transparent huge pages";
    const std::string flags = flagsOfMappingAt(after - 4 * 1024 * 1024);
    ASSERT_FALSE(flags.empty());
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}
