#pragma once
// Files as a test sees them: whole contents read and written, the names in a folder,
// and a folder's tree with every file's bytes, to show that a failed command left it alone.

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <string>

namespace ramure::testing {

// The whole file; "<missing>" when it cannot be read, so a missing file never passes
// for an empty one.
inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
inline QByteArray ReadBytes(const std::string& path) { return ReadBytes(QString::fromStdString(path)); }

// Makes the file hold exactly bytes.
inline void WriteBytes(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes.data(), bytes.size()), static_cast<qint64>(bytes.size()));
}
inline void WriteBytes(const std::string& path, QByteArrayView bytes)
{
    WriteBytes(QString::fromStdString(path), bytes);
}

// The names in a folder, hidden ones included, so a test sees a temporary file left behind.
inline QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Every file and folder below root with its bytes.
inline QStringList Contents(const QString& root)
{
    QStringList contents;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray bytes = it.fileInfo().isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : "<folder>";
        contents << path.mid(root.size()) + "=" + QString::fromLatin1(bytes.toHex());
    }
    contents.sort();
    return contents;
}

} // namespace ramure::testing
