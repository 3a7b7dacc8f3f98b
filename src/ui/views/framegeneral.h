#pragma once

// The one-computer general view: a two-column list of labels and values ("Fields", "Values";
// headers hidden, no sorting, no shading), heading captions bold and underlined. Rows are read
// on a worker (viewloader.h); a failure shows and logs the frame's code ("ERR90015 : " in the
// main window, "ERR90084 : " in a PC information window) and keeps the rows read so far (the
// list is not cleared when the computer's own row cannot be read). Its pop-up menu exports to
// CSV, Text and HTML.

#include "ui/views/inventorylistview.h"
#include "ui/views/inventoryview.h"
#include "ui/common/viewloader.h"

#include <QFrame>

namespace qm {

inline constexpr char ERR90015[] = "ERR90015 : ";
inline constexpr char ERR90084[] = "ERR90084 : ";

class TFrameGeneralInformation : public QFrame, public InventoryView
{
    Q_OBJECT
public:
    // `failureCode` is the text a failure's message follows.
    explicit TFrameGeneralInformation(QWidget *parent = nullptr, const char *failureCode = ERR90015);

    QWidget *Widget() override { return this; }
    void LoadAll() override {}
    void LoadComputer(const QString &address) override;
    // Shows rows read elsewhere (none: the list keeps what it shows) and reports the failure
    // that ended the reading, if any (the PC information window reads on its own worker).
    void ShowRows(ListRows rows, const QString &failure);
    bool isLoading() const { return m_loading; }
    InventoryListView *list() const { return m_list; }

signals:
    void loaded();

private:
    InventoryListView *m_list;
    QString m_failureCode;
    LoadSerial m_serial;
    bool m_loading = false;
};

} // namespace qm
