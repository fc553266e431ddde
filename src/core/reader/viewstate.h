#pragma once

#include <QString>
#include <QUrl>

// The zoom steps of the page viewer, from half size to three times.
namespace Zoom {
constexpr qreal kNormal = 1.0;
qreal in(qreal factor);
qreal out(qreal factor);
// A factor from outside (a settings file) brought to the nearest step.
qreal nearest(qreal factor);
}

// What the textbook window keeps of one user between runs: the last page and the zoom. It lives in the
// user's own settings folder, never in the program folder, which many users share.
struct ReaderState
{
    // The page relative to the program folder ("html/18.htm"); empty for none.
    QString page;
    qreal zoom = Zoom::kNormal;

    // A file that cannot be read, or values that make no sense, give the defaults.
    static ReaderState load();
    void save() const;
    static QString fileName();

    // The page of a local address inside the program folder's html/ folder; empty for anything else.
    static QString pageOf(const QString& programFolder, const QUrl& url);
};
