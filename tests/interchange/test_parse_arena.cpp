// The parse arena as the parsers use it: a block reused after a free comes back zeroed
// when asked so, and a block grown keeps its bytes, small or large, across the size from
// which blocks come from malloc.

#include "interchange/parse_arena.h"

#include <QtTest>

#include <cstring>
#include <string>

using namespace ramure;

class TestParseArena : public QObject {
    Q_OBJECT

private slots:
    void reusesAFreedBlockZeroed()
    {
        ParseArena arena;
        auto* block = static_cast<unsigned char*>(arena.Allocate(40));
        std::memset(block, 0xAB, 40);
        arena.Free(block);
        // Of the same size class: the freed block comes back, with no byte of its past.
        auto* again = static_cast<unsigned char*>(arena.AllocateZeroed(5, 8));
        QCOMPARE(static_cast<void*>(again), static_cast<void*>(block));
        for (int i = 0; i < 40; ++i)
            QCOMPARE(again[i], 0);
        // A block of another size class is another block.
        QVERIFY(arena.Allocate(100) != static_cast<void*>(block));
    }

    void growsKeepingItsBytes_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("small to small") << 10 << 200;
        QTest::newRow("small to large") << 1000 << 100000;
        QTest::newRow("large to larger") << 5000 << 3000000;
        QTest::newRow("from nothing") << 0 << 64;
        QTest::newRow("shrunk") << 300 << 20;
    }

    void growsKeepingItsBytes()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        ParseArena arena;
        std::string pattern;
        for (int i = 0; i < from; ++i)
            pattern += static_cast<char>('a' + i % 26);
        void* block = from == 0 ? nullptr : arena.Allocate(static_cast<std::size_t>(from));
        if (block)
            std::memcpy(block, pattern.data(), pattern.size());
        auto* grown = static_cast<char*>(arena.Reallocate(block, static_cast<std::size_t>(to)));
        QVERIFY(grown);
        const std::size_t kept = static_cast<std::size_t>(std::min(from, to));
        QCOMPARE(std::string(grown, kept), pattern.substr(0, kept));
        // Every byte asked for is there to write: a sanitizer would see one that is not.
        std::memset(grown, 'z', static_cast<std::size_t>(to));
        arena.Free(grown);
        arena.Free(nullptr);
    }

    // Reset for the next parse, an arena with a first block hands out its memory again from
    // the start, and nothing freed before the reset comes back on top of a live block.
    void resetStartsAgainInTheFirstBlock()
    {
        ParseArena arena(std::size_t{1} << 16);
        void* freed = arena.Allocate(32);
        arena.Free(freed);
        void* large = arena.Allocate(100000);
        std::memset(large, 1, 100000);
        arena.Reset();
        void* live = arena.Allocate(48);
        QCOMPARE(live, freed);
        QVERIFY(arena.Allocate(32) != live);
        // More than the first block holds goes on to blocks of its own.
        for (int i = 0; i < 4000; ++i)
            std::memset(arena.Allocate(64), 2, 64);
    }
};

QTEST_GUILESS_MAIN(TestParseArena)
#include "test_parse_arena.moc"
