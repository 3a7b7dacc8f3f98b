#pragma once

// How a view reports a failure: the text in a modal error box and the same text in the system
// log at ERROR (written when the failure is reported, before its box is shown).
//
// The boxes come one at a time: a failure reported while a view's box is open (its loads end
// on workers, so another result may arrive meanwhile) waits until that box is closed. While a
// ViewFailureHold is in place, failures wait as well; when the last hold ends they come in the
// order of the views the holds named (each view's own in the order reported), then the others
// in the order reported. So when one database failure breaks the three all-computer views, their
// boxes follow one another in the order the views were loaded, whichever load ended first.

#include <QList>
#include <QString>

class QObject;

namespace qm {

// `view`: the view that failed (for the order of a hold); nullptr when it does not matter.
void ShowAndLogError(const QString &text, const QObject *view = nullptr);

class ViewFailureHold
{
public:
    // The views whose failures are shown first, in this order.
    explicit ViewFailureHold(const QList<const QObject *> &order);
    ~ViewFailureHold();
    ViewFailureHold(const ViewFailureHold &) = delete;
    ViewFailureHold &operator=(const ViewFailureHold &) = delete;
};

} // namespace qm
