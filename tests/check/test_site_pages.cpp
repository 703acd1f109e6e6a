// The listing of a site folder's pages: which files count as pages, in which order, and
// what is left out (hidden names, exclusions, links out of the folder, what cannot be read).
#include "check/site_pages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <string>
#include <vector>

using namespace ramure;

namespace {

// Creates the parent folders first, since QFile::open does not make them. A failed QVERIFY here
// returns from this helper alone: the test is marked failed, but its caller goes on.
void Write(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<title>x</title>");
}

// Turns the std::string paths into a QStringList, so that a failed QCOMPARE names the first index
// that differs.
QStringList Pages(const SitePageListing& listing)
{
    QStringList pages;
    for (const std::string& page : listing.pages)
        pages << QString::fromStdString(page);
    return pages;
}

} // namespace

class TestSitePages : public QObject {
    Q_OBJECT

private slots:
    void listsPagesFolderByFolderInNameOrder()
    {
        // The site lies one level below the temporary folder, so that "outside" can be a true
        // sibling of the root and still be removed with it.
        QTemporaryDir site;
        const QString root = site.path() + "/site";
        for (const char* name : {"index.html", "b.htm", "A.HTML", "notes.txt", "style.css", "docs/index.html",
                                 "docs/z.html", "docs/api/index.html", "docs/a.html", "blog/2024/post.html",
                                 ".hidden/secret.html", "docs/.draft.html", "drafts/wip.html", "old/x.bak.html",
                                 "old/y.html"})
            Write(root + '/' + name);
        // The two links below lead here. Neither the linked folder nor the linked page may show up
        // in the listing, although both targets can be read.
        Write(site.path() + "/outside/elsewhere.html");
        QVERIFY(QFile::link(site.path() + "/outside", root + "/linked-out"));
        QVERIFY(QFile::link(site.path() + "/outside/elsewhere.html", root + "/linked-out.html"));
        QVERIFY(QFile::link(root + "/docs/api", root + "/zz-api"));   // inside, listed under its own name first
        QVERIFY(QFile::link(root, root + "/docs/loop"));                // a loop back to the top
        QVERIFY(QFile::link(root + "/docs/z.html", root + "/same.html")); // a page linked inside the site

        // "drafts" drops a whole folder by its name, and "*.bak.html" drops old/x.bak.html while
        // old/y.html stays.
        const SitePageListing listing = ListSitePages(root.toStdString(), {"drafts", "*.bak.html"});
        QVERIFY(listing.failure.empty());
        // A folder's own pages come before those of its subfolders: docs/z.html precedes
        // docs/api/index.html, though "api" sorts before "z.html". A linked page is listed under
        // the link's name too, so same.html appears beside docs/z.html, while the folder link
        // zz-api adds nothing.
        QCOMPARE(Pages(listing), QStringList({"A.HTML", "b.htm", "index.html", "same.html", "blog/2024/post.html",
                                              "docs/a.html", "docs/index.html", "docs/z.html",
                                              "docs/api/index.html", "old/y.html"}));
        // What the rules leave out, links out of the site and the loop included, is not reported
        // as unreadable.
        QVERIFY(listing.unreadable.empty());
    }

    // The folders are read side by side; the listing keeps the order of one reading after
    // the other, the pages and the entries that cannot be read alike, every time.
    void keepsTheOrderOfManyFolders()
    {
        QTemporaryDir site;
        QStringList expected;
        // Numbers are padded to two digits so that name order equals creation order; unpadded, f10
        // would sort before f2 and the expected list would be wrong.
        for (int folder = 0; folder < 24; ++folder) {
            const QString name = QString("f%1").arg(folder, 2, 10, QChar('0'));
            Write(site.path() + '/' + name + "/p.html");
            Write(site.path() + '/' + name + "/sub/q.html");
            Write(site.path() + '/' + name + "/sub/deeper/r.html");
            expected << name + "/p.html" << name + "/sub/q.html" << name + "/sub/deeper/r.html";
        }
        // The target gone.html is not created, so the three links dangle. The one in f17/sub is
        // made before the one in f17 but expected after it: a folder's own entries come first.
        QVERIFY(QFile::link(site.path() + "/gone.html", site.path() + "/f03/dead.html"));
        QVERIFY(QFile::link(site.path() + "/gone.html", site.path() + "/f17/sub/dead.html"));
        QVERIFY(QFile::link(site.path() + "/gone.html", site.path() + "/f17/dead.html"));
        // Repeated because an order that depends on which folder is read first could come out
        // right in a single run.
        for (int run = 0; run < 10; ++run) {
            const SitePageListing listing = ListSitePages(site.path().toStdString());
            QCOMPARE(Pages(listing), expected);
            // The size is compared first: a mismatch returns from the test before the indexes
            // below are used.
            QCOMPARE(listing.unreadable.size(), std::size_t(3));
            QCOMPARE(listing.unreadable[0].path, std::string("f03/dead.html"));
            QCOMPARE(listing.unreadable[1].path, std::string("f17/dead.html"));
            QCOMPARE(listing.unreadable[2].path, std::string("f17/sub/dead.html"));
        }
    }

