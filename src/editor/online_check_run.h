#pragma once
// The online link check of the editor, in the background: ramure-cli, which holds the
// HTTP side, asks the outline's web addresses in a process of its own while the window
// goes on. Its progress and its problems come back as signals; a cancel ends it.

#include "check/link_check.h"
#include "outline/tree_control.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace ramure {

class OnlineCheckRun : public QObject {
    Q_OBJECT
public:
    // cliPath: the ramure-cli to run.
    explicit OnlineCheckRun(QString cliPath, QObject* parent = nullptr);
    ~OnlineCheckRun() override;

    // Starts the check of tree's web addresses, one check at a time: false, with
    // Failed emitted, when one is already running or it cannot start. The outline is
    // copied first, so it may change meanwhile.
    bool Start(TreeControl& tree);
    // Ends a running check at once: Cancelled is emitted before it returns, and no Finished.
    void Cancel();
    bool IsRunning() const;
    // The ramure-cli of the next checks.
    void SetCliPath(const QString& cliPath) { cliPath_ = cliPath; }

signals:
    // done of total addresses asked.
    void Progress(int done, int total);
    // The online problems, each with the line of its node in the outline as it was.
    void Finished(const std::vector<ramure::Problem>& problems);
    void Failed(const QString& reason);
    void Cancelled();

private:
    void ReadProgress();
    void End(int exitCode, QProcess::ExitStatus status);

    QString cliPath_;
    std::unique_ptr<QProcess> process_;
    std::unique_ptr<QTemporaryDir> folder_;
    QByteArray pendingError_; // standard error not yet read to a line's end
    QByteArray stopReason_;   // its lines that are no progress
};

} // namespace ramure
