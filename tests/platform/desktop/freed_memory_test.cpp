#include "platform/desktop/freed_memory.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The resident set of this process in MB.
double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// On a thread of its own (so in a heap of its own), 96 MB of small blocks written to, then all freed but
// every 64th: what a pool thread leaves after painting images of which a few are still in use. The blocks
// kept lie above the freed ones, so the heap cannot shrink from its top.
std::vector<void*> leaveHolesOnAThread() {
    std::vector<void*> kept;
    std::thread([&kept] {
        constexpr int kBlocks = 48 * 1024;
        constexpr std::size_t kBytes = 2048;
        std::vector<void*> blocks(kBlocks);
        for (void*& block : blocks) {
            block = std::malloc(kBytes);
            std::memset(block, 1, kBytes);
        }
        for (int i = 0; i < kBlocks; ++i) {
            if (i % 64 == 63) kept.push_back(blocks[i]);
            else std::free(blocks[i]);
        }
    }).join();
    return kept;
}

}  // namespace

TEST(FreedMemory, GoesBackToTheSystemSoonAfterTheLastCall) {
    ASSERT_GT(residentMb(), 0);
    std::vector<void*> kept = leaveHolesOnAThread();
    QTest::qWait(300);
    const double holding = residentMb();
    returnFreedMemorySoon();
    returnFreedMemorySoon();  // the second call puts the first off, it does not add one
    QTest::qWait(200);
    EXPECT_GT(residentMb(), holding - 40) << "returned before the program rested";
    const bool returned = QTest::qWaitFor([&] { return residentMb() < holding - 60; }, 10000);
    EXPECT_TRUE(returned) << "resident before: " << holding << " MB, now: " << residentMb() << " MB";
    for (void* block : kept) std::free(block);
}
