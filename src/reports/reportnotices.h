#pragma once

// The failures the report code shows and logs (a summary table's statement, a page or template
// file that cannot be written, a rendering that ended early). On the window's thread they are
// shown in an error box and written to the system log at once. A rendering on a worker thread
// shows no box and writes no log line itself (both belong to the window's thread): while a
// ReportNoticeCollector lives on that thread, the notices are kept in order, and the window
// hands them to ReplayReportNotices once the worker is done.

#include <QList>
#include <QString>

namespace qm {

struct ReportNotice
{
    QString shown;    // the text of the error box; empty: no box
    QString logged;   // the system log's line at LogLevelError; empty: none
};

// Shows and logs a failure, or keeps it for the collector of the calling thread.
void NotifyReportFailure(const QString &shown, const QString &logged);

// Collects the notices of the thread that creates it, for as long as it lives.
class ReportNoticeCollector
{
public:
    ReportNoticeCollector();
    ~ReportNoticeCollector();
    ReportNoticeCollector(const ReportNoticeCollector &) = delete;
    ReportNoticeCollector &operator=(const ReportNoticeCollector &) = delete;

    QList<ReportNotice> take();

private:
    friend void NotifyReportFailure(const QString &, const QString &);
    QList<ReportNotice> m_notices;
    ReportNoticeCollector *m_outer;
};

// Shows (when `showBoxes`) and logs the notices in their order; on the window's thread.
void ReplayReportNotices(const QList<ReportNotice> &notices, bool showBoxes = true);

} // namespace qm