    void tellsWhatCannotBeRead()
    {
        QTemporaryDir site;
        Write(site.path() + "/index.html");
        QVERIFY(QFile::link(site.path() + "/gone.html", site.path() + "/dangling.html"));
        QDir().mkpath(site.path() + "/locked");
        Write(site.path() + "/locked/page.html");
        // The permissions go after the page is written, since nothing could be created in the
        // folder afterwards.
        QFile::setPermissions(site.path() + "/locked", QFileDevice::Permissions());

        const SitePageListing listing = ListSitePages(site.path().toStdString());
        // Given back before the first check, because a failing check returns at once and the
        // temporary folder could then not be emptied.
        QFile::setPermissions(site.path() + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ExeOwner);
        // Just the first page is compared: the superuser also gets locked/page.html, which follows
        // the top folder's pages.
        QCOMPARE(Pages(listing).first(), QString("index.html"));
        QVERIFY(!listing.unreadable.empty());
        QCOMPARE(listing.unreadable[0].path, std::string("dangling.html"));
        QCOMPARE(listing.unreadable[0].reason, std::string("No such file or directory"));
        if (::geteuid() != 0) { // the superuser reads every folder
            QCOMPARE(listing.unreadable.size(), std::size_t(2));
            QCOMPARE(listing.unreadable[1].path, std::string("locked"));
            QCOMPARE(listing.unreadable[1].reason, std::string("Permission denied"));
        }

        // A top folder that cannot be read is told in failure, not as an entry of unreadable.
        const SitePageListing missing = ListSitePages(site.path().toStdString() + "/missing");
        QCOMPARE(missing.failure, std::string("No such file or directory"));
        QVERIFY(missing.pages.empty());
    }

    // Each row is one path, one pattern and whether the pattern excludes the path. Slashes at
    // either end of a pattern do not stop it from matching, and a name has to match as a whole:
    // "drafts" leaves "drafts2" in.
    void matchesPatternsAndPageNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("excluded");
        QTest::newRow("a folder's name anywhere") << "blog/drafts" << "drafts" << true;
        QTest::newRow("a path from the top") << "blog/drafts" << "blog/*" << true;
        QTest::newRow("a leading slash") << "drafts" << "/drafts" << true;
        QTest::newRow("a trailing slash") << "drafts" << "drafts/" << true;
        QTest::newRow("a name's ending") << "a/b/c.bak.html" << "*.bak.html" << true;
        QTest::newRow("a part of a name is no match") << "drafts2" << "drafts" << false;
        QTest::newRow("a character class") << "v2" << "v[0-9]" << true;
    }
    void matchesPatternsAndPageNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, pattern);
        QFETCH(bool, excluded);
        QCOMPARE(IsExcluded(path.toStdString(), {pattern.toStdString()}), excluded);
        // These checks do not depend on the row. Letter case is ignored and the last ending
        // decides, so a.xhtml.txt is no page; neither is ".html", which has nothing before its
        // ending.
        QVERIFY(IsHtmlPageName("a.html") && IsHtmlPageName("B.HTM") && IsHtmlPageName("x/y.Html"));
        QVERIFY(!IsHtmlPageName(".html") && !IsHtmlPageName("a.htmlx") && !IsHtmlPageName("html")
                && !IsHtmlPageName("a.xhtml.txt"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because a Q_OBJECT class defined in a .cpp file has its generated code compiled there.
QTEST_GUILESS_MAIN(TestSitePages)
#include "test_site_pages.moc"
