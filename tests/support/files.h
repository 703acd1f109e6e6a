#pragma once
// Files as a test sees them: whole contents read and written, and a folder's tree
// with every file's bytes, to show that a failed command left it alone.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace ramure::testing {

inline QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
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
