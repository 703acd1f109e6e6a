/*
 * Checks a list of records that is reached in two ways, by a position counted from 1 and by an
 * optional list key, and that both stay in step as records come and go. Fill puts simple records
 * in and Texts reads their order back, so a test can compare one short string such as "A C D". The
 * tests of removal and of bad calls are tables whose rows carry the call itself, and FailureOf
 * gives the failure of a call as a number to compare.
 */
#include "dragdrop/cls_nodes.h"
#include "platform/failures.h"
#include "support/failure_of.h"

#include <QtTest>

#include <functional>

using namespace ramure;
using namespace ramure::testing;

namespace {


// Adds one record per name, under the name as list key when keyed.
void Fill(CLS_Nodes& list, const QStringList& names, bool keyed)
{
    for (const QString& name : names) {
        const std::string text = name.toStdString();
        // The record's own Key is the text with an underscore either way, "A_" for "A". Only the
        // last argument, the list key, is left empty when the records are not keyed.
        list.Add(text, 0, {}, {}, text + "_", 0, 0, keyed ? text + "_" : std::string());
    }
}

// The texts of the records in list order: "A B C".
QString Texts(const CLS_Nodes& list)
{
    QStringList texts;
    for (const auto& record : list)
        texts << QString::fromStdString(record->Text);
    return texts.join(' ');
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a call in a row of a data table.
Q_DECLARE_METATYPE(std::function<void(CLS_Nodes&)>)

class TestClsNodes : public QObject {
    Q_OBJECT
private slots:
    void addCopiesEachArgumentIntoItsField()
    {
        CLS_Nodes list;
        // The texts of the fields differ from one another, as do the three numbers, so two
        // arguments swapped would show. The index -7 is kept as given, though the record is the
        // first in the list.
        auto record = list.Add("Text", -7, "Tag", "Parent_", "Key_", 3, 2, "Key_");
        QCOMPARE(record->Text, std::string("Text"));
        QCOMPARE(record->Index, -7);
        QCOMPARE(record->Tag, std::string("Tag"));
        QCOMPARE(record->Parent, std::string("Parent_"));
        QCOMPARE(record->Key, std::string("Key_"));
        QCOMPARE(record->Image, 3);
        QCOMPARE(record->Selectedimage, 2);
        QCOMPARE(list.Count(), 1);
    }

    void itemByKeyAndByPositionShareTheRecord()
    {
        CLS_Nodes list;
        Fill(list, {"A", "B", "C"}, true);
        QVERIFY(list.Item("B_") == list.Item(2));
        // Written by way of the key and read by way of the position, the change shows that both
        // lead to one record and not to copies.
        list.Item("B_")->Text = "changed";
        QCOMPARE(list.Item(2)->Text, std::string("changed"));
        QCOMPARE(Texts(list), QString("A changed C"));
    }

    void recordsWithoutKeyAreReachedByPosition()
    {
        CLS_Nodes list;
        Fill(list, {"A", "B"}, false);
        QCOMPARE(list.Count(), 2);
        QCOMPARE(Texts(list), QString("A B"));
        // An empty list key files a record under no key at all, not under a key "" that Item could
        // find. The records do have "A_" and "B_" in their Key field, and the next check shows
        // that Item does not search there.
        QCOMPARE(FailureOf([&] { list.Item(""); }), Code(FailureCode::ListKeyNotFound));
        QCOMPARE(FailureOf([&] { list.Item("A_"); }), Code(FailureCode::ListKeyNotFound));
    }

    void keysCompareExactly()
    {
        CLS_Nodes list;
        list.Add("first", 0, {}, {}, {}, 0, 0, "a_");
        // The second record is turned down as a whole: the count stays at 1 and the key still
        // leads to the first.
        QCOMPARE(FailureOf([&] { list.Add("second", 0, {}, {}, {}, 0, 0, "a_"); }),
                 Code(FailureCode::ListKeyInUse));
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.Item("a_")->Text, std::string("first"));
        // Case and trailing spaces make other keys, as they do in the tree.
        list.Add("upper", 0, {}, {}, {}, 0, 0, "A_");
        list.Add("spaced", 0, {}, {}, {}, 0, 0, "a_ ");
        QCOMPARE(Texts(list), QString("first upper spaced"));
        QCOMPARE(list.Item("a_ ")->Text, std::string("spaced"));
    }

    // The list key is a copy: changing a record's Key later leaves it where it was found.
    void addUnderKeyFilesTheRecordUnderItsOwnKey()
    {
        CLS_Nodes list;
        auto record = list.AddUnderKey("Text", 4, "", "Parent_", "Key_", 3, 2);
        QCOMPARE(record->Key, std::string("Key_"));
        QCOMPARE(record->Parent, std::string("Parent_"));
        QVERIFY(list.Item("Key_") == record);
        // AddUnderKey and Add share one set of list keys, so a key taken by the one is in use for
        // the other.
        QCOMPARE(FailureOf([&] { list.AddUnderKey("again", 0, {}, {}, "Key_", 0, 0); }),
                 Code(FailureCode::ListKeyInUse));
        QCOMPARE(FailureOf([&] { list.Add("again", 0, {}, {}, {}, 0, 0, "Key_"); }), Code(FailureCode::ListKeyInUse));
        record->Key = "Other_";
        QVERIFY(list.Item("Key_") == record);
        QCOMPARE(FailureOf([&] { list.Item("Other_"); }), Code(FailureCode::ListKeyNotFound));
        // An empty Key gives no list key either, and the record is reached by its position alone.
        list.AddUnderKey("keyless", 0, {}, {}, {}, 0, 0);
        QCOMPARE(Texts(list), QString("Text keyless"));
        QCOMPARE(FailureOf([&] { list.Item(""); }), Code(FailureCode::ListKeyNotFound));
    }

    // Many records, taken apart from the front and by key from the middle: the rest stays
    // reachable both ways.
    void manyRecordsStayReachable()
    {
        CLS_Nodes list;
        // Each number that divides by three gets no key, so keyed and keyless records are mixed: 0
        // has none, 1 has "k1", 2 has "k2", 3 has none.
        auto key = [](int i) { return i % 3 == 0 ? std::string() : "k" + std::to_string(i); };
        for (int i = 0; i < 2000; ++i)
            list.Add(std::to_string(i), i, {}, {}, {}, 0, 0, key(i));
        // The position is 1 each time, as a removal moves the rest up. The records 0 to 699 go,
        // and 700 is then the first.
        for (int i = 0; i < 700; ++i)
            list.Remove(1);
        for (int i = 1000; i < 1300; ++i)
            if (!key(i).empty())
                list.Remove(key(i));
        // Of the 300 numbers from 1000 to 1299, 100 divide by three and have no key to be removed
        // by, so 200 go. The 2000 records less 700 are 1300, and 1100 are left.
        QCOMPARE(list.Count(), 1300 - 200);
        std::int32_t position = 1;
        for (const auto& record : list) {
            QVERIFY(list.Item(position++) == record);
            // The text holds the number the record was added with, which tells whether it should
            // still be here, whatever its position is now.
            const int i = std::stoi(record->Text);
            QVERIFY(i >= 700 && !(i >= 1000 && i < 1300 && !key(i).empty()));
            if (!key(i).empty())
                QVERIFY(list.Item(key(i)) == record);
        }
        // 1 was removed by position and 1001 by key, and both keys must be gone. 699 and 1299
        // divide by three, so for them the empty key is looked up, which is not found either.
        for (int i : {1, 699, 1001, 1299})
            QCOMPARE(FailureOf([&] { list.Item(key(i)); }), Code(FailureCode::ListKeyNotFound));
    }

    void removeMovesLaterRecordsUp_data()
    {
        QTest::addColumn<std::function<void(CLS_Nodes&)>>("remove");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("firstLeft");
        QTest::addColumn<QString>("goneKey");

        QTest::newRow("first by position") << std::function<void(CLS_Nodes&)>([](CLS_Nodes& l) { l.Remove(1); })
                                           << "B C D" << "B" << "A_";
        QTest::newRow("middle by position") << std::function<void(CLS_Nodes&)>([](CLS_Nodes& l) { l.Remove(3); })
                                            << "A B D" << "A" << "C_";
        QTest::newRow("last by position") << std::function<void(CLS_Nodes&)>([](CLS_Nodes& l) { l.Remove(4); })
                                          << "A B C" << "A" << "D_";
        QTest::newRow("middle by key") << std::function<void(CLS_Nodes&)>([](CLS_Nodes& l) { l.Remove("B_"); })
                                       << "A C D" << "A" << "B_";
        // The second removal takes B, which moved to position 1 once A was gone, so the key to
        // look for afterwards is B's.
        QTest::newRow("first by key, then the new first") << std::function<void(CLS_Nodes&)>([](CLS_Nodes& l) {
            l.Remove("A_");
            l.Remove(1);
        }) << "C D" << "C" << "B_";
    }

    void removeMovesLaterRecordsUp()
    {
        QFETCH(std::function<void(CLS_Nodes&)>, remove);
        QFETCH(QString, left);
        QFETCH(QString, firstLeft);
        QFETCH(QString, goneKey);

        CLS_Nodes list;
        Fill(list, {"A", "B", "C", "D"}, true);
        // Taken before the removal, since afterwards nothing in the list leads to this record.
        auto held = list.Item(goneKey.toStdString());
        remove(list);

        QCOMPARE(Texts(list), left);
        QCOMPARE(QString::fromStdString(list.Item(1)->Text), firstLeft);
        QCOMPARE(list.Count(), static_cast<std::int32_t>(left.split(' ').size()));
        // Every record left is still under its key, at the position it now has.
        for (std::int32_t position = 1; position <= list.Count(); ++position)
            QVERIFY(list.Item(list.Item(position)->Key) == list.Item(position));
        // The removed key is free again; a caller holding the record keeps it.
        QCOMPARE(FailureOf([&] { list.Item(goneKey.toStdString()); }), Code(FailureCode::ListKeyNotFound));
        QCOMPARE(held->Key, goneKey.toStdString());
        // This add would fail with the key in use if the removal had left the key behind.
        list.Add("again", 0, {}, {}, {}, 0, 0, goneKey.toStdString());
        QCOMPARE(list.Item(goneKey.toStdString())->Text, std::string("again"));
    }

    void badPositionOrKeyFailsAndLeavesTheList_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<std::function<void(CLS_Nodes&)>>("call");
        QTest::addColumn<int>("failure");

        // A number is taken as a position and a text as a key, and each has its own failure. An
        // empty list gives the one for positions and an empty key the one for keys, with no
        // special case.
        const int position = Code(FailureCode::ListPositionOutOfRange);
        const int key = Code(FailureCode::ListKeyNotFound);
        using Call = std::function<void(CLS_Nodes&)>;
        QTest::newRow("item 1 of an empty list") << 0 << Call([](CLS_Nodes& l) { l.Item(1); }) << position;
        QTest::newRow("item 0") << 2 << Call([](CLS_Nodes& l) { l.Item(0); }) << position;
        QTest::newRow("item -1") << 2 << Call([](CLS_Nodes& l) { l.Item(-1); }) << position;
        QTest::newRow("item past the end") << 2 << Call([](CLS_Nodes& l) { l.Item(3); }) << position;
        QTest::newRow("remove 1 of an empty list") << 0 << Call([](CLS_Nodes& l) { l.Remove(1); }) << position;
        QTest::newRow("remove 0") << 2 << Call([](CLS_Nodes& l) { l.Remove(0); }) << position;
        QTest::newRow("remove past the end") << 2 << Call([](CLS_Nodes& l) { l.Remove(3); }) << position;
        QTest::newRow("item of an unknown key") << 2 << Call([](CLS_Nodes& l) { l.Item("Z_"); }) << key;
        QTest::newRow("item of a key in other case") << 2 << Call([](CLS_Nodes& l) { l.Item("a_"); }) << key;
        QTest::newRow("remove of an unknown key") << 2 << Call([](CLS_Nodes& l) { l.Remove("Z_"); }) << key;
        QTest::newRow("remove of the empty key") << 2 << Call([](CLS_Nodes& l) { l.Remove(""); }) << key;
    }

    void badPositionOrKeyFailsAndLeavesTheList()
    {
        QFETCH(int, records);
        QFETCH(std::function<void(CLS_Nodes&)>, call);
        QFETCH(int, failure);

        CLS_Nodes list;
        Fill(list, QStringList{"A", "B"}.mid(0, records), true);
        QCOMPARE(FailureOf([&] { call(list); }), failure);
        QCOMPARE(list.Count(), records);
        QCOMPARE(Texts(list), QStringList({"A", "B"}).mid(0, records).join(' '));
    }
};

QTEST_APPLESS_MAIN(TestClsNodes)
#include "test_cls_nodes.moc"
