/*
 * Builds fonts in the designed face and places windows on the primary screen; each placement does
 * nothing when there is no primary screen.
 */
#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QFont designFont(int pointSize, bool bold)
{
    // A point size scales with the screen's resolution, whereas designFontPixels fixes the height
    // in pixels.
    QFont font(QStringLiteral("MS Sans Serif"), pointSize);
    font.setBold(bold);
    return font;
}

QFont designFontPixels(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void fillWorkArea(QWidget* window)
{
    // availableGeometry leaves out panels such as a taskbar, unlike geometry in fillScreen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
}

void fillScreen(QWidget* window)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->geometry());
}

void centreOnScreen(QWidget* window)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The frame geometry includes the title bar and borders, so the whole window is centred.
        QRect frame = window->frameGeometry();
        frame.moveCenter(area.center());
        window->move(frame.topLeft());
    }
}
