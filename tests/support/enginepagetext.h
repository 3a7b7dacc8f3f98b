#pragma once

// The text of the page a web engine view shows, as the engine gives it back (for the tests of
// the report viewer, which link the engine; nothing else of this folder does).

#include <QEventLoop>
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace qmtest {

inline QString ShownPageText(QWebEngineView *view)
{
    QEventLoop loop;
    QString text;
    view->page()->toPlainText([&](const QString &plain) {
        text = plain;
        loop.quit();
    });
    loop.exec();
    return text;
}

} // namespace qmtest
