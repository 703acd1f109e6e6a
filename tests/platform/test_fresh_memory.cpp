#include "platform/fresh_memory.h"

#include <QtTest>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <thread>

using namespace ramure;

namespace {

// Fresh memory of bytes, as the large arrays of a tree get it, and gone with the object.
struct Mapped {
    explicit Mapped(std::size_t size)
        : bytes(size), data(static_cast<char*>(mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {
    }
    ~Mapped() { munmap(data, bytes); }
    std::size_t bytes;
    char* data;
};

} // namespace

class TestFreshMemory : public QObject {
    Q_OBJECT
private slots:
    // Memory made ready holds what was written before and what is written while its
    // pages come, ranges at odd places included: readiness never writes.
    void populatingKeepsWhatIsWritten()
    {
        constexpr std::size_t kBytes = std::size_t{48} << 20;
        Mapped memory(kBytes);
        QVERIFY(memory.data != MAP_FAILED);
        std::memset(memory.data, 'a', 4096 * 3 + 17);
        {
            PagePopulation population;
            population.Start({{memory.data + 5, kBytes / 2 - 9}, {memory.data + kBytes / 2, kBytes / 2}}, 2);
            // The writer goes on meanwhile, from the start of each range, as a build does.
            for (std::size_t at = 0; at < kBytes / 2; at += 4096) {
                memory.data[at + 7] = 'w';
                memory.data[kBytes / 2 + at] = 'v';
            }
        }
        MakePagesReady(memory.data + 1, kBytes - 2);
        for (std::size_t at = 0; at < kBytes / 2; at += 4096) {
            QCOMPARE(memory.data[at + 7], 'w');
            QCOMPARE(memory.data[kBytes / 2 + at], 'v');
        }
        QCOMPARE(memory.data[4096 * 3 + 16], 'a');
        QCOMPARE(memory.data[4096 * 3 + 17], '\0');
        QCOMPARE(memory.data[kBytes - 1], '\0');
    }

    // Items made on ready pages are the default values, as many as asked, small or large.
    void madeItemsAreDefaultValues()
    {
        for (const std::size_t count : {std::size_t{0}, std::size_t{3}, std::size_t{3'000'000}}) {
            std::vector<std::pair<std::uint64_t, std::string>> items(2, {7, "old"});
            MakeItems(items, count);
            QCOMPARE(items.size(), count);
            for (const auto& item : items)
                QVERIFY(item.first == 0 && item.second.empty());
        }
    }
};

QTEST_APPLESS_MAIN(TestFreshMemory)
#include "test_fresh_memory.moc"
