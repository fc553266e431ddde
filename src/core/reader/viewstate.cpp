/*
 * Keeps the viewer's zoom on a fixed ladder of steps and saves each user's last page and zoom in
 * an INI file through QSettings. load checks each stored value before taking it, and save writes
 * both values. pageOf reduces a viewer address to the relative form that load accepts.
 */
#include "core/reader/viewstate.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr std::array kSteps { 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0 };
// This is the tolerance for comparing factors, so a factor already at a step counts as that step.
// in(0.667) compares against 0.672, skips 0.67 and gives 0.75.
constexpr double kSame = 0.005;

// The user's scope: the XDG config folder on Linux.
const QString kOrganization = QStringLiteral("uchebnik");
const QString kApplication = QStringLiteral("reader");
}

namespace Zoom {
qreal in(qreal factor)
{
    for (double step : kSteps)
        if (step > factor + kSame)
            return step;
    // Past the top step, in keeps 3.0; in the same way, out keeps 0.5 below the bottom step.
    return kSteps.back();
}

qreal out(qreal factor)
{
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it)
        if (*it < factor - kSame)
            return *it;
    return kSteps.front();
}

qreal nearest(qreal factor)
{
    // NaN or infinity gives 1.0. Any finite value takes the closest step: 1.3 gives 1.25 and 100
    // gives 3.0.
    if (!std::isfinite(factor))
        return kNormal;
    return *std::min_element(kSteps.begin(), kSteps.end(),
        [factor](double a, double b) { return std::abs(a - factor) < std::abs(b - factor); });
}
}

QString ReaderState::fileName()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, kOrganization, kApplication);
    return settings.fileName();
}

ReaderState ReaderState::load()
{
    ReaderState state;
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, kOrganization, kApplication);
    if (settings.status() != QSettings::NoError)
        return state;
    const QString page = settings.value(QStringLiteral("Reader/page")).toString();
    // Only a page of the textbook's own folder, so a changed file cannot point the viewer elsewhere.
    if (page.startsWith(QLatin1String("html/")) && !page.contains(QLatin1String("..")))
        state.page = page;
    bool ok = false;
    const double zoom = settings.value(QStringLiteral("Reader/zoom")).toDouble(&ok);
    if (ok)
        state.zoom = Zoom::nearest(zoom);
    return state;
}

void ReaderState::save() const
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, kOrganization, kApplication);
    if (settings.status() != QSettings::NoError)
        return;
    settings.setValue(QStringLiteral("Reader/page"), page);
    settings.setValue(QStringLiteral("Reader/zoom"), zoom);
}

QString ReaderState::pageOf(const QString& programFolder, const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // cleanPath resolves ".." first, so "/opt/u/html/../x.htm" falls outside html/ and gives
    // nothing. With the folder "/opt/u/", "/opt/u/html/18.htm" gives "html/18.htm".
    const QString path = QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath());
    const QString html = programFolder + QStringLiteral("html/");
    if (!path.startsWith(html))
        return {};
    return path.mid(programFolder.size());
}
