#pragma once

#include <QFont>

class QLineEdit;
class QWidget;

// The designed font of the windows; the platform substitutes its own where it is missing.
QFont designFont(int pointSize = 8, bool bold = false);
QFont designFontPixels(int pixelSize, bool bold = false);
// Covers the screen less its panels, also without a window manager to maximise it.
void fillWorkArea(QWidget* window);
void fillScreen(QWidget* window);
void centreOnScreen(QWidget* window);
// A password field that shows every character as '*', whatever the style's own mask.
void hidePassword(QLineEdit* edit);
