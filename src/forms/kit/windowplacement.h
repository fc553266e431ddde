#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The designed font of the windows; the platform substitutes its own where it is missing.
QFont designFont(int pointSize = 8, bool bold = false);
QFont designFontPixels(int pixelSize, bool bold = false);
// A frameless window covering the screen less its panels, also without a window manager.
void fillWorkArea(QWidget* window);
// A window with a title bar that fills the work area: maximised whenever it is shown, so the window
// manager keeps the title bar inside the work area, and restored, fitted to it frame and all. Without a
// window manager its client area covers the work area.
void maximiseInWorkArea(QWidget* window);
void fillScreen(QWidget* window);
void centreOnScreen(QWidget* window);
// A window of a designed outer size at a designed place: the client area is that size less the
// frame and the title bar.
void placeAsDesigned(QWidget* window, const QRect& outer);
// A password field that shows every character as '*', whatever the style's own mask.
void hidePassword(QLineEdit* edit);

// Controls as designed: the designed name as object name, a name for assistive tools (a label's and a
// button's caption, an edit's own), the designed place, and a font of their own
// where one is given (otherwise the parent's). Labels grow to their text, since a substitute for the
// designed font may be wider; buttons never act on Enter for the whole window.
QLabel* makeLabel(const QString& name, const QString& caption, QWidget* parent, const QRect& place,
    const std::optional<QFont>& font = std::nullopt);
QLineEdit* makeEdit(const QString& name, const QString& accessibleName, QWidget* parent, const QRect& place,
    const std::optional<QFont>& font = std::nullopt);
QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent, const QRect& place,
    const std::optional<QFont>& font = std::nullopt);
