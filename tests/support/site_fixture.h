#pragma once
// A small site folder written as authors' sites are: nested folders, an index page that
// links its pages in an order of its own, a page without a title, pages in Windows-1252
// and behind a byte-order mark, a hidden folder, links out of the folder and one to
// nothing, and a folder an author leaves out.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtTest>

namespace ramure::testing {

inline void WriteSitePage(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), static_cast<qint64>(bytes.size()));
}

// Writes the site into root/site, with a folder beside it that links lead out to; the
// pattern that leaves out its old pages is kSiteFixtureExclude.
inline void WriteSiteFixture(const QString& root)
{
    const QString site = root + "/site/";
    WriteSitePage(site + "index.html",
                  "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n"
                  "  <title>Home</title>\n  <meta name=\"description\" content=\"Welcome to the site\">\n"
                  "  <link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n<nav><ul>\n"
                  "  <li><a href=\"contact.html\">Contact</a></li>\n"
                  "  <li><a href=\"my%20page.html\">Space</a></li>\n"
                  "  <li><a href=\"docs/\">Docs</a></li>\n"
                  "  <li><a href=\"./about.html?from=nav\">About</a></li>\n"
                  "  <li><a href=\"/blog/index.html#latest\">Blog</a></li>\n"
                  "  <li><a href=\"https://elsewhere.example/page.html\">Elsewhere</a></li>\n"
                  "  <li><a href=\"contact.html#form\">Write to us</a></li>\n"
                  "  <li><a href=\"docs/intro.html\">Start</a></li>\n"
                  "</ul></nav>\n<h1>Welcome</h1>\n</body>\n</html>\n");
    WriteSitePage(site + "about.html",
                  "<html><head><title>\n    About\n    us\n  </title>\n"
                  "<META NAME=\"DESCRIPTION\" CONTENT=\"Who we are\"></head><body><h1>About</h1></body></html>\n");
    WriteSitePage(site + "contact.html", "<!doctype html><title>Contact</title><p>Write to us.</p>\n");
    WriteSitePage(site + "my page.html", "<title>Space in the name</title>\n");
    WriteSitePage(site + "no-title.html", "<html><body><h1>Getting <em>started</em></h1><h1>Second</h1></body></html>\n");
    WriteSitePage(site + "plain-notes.html", "<p>Notes without a heading.</p>\n");
    WriteSitePage(site + "docs/index.html",
                  "<html><head><title>Documentation</title></head><body>"
                  "<a href=\"bom.html\">BOM</a> <a href=\"intro.html\">Intro</a></body></html>\n");
    WriteSitePage(site + "docs/intro.html",
                  "<html><head><meta charset=\"windows-1252\"><title>Caf\xe9 \x93menu\x94</title>"
                  "<meta name=\"description\" content=\"\xc0 propos\"></head><body></body></html>\n");
    WriteSitePage(site + "docs/bom.html", "\xef\xbb\xbf<html><head><title>\xc3\x9c" "ber uns</title></head></html>\n");
    WriteSitePage(site + "docs/api/reference.html", "<title>Reference</title>\n");
    WriteSitePage(site + "blog/index.html", "<title>Blog</title>\n");
    WriteSitePage(site + "blog/index.htm", "<title>Old blog index</title>\n");
    WriteSitePage(site + "blog/2024-first-post.html", "<title>First post</title>\n");
    WriteSitePage(site + ".drafts/secret.html", "<title>Secret</title>\n");
    WriteSitePage(site + "old/archive.html", "<title>Archive</title>\n");
    WriteSitePage(root + "/outside/elsewhere.html", "<title>Elsewhere</title>\n");
    QVERIFY(QFile::link(root + "/outside/elsewhere.html", site + "linked-out.html"));
    QVERIFY(QFile::link(root + "/outside", site + "linked-folder"));
    QVERIFY(QFile::link(site + "gone.html", site + "broken.html"));
}

inline constexpr const char* kSiteFixtureExclude = "old";

} // namespace ramure::testing
