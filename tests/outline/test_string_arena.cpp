#include "outline/string_arena.h"

#include <QtTest>

#include <string>
#include <vector>

using namespace ramure;

class TestStringArena : public QObject {
    Q_OBJECT
private slots:
    // Blocks grow and never move: every string handed out reads back whole, the empty
    // one takes no room, one longer than any block gets its own, and a string copied
    // from the arena itself survives the switch to a new block.
    void storedStringsStayWhereTheyAre()
    {
        StringArena arena;
        std::vector<std::string> texts;
        std::vector<StringArena::Stored> stored;
        for (int i = 0; i < 5000; ++i) {
            texts.push_back(std::string(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26))
                            + std::to_string(i));
            stored.push_back(arena.Store(texts.back()));
        }
        texts.push_back(std::string(std::size_t{3} << 20, 'L'));
        stored.push_back(arena.Store(texts.back()));
        for (int i = 0; i < 200; ++i) {
            texts.push_back(texts[static_cast<std::size_t>(i)]);
            stored.push_back(arena.Store(stored[static_cast<std::size_t>(i)].View()));
        }
        const StringArena::Stored empty = arena.Store("");
        QCOMPARE(empty.size, std::size_t{0});

        std::size_t bytes = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            QVERIFY(stored[i].View() == texts[i]);
            bytes += texts[i].size();
        }
        QCOMPARE(arena.LiveBytes(), bytes);
        QCOMPARE(arena.DeadBytes(), std::size_t{0});
    }

    // Dropped strings count as dead; once they outweigh the live ones by enough, a
    // compaction copies just the live ones, which read back the same.
    void compactionKeepsTheLiveStrings()
    {
        StringArena arena;
        std::vector<StringArena::Stored> stored;
        for (int i = 0; i < 60000; ++i)
            stored.push_back(arena.Store("text " + std::to_string(i) + std::string(40, '.')));
        std::vector<StringArena::Stored> live;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            if (i % 3 == 0)
                live.push_back(stored[i]);
            else
                arena.Drop(stored[i]);
        }
        QVERIFY(arena.WorthCompacting());
        const std::size_t liveBytes = arena.LiveBytes();

        arena.Compact([&live](auto visit) {
            for (StringArena::Stored& s : live)
                visit(s);
        });
        QVERIFY(!arena.WorthCompacting());
        QCOMPARE(arena.LiveBytes(), liveBytes);
        QCOMPARE(arena.DeadBytes(), std::size_t{0});
        for (std::size_t i = 0; i < live.size(); ++i)
            QVERIFY(live[i].View() == "text " + std::to_string(i * 3) + std::string(40, '.'));
        QVERIFY(arena.Store("after").View() == "after");
    }

    void fewDeadBytesAreNotWorthACopy()
    {
        StringArena arena;
        const StringArena::Stored kept = arena.Store("kept");
        arena.Drop(arena.Store(std::string(1000, 'x')));
        QVERIFY(!arena.WorthCompacting());
        QVERIFY(kept.View() == "kept");
    }
};

QTEST_APPLESS_MAIN(TestStringArena)
#include "test_string_arena.moc"
