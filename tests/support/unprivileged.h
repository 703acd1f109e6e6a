#pragma once
// Root reads and writes every file whatever its mode, so a test of what a user without
// permission meets runs that step as such a user: for the scope of a WithoutPrivilege
// the effective user is "nobody", and root again after it.

#include <QtGlobal>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

// Lets the unprivileged user reach what lies in folder (a test's temporary folder
// belongs to root alone), without letting it write there.
inline void OpenToOthers(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read
                                | fs::perms::group_exec,
                    fs::perm_options::add);
}

} // namespace ramure::testing
