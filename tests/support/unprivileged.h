#pragma once
// Root reads and writes every file whatever its mode, so a test of what a user without
// permission meets runs that step as such a user: for the scope of a WithoutPrivilege
// the effective user is "nobody", and root again after it.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <vector>

namespace ramure::testing {

inline constexpr uid_t kUnprivilegedUser = 65534;
inline constexpr gid_t kUnprivilegedGroup = 65534;

class WithoutPrivilege {
public:
    WithoutPrivilege()
    {
        if (geteuid() != 0)
            return;
        // Root's groups would still open what belongs to group root.
        groups_.resize(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
        if (getgroups(static_cast<int>(groups_.size()), groups_.data()) < 0)
            groups_.clear();
        switched_ = setgroups(0, nullptr) == 0 && setegid(kUnprivilegedGroup) == 0 && seteuid(kUnprivilegedUser) == 0;
        if (!switched_)
            Restore();
    }
    ~WithoutPrivilege()
    {
        if (switched_)
            Restore();
    }
    WithoutPrivilege(const WithoutPrivilege&) = delete;
    WithoutPrivilege& operator=(const WithoutPrivilege&) = delete;

    // False when file modes cannot bind this process (root that may not switch).
    bool Binds() const { return geteuid() != 0; }

private:
    void Restore()
    {
        if (seteuid(0) != 0 || setegid(0) != 0 || setgroups(groups_.size(), groups_.data()) != 0)
            qFatal("cannot become root again");
        // A change of user makes the process undumpable, which the leak checker needs.
        prctl(PR_SET_DUMPABLE, 1);
    }

    std::vector<gid_t> groups_;
    bool switched_ = false;
};

// Whether the unprivileged user may look into folder. Below a folder closed to others
// (a TMPDIR in root's home, pam_tmpdir's /tmp/user/0) every look-up is refused whatever
// the modes there, so a test of those modes would try none of them.
inline bool UnprivilegedReaches(const std::filesystem::path& folder)
{
    WithoutPrivilege user;
    struct stat status;
    return ::stat((folder / ".").c_str(), &status) == 0;
}

// A QTemporaryDir template for a test that runs a step as the unprivileged user: in
// the temporary folder when that user reaches it, else in /tmp, which systems open
// to everyone.
inline QString SharedTemporaryTemplate()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("ramure-test");
    for (const QString& folder : {QDir::tempPath(), QStringLiteral("/tmp")})
        if (UnprivilegedReaches(folder.toStdString()))
            return folder + '/' + name + QStringLiteral("-XXXXXX");
    return QDir::tempPath() + '/' + name + QStringLiteral("-XXXXXX");
}

// Lets the unprivileged user reach what lies in folder (a test's temporary folder
// belongs to root alone), without letting it write there. False when that user still
// cannot look into it, because a folder above it is closed to others.
inline bool OpenToOthers(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read
                                | fs::perms::group_exec,
                    fs::perm_options::add);
    return UnprivilegedReaches(folder);
}

// program, or, where the unprivileged user cannot reach it (a build folder in root's
// home), a copy of it that user may run, made once for the process.
inline QString RunnableByOthers(const QString& program)
{
    const QFileInfo info(program);
    if (UnprivilegedReaches(info.absolutePath().toStdString()))
        return program;
    static QTemporaryDir folder(SharedTemporaryTemplate());
    const QString copy = folder.filePath(info.fileName());
    if (!QFile::exists(copy)
        && (!OpenToOthers(folder.path().toStdString()) || !QFile::copy(program, copy)
            || !QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ReadOther | QFile::ExeOther)))
        return program;
    return copy;
}

} // namespace ramure::testing
