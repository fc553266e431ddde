#include "forms/kit/windowplacement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

// Keeps a window with a title bar maximised each time it is shown. A window manager acts on a request
// to maximise only once it manages the native window, and a native window made anew (as when the page
// viewer starts) forgets the state; so the request is made when a newly shown or new native window is
// first exposed. The restored geometry is fitted to the work area just before, when the frame is known,
// and the window manager keeps it for restoring.
class WorkAreaMaximiser : public QObject
{
public:
    explicit WorkAreaMaximiser(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
                // A spontaneous show is un-minimising: the state is the user's.
                if (!event->spontaneous())
                    watchNewNativeWindow();
                break;
            case QEvent::WinIdChange:
                if (m_window->internalWinId())
                    watchNewNativeWindow();
                break;
            case QEvent::Hide:
                if (!event->spontaneous())
                    restoreWhileHidden();
                break;
            default:
                break;
            }
        } else if (event->type() == QEvent::Expose && m_pending && watched == m_watched
            && m_watched->isExposed()) {
            m_pending = false;
            maximise();
        }
        return false;
    }

private:
    void watchNewNativeWindow()
    {
        m_pending = true;
        QWindow* native = m_window->windowHandle();
        if (native && native != m_watched) {
            native->installEventFilter(this);
            m_watched = native;
        }
    }

    void maximise()
    {
        const Qt::WindowStates state = m_window->windowState() | Qt::WindowMaximized;
        if (m_window->windowState() == state) {
            // The widget holds the state, but a new native window does not.
            m_watched->setWindowStates(state);
            return;
        }
        if (QScreen* screen = m_window->screen()) {
            const QRect frame = m_window->frameGeometry();
            const QRect client = m_window->geometry();
            const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                frame.right() - client.right(), frame.bottom() - client.bottom());
            m_restored = screen->availableGeometry() - margins;
            m_window->setGeometry(m_restored);
        }
        m_window->setWindowState(state);
    }

    // Shown again, the window starts as it did the first time, so it is maximised with a restored
    // geometry that fits; a window manager would otherwise keep the maximised one for restoring.
    void restoreWhileHidden()
    {
        if (!m_window->isMaximized())
            return;
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized);
        if (m_restored.isValid())
            m_window->setGeometry(m_restored);
    }

    QWidget* m_window;
    QPointer<QWindow> m_watched;
    QRect m_restored;
    bool m_pending = false;
};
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

void maximiseInWorkArea(QWidget* window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Placed by its frame until maximised, so its title bar shows from the start; without a window
    // manager there is no frame, and the client area covers the work area.
    const QRect area = screen->availableGeometry();
    window->resize(area.size());
    window->move(area.topLeft());
    new WorkAreaMaximiser(window);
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
    label->setAccessibleName(caption.trimmed());
    if (font)
        label->setFont(*font);
    label->setGeometry(QRect(place.topLeft(), place.size().expandedTo(label->sizeHint())));
    return label;
}

QLineEdit* makeEdit(const QString& name, const QString& accessibleName, QWidget* parent, const QRect& place,
    const std::optional<QFont>& font)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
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
    button->setAccessibleName(caption);
    if (font)
        button->setFont(*font);
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}
