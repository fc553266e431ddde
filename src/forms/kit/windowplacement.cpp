#include "forms/kit/windowplacement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {
const QString kDesignFamily = QStringLiteral("MS Sans Serif");

// The designed family is not on Linux; Liberation Sans has Arial's metrics, so captions fit their places.
void substituteDesignFamily()
{
    static const bool done = [] {
        QFont::insertSubstitutions(
            kDesignFamily, { QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") });
        return true;
    }();
    Q_UNUSED(done);
}
}

// What the designed windows' frame and title bar take from their outer size.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 34;

QFont designFont(int pointSize, bool bold)
{
    substituteDesignFamily();
    QFont font(kDesignFamily, pointSize);
    font.setBold(bold);
    return font;
}

QFont designFontPixels(int pixelSize, bool bold)
{
    substituteDesignFamily();
    QFont font(kDesignFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void fillWorkArea(QWidget* window)
{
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
        QRect frame = window->frameGeometry();
        frame.moveCenter(area.center());
        window->move(frame.topLeft());
    }
}

void placeAsDesigned(QWidget* window, const QRect& outer)
{
    window->resize(outer.width() - kFrameWidth, outer.height() - kFrameHeight);
    window->move(outer.topLeft());
}

void hidePassword(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

QLabel* makeLabel(const QString& name, const QString& caption, QWidget* parent, const QRect& place,
    const std::optional<QFont>& font)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    if (font)
        label->setFont(*font);
    label->setGeometry(QRect(place.topLeft(), place.size().expandedTo(label->sizeHint())));
    return label;
}

QLineEdit* makeEdit(
    const QString& name, QWidget* parent, const QRect& place, const std::optional<QFont>& font)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (font)
        edit->setFont(*font);
    edit->setGeometry(place);
    return edit;
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent, const QRect& place,
    const std::optional<QFont>& font)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    if (font)
        button->setFont(*font);
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}
