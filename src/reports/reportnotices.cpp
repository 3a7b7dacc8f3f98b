/*
 * Routes report failures: while a ReportNoticeCollector lives on this thread, they are stored in
 * the innermost one; otherwise each is shown in an error box and logged at once. A collector
 * restores the one it replaced when destroyed, and ReplayReportNotices delivers stored notices
 * later.
 */
#include "reports/reportnotices.h"

#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/systemlog.h"

#include <utility>

namespace qm {

namespace {

thread_local ReportNoticeCollector *t_collector = nullptr;

void Deliver(const ReportNotice &notice, bool showBox)
{
    if (showBox && !notice.shown.isEmpty())
        ShowErrorBox(notice.shown);
    if (!notice.logged.isEmpty())
        WriteSystemLog(notice.logged, LogLevelError);
}

} // namespace

ReportNoticeCollector::ReportNoticeCollector() : m_outer(t_collector)
{
    t_collector = this;
}

ReportNoticeCollector::~ReportNoticeCollector()
{
    t_collector = m_outer;
}

QList<ReportNotice> ReportNoticeCollector::take()
{
    // Leaves the collector empty for further notices.
    return std::exchange(m_notices, {});
}

void NotifyReportFailure(const QString &shown, const QString &logged)
{
    if (t_collector)
        t_collector->m_notices.append({shown, logged});
    else
        Deliver({shown, logged}, true);
}

void ReplayReportNotices(const QList<ReportNotice> &notices, bool showBoxes)
{
    for (const ReportNotice &notice : notices)
        Deliver(notice, showBoxes);
}

} // namespace qm
