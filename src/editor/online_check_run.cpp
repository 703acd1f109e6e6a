/*
 * Runs ramure-cli as a child process on a temporary copy of the outline and turns what it prints
 * into signals. Start saves the copy, connects the process and launches it; ReadProgress sorts
 * standard error into progress and reasons for stopping; End reads the JSON on standard output and
 * emits Finished or Failed. A process_ that is not null means a check is running. Each end of a
 * run empties process_ and folder_ before its signal goes out, so a slot finds the object ready
 * for another Start.
 */
#include "editor/online_check_run.h"

#include "platform/failures.h"
#include "qt/failure_text.h"
#include "treefile/mod_tv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <set>

namespace ramure {

namespace {

// The codes of the problems only the online check finds; the rest the window finds itself.
const std::set<std::string> kOnlineCodes = {"http-status", "redirect",    "redirect-loop",
                                            "redirect-no-location", "timeout", "unreachable"};

} // namespace

OnlineCheckRun::OnlineCheckRun(QString cliPath, QObject* parent) : QObject(parent), cliPath_(std::move(cliPath)) {}

OnlineCheckRun::~OnlineCheckRun()
{
    if (process_) {
        // Disconnected first, or the kill would bring finished and call End on an object being
        // destroyed. The wait gives the process time to go before its folder is removed.
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished(5000);
    }
}

bool OnlineCheckRun::IsRunning() const { return process_ != nullptr; }

bool OnlineCheckRun::Start(TreeControl& tree)
{
    // This Failed concerns only the new request; the running check goes on and still sends its own
    // signals.
    if (process_) {
        emit Failed(tr("An online check is running already"));
        return false;
    }
    folder_ = std::make_unique<QTemporaryDir>();
    FileError error;
    const QString copy = folder_->filePath("outline.tv");
    if (!folder_->isValid() || MOD_tv::SaveTree(tree, copy.toStdString(), &error) != 0) {
        emit Failed(tr("The outline cannot be copied for the check: %1").arg(FailureText(error.number, error.description)));
        return false;
    }
    // Both texts may hold remains of the run before, which would show up in this run's failure
    // message.
    pendingError_.clear();
    stopReason_.clear();
    process_ = std::make_unique<QProcess>();
    connect(process_.get(), &QProcess::readyReadStandardError, this, &OnlineCheckRun::ReadProgress);
    connect(process_.get(), &QProcess::finished, this, &OnlineCheckRun::End);
    connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError problem) {
        // A process that crashes also emits finished, and End reports it; handling it here too
        // would tell the same failure twice.
        if (problem != QProcess::FailedToStart)
            return;
        const QString reason = tr("The link check cannot run %1: %2").arg(cliPath_, process_->errorString());
        process_->disconnect(this);
        // The process is the sender of this very signal, so it must outlive the handler;
        // deleteLater frees it once control is back in the event loop. Its error text is read
        // before it is let go.
        process_.release()->deleteLater();
        folder_.reset();
        emit Failed(reason);
    });
    // The arguments go as a list without a shell, so spaces in the path need no quoting, and "--"
    // ends the options before it.
    process_->start(cliPath_, {"check", "--online", "--progress", "--format", "json", "--", copy});
    // A start that fails within the call has already run the handler above, which emptied process_
    // and emitted Failed, so the result is then false. A failure told later comes by Failed alone.
    return process_ != nullptr;
}

void OnlineCheckRun::Cancel()
{
    // With no check running nothing is emitted, so a caller should not wait for Cancelled.
    if (!process_)
        return;
    // Ended here and now, so that a new check may start right after.
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(5000);
    process_.reset();
    folder_.reset();
    emit Cancelled();
}

void OnlineCheckRun::ReadProgress()
{
    if (!process_)
        return;
    static const QRegularExpression line("^ramure-cli: asked (\\d+) of (\\d+) web addresses$");
    // Output arrives in pieces that may break inside a line, so the unfinished rest waits here for
    // the next call. "ramure-cli: asked 3 of" followed by " 12 web addresses" and a line end gives
    // one Progress(3, 12).
    pendingError_ += process_->readAllStandardError();
    // The progress lines are taken out; any other line says why the check stopped.
    for (qsizetype end; (end = pendingError_.indexOf('\n')) >= 0;) {
        // The line end is kept, so several reasons stay on separate lines in stopReason_; it is
        // cut off only for the match.
        const QByteArray bytes = pendingError_.left(end + 1);
        pendingError_.remove(0, end + 1);
        if (const QRegularExpressionMatch match = line.match(QString::fromUtf8(bytes.chopped(1))); match.hasMatch())
            emit Progress(match.captured(1).toInt(), match.captured(2).toInt());
        else
            stopReason_ += bytes;
    }
}

void OnlineCheckRun::End(int exitCode, QProcess::ExitStatus status)
{
    // A process that did not start may still say it finished.
    if (!process_)
        return;
    // Takes the last lines still held by the process, which must happen before it is released
    // below.
    ReadProgress();
    const QByteArray output = process_->readAllStandardOutput();
    process_.release()->deleteLater();
    folder_.reset();
    const QJsonDocument document = QJsonDocument::fromJson(output);
    // Exit codes 0 and 1 both count as a completed check; a crash, a higher code or output that is
    // no JSON object counts as stopped. pendingError_ is added because a last line may lack its
    // line end.
    if (status != QProcess::NormalExit || exitCode > 1 || !document.isObject()) {
        emit Failed(tr("The link check stopped: %1").arg(QString::fromUtf8(stopReason_ + pendingError_).trimmed()));
        return;
    }
    std::vector<Problem> problems;
    // A missing "problems" reads as an empty array, so Finished then carries no problems.
    for (const QJsonValue value : document.object()["problems"].toArray()) {
        const QJsonObject entry = value.toObject();
        Problem problem;
        problem.code = entry["code"].toString().toStdString();
        // The copy that did not load was never asked: the check stopped, it found nothing.
        if (problem.code == "not-loaded") {
            emit Failed(tr("The link check stopped: %1").arg(entry["message"].toString()));
            return;
        }
        if (!kOnlineCodes.contains(problem.code))
            continue;
        problem.line = entry["line"].toInt();
        // Any severity other than "error", even a missing one, becomes a warning.
        problem.severity = entry["severity"].toString() == "error" ? Severity::Error : Severity::Warning;
        problem.message = entry["message"].toString().toStdString();
        problem.url = entry["url"].toString().toStdString();
        problems.push_back(std::move(problem));
    }
    emit Finished(problems);
}

} // namespace ramure
