/*
 * Gathers what a report rendering reads from the program's globals and holds the hardware captions
 * the main window registers. ProgramReportContext points into the live result tables;
 * ProgramReportContextSnapshot calls it, then drops the connection and replaces the captions and
 * tables with copies that ownedValues keeps alive for another thread.
 */
#include "reports/reportcontext.h"

#include "core/categories.h"
#include "core/datamodules.h"
#include "core/localsystem.h"

namespace qm {

namespace {

HardwareCaptionSource &RegisteredCaptions()
{
    static HardwareCaptionSource source;
    return source;
}

} // namespace

void SetHardwareCaptionSource(HardwareCaptionSource source)
{
    RegisteredCaptions() = std::move(source);
}

ReportContext ProgramReportContext()
{
    ReportContext context;
    context.connection = DUZuvaduRezodez ? &DUZuvaduRezodez->SQLConnection : nullptr;
    context.hostName = LocalHostName;
    context.hostAddress = LocalIPAddress;
    context.userName = LocalUserName;
    context.captions = RegisteredCaptions();
    // The result tables: one per category but Drivers, in category order.
    int table = 0;
    for (int i = 0; i < InventoryCategoryCount; ++i) {
        const QString key = QString::fromUtf8(CategorySpecs[i].Key);
        if (key == QLatin1String("Drivers"))
            continue;
        // The table index advances only past kept categories, so with Drivers at index 2, category
        // 3 reads table 2.
        const T2DimStrArray &rows = ResultArrays[table];
        context.resultStore.push_back(
            {key, &rows, ResultArrayCounts[table], rows.isEmpty() ? 0 : int(rows.size()) - 1});
        ++table;
    }
    return context;
}

ReportContext ProgramReportContextSnapshot()
{
    ReportContext context = ProgramReportContext();
    context.connection = nullptr;
    if (context.captions) {
        constexpr int count = int(HardwareSummaryCaption::HarddiskFreeSpace) + 1;
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts.append(context.captions(HardwareSummaryCaption(i)));
        context.captions = [texts](HardwareSummaryCaption caption) { return texts.value(int(caption)); };
    }
    // The tables are shared copies: this thread's later changes leave them as they are now.
    auto tables = std::make_shared<std::vector<T2DimStrArray>>();
    // Needed: each pointer taken to back() would dangle if a later push_back reallocated.
    tables->reserve(context.resultStore.size());
    for (ResultTableRef &ref : context.resultStore) {
        tables->push_back(ref.table ? *ref.table : T2DimStrArray());
        ref.table = &tables->back();
    }
    context.ownedValues = std::move(tables);
    for (const TInventoryCategory &category : InventoryCategories)
        context.categoryKeys.append(category.Key);
    return context;
}

} // namespace qm
